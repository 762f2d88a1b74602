/*
 * Poses a humanoid skeleton in code each frame, without animation clips. LateUpdate measures the
 * speed from the object's own movement, lets Decide pick a pose from the animator's state and that
 * speed, and fills a Target with one local rotation per bone and an offset for the hips. Apply
 * blends the bones towards the Target, and ReachGoals then bends arms and legs to the animator's
 * IK goals. That order matters, because the IK step starts from the joints as Apply left them. The
 * punch pose also decides when the fists' hit boxes are on.
 */
#include "platform/packages/third_person/humanoid_rig.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/graphics/visibility_system.h"
#include "platform/math/mathf.h"
#include "platform/packages/third_person/shooter_manager.h"

namespace cs {

namespace {

using B = HumanoidBone;

constexpr size_t I(B b) {
  return static_cast<size_t>(b);
}

// Rest is every limb hanging down its bone's -Y. About X, a positive angle swings a hanging limb
// backwards and tips an upright one (the spine, the head) forwards; about Z, a positive angle
// moves a hanging limb towards +X (the character's right).
Quaternion Rx(float deg) {
  return Quaternion::AngleAxis(deg, Vector3::right());
}
Quaternion Ry(float deg) {
  return Quaternion::AngleAxis(deg, Vector3::up());
}
Quaternion Rz(float deg) {
  return Quaternion::AngleAxis(deg, Vector3::forward());
}

// A missing animator or parameter reads as false, so controllers need not define every flag used
// here.
bool Flag(const Animator* a, const char* name) {
  return a && a->HasParameter(name) && a->GetBool(name);
}

// Eases in and out: 0.25 gives 0.156 and 0.5 gives 0.5. From 1 upwards the result is exactly 1,
// which Apply uses to end a blend.
float Smooth(float t) {
  t = Mathf::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// Bends the chain upper -> lower -> end so that `end` reaches `goal`, the middle joint pointing
// towards `pole`. Lengths are the chain's own; a goal out of reach is stretched towards.
void ReachTwoBone(Transform* upper, Transform* lower, Transform* end, Vector3 goal, Vector3 pole) {
  const Vector3 s = upper->position();
  const float a = Vector3::Distance(s, lower->position());
  const float b = Vector3::Distance(lower->position(), end->position());
  if (a < 1e-4f || b < 1e-4f) return;
  Vector3 toGoal = goal - s;
  float d = toGoal.magnitude();
  if (d < 1e-4f) return;
  const Vector3 dir = toGoal / d;
  // Keeps the three lengths a real triangle. With two bones of 0.3 the distance stays within 0.001
  // and 0.599, so a goal 1 unit away leaves the limb almost straight.
  d = Mathf::Clamp(d, std::fabs(a - b) + 1e-3f, a + b - 1e-3f);
  // Law of cosines for the angle at the upper joint: with a, b and d all 0.3 it gives 0.5, which
  // is 60 degrees.
  const float cosA = Mathf::Clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(Mathf::Max(0.0f, 1.0f - cosA * cosA));
  Vector3 bend = Vector3::ProjectOnPlane(pole - s, dir);
  // A pole in line with the goal gives no side to bend to, so the upper bone's own forward
  // direction decides.
  if (bend.sqrMagnitude() < 1e-8f) bend = Vector3::ProjectOnPlane(upper->forward(), dir);
  bend = bend.normalized();
  const Vector3 elbow = s + dir * (a * cosA) + bend * (a * sinA);

  const Vector3 upperNow = lower->position() - s;
  upper->set_rotation(Quaternion::FromToRotation(upperNow, elbow - s) * upper->rotation());
  // Positions are read again here because turning the upper bone has carried the lower joint and
  // the end along.
  const Vector3 lowerNow = end->position() - lower->position();
  const Vector3 lowerWant = s + dir * d - lower->position();
  lower->set_rotation(Quaternion::FromToRotation(lowerNow, lowerWant) * lower->rotation());
}

}  // namespace

void HumanoidRig::Awake() {
  const Vector3 at = transform()->position();
  // Derives a fixed slot from the starting place, so that distant characters don't all update
  // their pose in the same frame. At x 3.7 and z -8.2 the floors add up to -6, and 6 is taken
  // modulo kFarPoseFrames.
  far_slot_ = static_cast<int>(std::fabs(std::floor(at.x) + std::floor(at.z))) % kFarPoseFrames;
  if (!animator) animator = GetComponentInParent<Animator>();
  if (!shooter) shooter = GetComponentInParent<ShooterManager>();
  for (size_t i = 0; i < bones.size(); ++i) {
    current_[i] = Quaternion::identity();
    // Hip offsets are later added to this position, so the bones must be assigned, and still at
    // rest, when Awake runs.
    if (Transform* t = bones[i].get()) rest_position_[i] = t->localPosition();
  }
  SetHitBoxes(false, false);
}

// Forgets the last position, so that a move made while disabled isn't measured as speed, and makes
// the next pose apply at once instead of blending from an old one.
void HumanoidRig::OnEnable() {
  has_last_ = false;
  snap_ = true;
}

// The order of the tests is the priority: death beats everything, and the animator's special
// states beat the measured speed. Without a controller only the speed counts. A controller that
// has no IsGrounded parameter is taken to be on the ground.
HumanoidPose HumanoidRig::Decide(float& stateTime) const {
  const Animator* a = animator.get();
  stateTime = 0.0f;
  if (a && a->runtimeAnimatorController()) {
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    if (info.IsTag("Dead") || Flag(a, "isDead")) return HumanoidPose::Dead;
    if (info.IsTag("Seated")) return HumanoidPose::Seated;
    if (info.IsTag("Punch")) {
      stateTime = Mathf::Clamp01(info.normalizedTime);
      return HumanoidPose::Punch;
    }
    if (info.IsTag("Swim") || Flag(a, "IsSwimming")) return HumanoidPose::Swim;
    if (a->HasParameter("IsGrounded") && !a->GetBool("IsGrounded")) return HumanoidPose::Air;
  }
  if (speed_ < 0.2f) return HumanoidPose::Stand;
  return speed_ < runSpeed ? HumanoidPose::Walk : HumanoidPose::Run;
}

// Legs and arms in step with the measured speed; standing still, a slow breath.
void HumanoidRig::Locomotion(Target& t, float dt) const {
  (void)dt;
  // Two weights drive the whole gait: walk is full at 1.4 units per second, while run fades in
  // around runSpeed. With a runSpeed of 4 and a speed of 4, run is 0.8 / 2.8 = 0.29, so the thighs
  // swing about 33 degrees each way.
  const float walk = Mathf::Clamp01(speed_ / 1.4f);
  const float run = Mathf::InverseLerp(runSpeed * 0.8f, runSpeed * 1.5f, speed_);
  const float s = std::sin(phase_), c = std::cos(phase_);
  const float thighAmp = walk * (28.0f + 17.0f * run);
  const float kneeAmp = walk * (45.0f + 45.0f * run);
  const float armAmp = walk * (22.0f + 28.0f * run);
  const float elbow = 8.0f + 70.0f * run;

  // Thighs swing opposite each other; each knee bends while its leg comes forward.
  const float leftThigh = -thighAmp * s, rightThigh = thighAmp * s;
  const float leftKnee = kneeAmp * Mathf::Max(0.0f, -c) + 4.0f * walk;
  const float rightKnee = kneeAmp * Mathf::Max(0.0f, c) + 4.0f * walk;
  t.rot[I(B::LeftUpperLeg)] = Rx(leftThigh);
  t.rot[I(B::RightUpperLeg)] = Rx(rightThigh);
  t.rot[I(B::LeftLowerLeg)] = Rx(leftKnee);
  t.rot[I(B::RightLowerLeg)] = Rx(rightKnee);
  // The feet stay nearly level with the ground.
  t.rot[I(B::LeftFoot)] = Rx(-(leftThigh + leftKnee) * 0.8f);
  // Undoes most of the tilt a foot inherits from its leg: a thigh at 20 and a knee at 10 degrees
  // turn it back by 24, which leaves 6.
  t.rot[I(B::RightFoot)] = Rx(-(rightThigh + rightKnee) * 0.8f);

  // Arms swing against the legs.
  t.rot[I(B::LeftUpperArm)] = Rx(armAmp * s) * Rz(-6.0f);
  t.rot[I(B::RightUpperArm)] = Rx(-armAmp * s) * Rz(6.0f);
  t.rot[I(B::LeftLowerArm)] = Rx(-elbow);
  t.rot[I(B::RightLowerArm)] = Rx(-elbow);

  // The body leans into a run, turns a little with the stride and bobs with each step.
  const float breath = std::sin(static_cast<float>(Time::timeAsDouble()) * 2.2f) * (1.0f - walk);
  t.rot[I(B::Spine)] = Rx(3.0f * walk + 9.0f * run) * Ry(-6.0f * walk * s);
  t.rot[I(B::Chest)] = Rx(1.5f * breath) * Ry(-4.0f * walk * s);
  t.rot[I(B::Head)] = Rx(-3.0f * run);
  // The absolute cosine peaks twice in each cycle of the phase, which gives one dip per step.
  t.hipsOffset = Vector3(0.0f, -(0.02f + 0.03f * run) * walk * std::fabs(c), 0.0f) +
                 Vector3(0.0f, 0.004f * breath, 0.0f);
  // Reached below 0.07 units per second; it replaces the arm swing set above.
  if (walk < 0.05f) {
    // A relaxed stance: arms a little out and forward, weight on both feet.
    t.rot[I(B::LeftUpperArm)] = Rx(-4.0f + breath) * Rz(-7.0f);
    t.rot[I(B::RightUpperArm)] = Rx(-4.0f - breath) * Rz(7.0f);
    t.rot[I(B::LeftLowerArm)] = Rx(-12.0f);
    t.rot[I(B::RightLowerArm)] = Rx(-12.0f);
  }
}

// A gun in hand: the right arm holds it forward at shoulder height, the left hand supports it.
void HumanoidRig::Arms(Target& t) const {
  // Overwrites arm rotations already in the Target, so it has to run after Locomotion. The right
  // hand's 80 degrees nearly cancel the 88 of the arm above it, bringing the hand back close to
  // its resting pitch.
  const ShooterManager* gun = shooter.get();
  if (!gun || !gun->hasWeapon) return;
  t.rot[I(B::RightUpperArm)] = Rx(-82.0f) * Rz(-4.0f);
  t.rot[I(B::RightLowerArm)] = Rx(-6.0f);
  t.rot[I(B::RightHand)] = Rx(80.0f);
  t.rot[I(B::LeftUpperArm)] = Rx(-70.0f) * Rz(30.0f);
  t.rot[I(B::LeftLowerArm)] = Rx(-35.0f) * Ry(20.0f);
}

void HumanoidRig::LateUpdate() {
  const float dt = Time::deltaTime();
  const Vector3 now = transform()->position();
  // Needs an earlier position, and skips frames with no elapsed time, which would divide by zero.
  if (has_last_ && dt > 0.0f) {
    Vector3 moved = now - last_position_;
    // Only ground movement counts, so falling doesn't speed up the legs.
    moved.y = 0.0f;
    // The cap limits the jump in speed that a teleport would cause.
    const float instant = Mathf::Min(moved.magnitude() / dt, 15.0f);
    // Smooths at the same rate whatever the frame rate: a frame of 0.1 seconds closes 63 percent
    // of the gap.
    speed_ = Mathf::Lerp(speed_, instant, 1.0f - std::exp(-dt * 10.0f));
  }
  last_position_ = now;
  has_last_ = true;

  float stateTime = 0.0f;
  const HumanoidPose next = Decide(stateTime);
  // Counters and timers change only on entering a pose, so punch states that follow each other
  // with no other pose between them count as one punch.
  if (next != pose_) {
    if (next == HumanoidPose::Punch) ++punches_;
    if (next == HumanoidPose::Dead) dead_time_ = 0.0f;
    pose_ = next;
    pose_time_ = 0.0f;
  }
  pose_time_ += dt;

  const float stride =
      strideLength * (1.0f + 0.45f * Mathf::InverseLerp(runSpeed, runSpeed * 2.0f, speed_));
  // One stride is one full turn of the phase: speed 1.5 with a stride of 1.5 advances 2 percent of
  // a cycle in 0.02 seconds. The lower limit on the stride avoids a division by zero.
  phase_ = std::fmod(phase_ + 2.0f * Mathf::PI * speed_ * dt / Mathf::Max(0.1f, stride),
                     2.0f * Mathf::PI);

  const bool moving =
      pose_ == HumanoidPose::Stand || pose_ == HumanoidPose::Walk || pose_ == HumanoidPose::Run;
  // Far from the camera a settled walk, run or stand is posed only once every kFarPoseFrames
  // frames. Waiting for the blend to finish keeps the body from freezing halfway between poses.
  // Speed and phase were already advanced above, so the gait is in step when its turn comes.
  if (moving && !snap_ && pose_time_ > blendTime &&
      VisibilitySystem::DistanceFromMainCamera(now) > kFarDistance) {
    if (++far_frames_ + far_slot_ < kFarPoseFrames) return;
    // Cancels the slot in the test above. With 4 frames and slot 2 the first update comes on the
    // second far frame, and the next ones 4 apart.
    far_frames_ = -far_slot_;
  } else {
    far_frames_ = 0;
  }

  Target t;
  // Poses set only the bones they need; the rest return to their rest rotation.
  t.rot.fill(Quaternion::identity());
  t.hipsOffset = Vector3::zero();
  bool leftStrike = false, rightStrike = false;

  switch (pose_) {
    case HumanoidPose::Stand:
    case HumanoidPose::Walk:
    case HumanoidPose::Run:
      Locomotion(t, dt);
      Arms(t);
      break;
    case HumanoidPose::Air:
      t.rot[I(B::LeftUpperLeg)] = Rx(-30.0f);
      t.rot[I(B::RightUpperLeg)] = Rx(-8.0f);
      t.rot[I(B::LeftLowerLeg)] = Rx(55.0f);
      t.rot[I(B::RightLowerLeg)] = Rx(35.0f);
      t.rot[I(B::LeftUpperArm)] = Rx(-20.0f) * Rz(-45.0f);
      t.rot[I(B::RightUpperArm)] = Rx(-20.0f) * Rz(45.0f);
      t.rot[I(B::LeftLowerArm)] = Rx(-30.0f);
      t.rot[I(B::RightLowerArm)] = Rx(-30.0f);
      Arms(t);
      break;
    case HumanoidPose::Swim: {
      // Face down along the surface, arms turning over in a crawl, legs kicking.
      const float stroke = static_cast<float>(Time::timeAsDouble()) * 200.0f;
      const float kick = std::sin(static_cast<float>(Time::timeAsDouble()) * 9.0f) * 18.0f;
      t.rot[I(B::Hips)] = Rx(78.0f);
      t.rot[I(B::Head)] = Rx(-45.0f);
      // At 200 degrees per second an arm takes 1.8 seconds per turn, and the offset of 180 keeps
      // the arms half a turn apart.
      t.rot[I(B::LeftUpperArm)] = Rx(-std::fmod(stroke, 360.0f)) * Rz(-12.0f);
      t.rot[I(B::RightUpperArm)] = Rx(-std::fmod(stroke + 180.0f, 360.0f)) * Rz(12.0f);
      t.rot[I(B::LeftLowerArm)] = Rx(-15.0f);
      t.rot[I(B::RightLowerArm)] = Rx(-15.0f);
      t.rot[I(B::LeftUpperLeg)] = Rx(kick);
      t.rot[I(B::RightUpperLeg)] = Rx(-kick);
      t.rot[I(B::LeftLowerLeg)] = Rx(12.0f);
      t.rot[I(B::RightLowerLeg)] = Rx(12.0f);
      t.rot[I(B::LeftFoot)] = Rx(50.0f);
      t.rot[I(B::RightFoot)] = Rx(50.0f);
      t.hipsOffset = Vector3(0.0f, -0.55f, 0.0f);
      break;
    }
    case HumanoidPose::Seated:
      // Thighs level, shins down, the back leaning on the seat, hands forward on the wheel.
      t.rot[I(B::LeftUpperLeg)] = Rx(-88.0f) * Rz(-4.0f);
      t.rot[I(B::RightUpperLeg)] = Rx(-88.0f) * Rz(4.0f);
      t.rot[I(B::LeftLowerLeg)] = Rx(75.0f);
      t.rot[I(B::RightLowerLeg)] = Rx(75.0f);
      t.rot[I(B::LeftFoot)] = Rx(10.0f);
      t.rot[I(B::RightFoot)] = Rx(10.0f);
      t.rot[I(B::Spine)] = Rx(-seatRecline);
      t.rot[I(B::Head)] = Rx(seatRecline * 0.8f);
      // The recline taken off at the spine is added back here: with 20 degrees the spine has -20
      // and the arm -30, together always -50, so the hands keep their reach.
      t.rot[I(B::LeftUpperArm)] = Rx(-50.0f + seatRecline) * Rz(10.0f);
      t.rot[I(B::RightUpperArm)] = Rx(-50.0f + seatRecline) * Rz(-10.0f);
      t.rot[I(B::LeftLowerArm)] = Rx(-40.0f);
      t.rot[I(B::RightLowerArm)] = Rx(-40.0f);
      t.hipsOffset = Vector3(0.0f, -seatDrop, 0.05f);
      break;
    case HumanoidPose::Punch: {
      // Guard up, the striking fist shoots forward through the strike and comes back.
      const bool right = strikingFist() == 1;
      const float u = stateTime;
      // The fist is fully out from halfway through the strike window until its end. With a window
      // from 0.2 to 0.6, strike is 0.5 at time 0.3, 1 from 0.4 to 0.6, and back to 0.5 at 0.8.
      const float hold = strikeStart + (strikeEnd - strikeStart) * 0.5f;
      const float strike =
          u < strikeStart ? 0.0f
          : u < hold      ? Smooth((u - strikeStart) / Mathf::Max(0.01f, hold - strikeStart))
          : u < strikeEnd ? 1.0f
                          : 1.0f - Smooth((u - strikeEnd) / Mathf::Max(0.05f, 1.0f - strikeEnd));
      const Quaternion guardUpper = Rx(-55.0f);
      const Quaternion guardLower = Rx(-110.0f);
      const Quaternion hitUpper = Rx(-88.0f);
      const Quaternion hitLower = Rx(-4.0f);
      const Quaternion leadUpper = Quaternion::Slerp(guardUpper, hitUpper, strike);
      const Quaternion leadLower = Quaternion::Slerp(guardLower, hitLower, strike);
      // Mirrors the sideways angles, so one set of numbers serves both fists. Both arms lean
      // inwards, and the chest turns the striking shoulder forward.
      const float side = right ? 1.0f : -1.0f;
      t.rot[I(right ? B::RightUpperArm : B::LeftUpperArm)] = leadUpper * Rz(side * -8.0f);
      t.rot[I(right ? B::RightLowerArm : B::LeftLowerArm)] = leadLower;
      t.rot[I(right ? B::LeftUpperArm : B::RightUpperArm)] = guardUpper * Rz(side * 10.0f);
      t.rot[I(right ? B::LeftLowerArm : B::RightLowerArm)] = guardLower;
      t.rot[I(B::Chest)] = Ry(-side * 22.0f * strike);
      t.rot[I(B::Spine)] = Rx(6.0f + 6.0f * strike);
      t.rot[I(B::LeftUpperLeg)] = Rx(-18.0f) * Rz(-5.0f);
      t.rot[I(B::RightUpperLeg)] = Rx(12.0f) * Rz(5.0f);
      t.rot[I(B::LeftLowerLeg)] = Rx(22.0f);
      t.rot[I(B::RightLowerLeg)] = Rx(14.0f);
      t.rot[I(B::LeftFoot)] = Rx(-4.0f);
      t.rot[I(B::RightFoot)] = Rx(-26.0f);
      t.hipsOffset = Vector3(0.0f, -0.05f, 0.0f);
      // The hit box is on while the fist goes out and holds, and off again as it returns.
      const bool striking = u >= strikeStart && u <= strikeEnd;
      leftStrike = striking && !right;
      rightStrike = striking && right;
      break;
    }
    case HumanoidPose::Dead: {
      // Limp: arms and legs fall open, the head rolls aside. The character package topples the
      // body itself; lying down, the rig lets it settle onto the ground.
      dead_time_ += dt;
      t.rot[I(B::LeftUpperArm)] = Rx(-25.0f) * Rz(-75.0f);
      t.rot[I(B::RightUpperArm)] = Rx(-10.0f) * Rz(65.0f);
      t.rot[I(B::LeftLowerArm)] = Rx(-30.0f);
      t.rot[I(B::RightLowerArm)] = Rx(-15.0f);
      t.rot[I(B::LeftUpperLeg)] = Rx(-12.0f) * Rz(-14.0f);
      t.rot[I(B::RightUpperLeg)] = Rx(4.0f) * Rz(10.0f);
      t.rot[I(B::LeftLowerLeg)] = Rx(28.0f);
      t.rot[I(B::RightLowerLeg)] = Rx(6.0f);
      t.rot[I(B::LeftFoot)] = Rx(-30.0f);
      t.rot[I(B::RightFoot)] = Rx(-40.0f);
      t.rot[I(B::Head)] = Ry(35.0f) * Rx(-15.0f);
      t.rot[I(B::Spine)] = Rx(-8.0f);
      // 0 when upright, 1 when lying flat or beyond. The drop is along world down, so it is
      // converted to the space of the hips' parent, where the offset is applied.
      const float lying = 1.0f - Mathf::Clamp01(Vector3::Dot(transform()->up(), Vector3::up()));
      if (Transform* hips = bone(B::Hips); hips && hips->parent())
        t.hipsOffset = hips->parent()->InverseTransformDirection(Vector3::down() * (0.22f * lying));
      break;
    }
  }
  // Runs for every pose that gets this far, so a punch cut short also switches its hit box off.
  SetHitBoxes(leftStrike, rightStrike);
  Apply(t, dt);
  ReachGoals();
}

void HumanoidRig::Apply(const Target& t, float dt) {
  (void)dt;
  // A new pose blends in from wherever the body was; within a pose it follows exactly.
  const float w = snap_ ? 1.0f : Smooth(blendTime > 0.0f ? pose_time_ / blendTime : 1.0f);
  snap_ = false;
  for (size_t i = 0; i < bones.size(); ++i) {
    Transform* b = bones[i].get();
    if (!b) continue;
    // Blends from the previous frame's result, not from a stored starting pose, so the weights
    // compound: two frames at 0.5 cover 75 percent of the way.
    current_[i] = w >= 1.0f ? t.rot[i] : Quaternion::Slerp(current_[i], t.rot[i], w);
    b->set_localRotation(current_[i]);
  }
  current_hips_offset_ =
      w >= 1.0f ? t.hipsOffset : Vector3::Lerp(current_hips_offset_, t.hipsOffset, w);
  // Set from the stored rest position each time, so offsets never pile up.
  if (Transform* hips = bone(B::Hips))
    hips->set_localPosition(rest_position_[I(B::Hips)] + current_hips_offset_);
}

void HumanoidRig::ReachGoals() {
  const Animator* a = animator.get();
  if (!a) return;
  struct Chain {
    AvatarIKGoal goal;
    B upper, lower, end;
    Vector3 pole;  // in the character's space: elbows out and back, knees forward
  };
  // The poles are directions in the character's space, so elbows and knees keep bending the right
  // way when it turns.
  const Chain chains[] = {
      {AvatarIKGoal::LeftHand,
       B::LeftUpperArm,
       B::LeftLowerArm,
       B::LeftHand,
       {-1.0f, -0.5f, -1.0f}},
      {AvatarIKGoal::RightHand,
       B::RightUpperArm,
       B::RightLowerArm,
       B::RightHand,
       {1.0f, -0.5f, -1.0f}},
      {AvatarIKGoal::LeftFoot, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, {0.0f, 0.3f, 2.0f}},
      {AvatarIKGoal::RightFoot,
       B::RightUpperLeg,
       B::RightLowerLeg,
       B::RightFoot,
       {0.0f, 0.3f, 2.0f}},
  };
  for (const Chain& c : chains) {
    const float weight = a->GetIKPositionWeight(c.goal);
    if (weight <= 0.0f) continue;
    Transform* upper = bone(c.upper);
    Transform* lower = bone(c.lower);
    Transform* end = bone(c.end);
    if (!upper || !lower || !end) continue;
    const Vector3 from = end->position();
    // A partial weight moves the goal instead of the joints: at 0.5 the hand or foot aims for the
    // point halfway between its posed place and the animator's goal.
    const Vector3 goal = Vector3::Lerp(from, a->GetIKPosition(c.goal), Mathf::Clamp01(weight));
    const Vector3 pole = upper->position() + transform()->TransformDirection(c.pole);
    ReachTwoBone(upper, lower, end, goal, pole);
  }
}

// Compares with the current state first, so SetActive is called only when something changes; an
// unassigned box is skipped.
void HumanoidRig::SetHitBoxes(bool leftOn, bool rightOn) {
  if (GameObject* l = leftFistHitBox.get(); l && l->activeSelf() != leftOn) l->SetActive(leftOn);
  if (GameObject* r = rightFistHitBox.get(); r && r->activeSelf() != rightOn) r->SetActive(rightOn);
}

}  // namespace cs
