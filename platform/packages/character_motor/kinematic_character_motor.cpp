/*
 * Simulate drives a step: it adopts moves made on the transform, pushes the capsule out of
 * overlaps, probes for ground, lets the receiver set rotation and velocity, and hands the
 * resulting displacement to Move. These stages pass their results on through TransientPosition,
 * BaseVelocity and GroundingStatus, so their order matters: the probe starts from the position
 * left by ResolveOverlaps, and Move chooses how to slide from what the probe found. Sweep,
 * SampleSurface and ResolveOverlaps filter colliders through IsValid, and stability is judged in
 * EvaluateHitStability for probe, step and obstacle contacts alike. The transform is written near
 * the end of the step, and only when something changed.
 */
#include "platform/packages/character_motor/kinematic_character_motor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/graphics/visibility_system.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

// The ground probe starts this far above the feet, so ground the capsule has sunk into by a
// hair (which a sweep would not report) is still found.
constexpr float kProbeBack = 0.05f;
// Edge sampling: how far either side of a contact the rays go down, and from how high.
// Reach of the ground probe in the air: enough to keep touching a steep slope the character
// slides down (the gap kept across the slope is longer measured straight down).
constexpr float kAirGroundReach = 0.07f;
constexpr float kEdgeNudge = 0.02f;
constexpr float kEdgeRayHeight = 0.05f;
// Lengths below this count as no movement: Move stops iterating, and Simulate treats the step's
// velocity as a wish to stay put.
constexpr float kTiny = 1e-5f;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The limits keep the shape a real capsule: radius 0.5 with height 0.6 is stored as height 1.0,
// which is a sphere. Before Awake there may be no collider yet; the values are then only stored,
// and Awake applies them by calling this again.
void KinematicCharacterMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
  CapsuleRadius = std::max(radius, 0.01f);
  CapsuleHeight = std::max(height, CapsuleRadius * 2.0f);
  CapsuleYOffset = yOffset;
  if (CapsuleCollider* c = capsule_.get()) {
    c->set_direction(1);
    c->set_radius(CapsuleRadius);
    c->set_height(CapsuleHeight);
    c->set_center(Vector3(0.0f, CapsuleYOffset, 0.0f));
  }
}

// The receiver is kept twice: as the interface to call, and as an Object handle that tells whether
// it still exists. A receiver that is not an Object fails the cast, which leaves the handle null,
// and CharacterController() then reports no receiver at all.
void KinematicCharacterMotor::SetCharacterController(ICharacterController* receiver) {
  receiver_ = receiver;
  receiver_life_ = dynamic_cast<Object*>(receiver);
}

ICharacterController* KinematicCharacterMotor::CharacterController() const {
  return receiver_life_ ? receiver_ : nullptr;
}

// A capsule or body already on the object is reused, but its settings are overwritten with the
// motor's own. The body is made kinematic and free of gravity so that physics forces do not
// compete with the sweeps for the character's position. SetCapsuleDimensions has to come after the
// capsule is found, since it writes to the collider only when there is one.
void KinematicCharacterMotor::Awake() {
  GameObject* go = gameObject();
  capsule_ = go->GetComponent<CapsuleCollider>();
  if (!capsule_) capsule_ = go->AddComponent<CapsuleCollider>();
  SetCapsuleDimensions(CapsuleRadius, CapsuleHeight, CapsuleYOffset);
  body_ = go->GetComponent<Rigidbody>();
  if (!body_) body_ = go->AddComponent<Rigidbody>();
  body_->set_isKinematic(true);
  body_->set_useGravity(false);
  TransientPosition = transform()->position();
  TransientRotation = transform()->rotation();
  UpdateAxes();
  placed_ = true;
}

void KinematicCharacterMotor::FixedUpdate() {
  Simulate(Time::fixedDeltaTime());
}

void KinematicCharacterMotor::SetPosition(Vector3 position) {
  TransientPosition = position;
  transform()->set_position(position);
}

void KinematicCharacterMotor::SetRotation(Quaternion rotation) {
  TransientRotation = rotation.normalized();
  transform()->set_rotation(TransientRotation);
  UpdateAxes();
}

void KinematicCharacterMotor::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

// The flag makes the next ground probe give up even when `time` is 0; the timer extends this over
// later steps. Taking the larger time means a short request cannot cut a longer one already
// running.
void KinematicCharacterMotor::ForceUnground(float time) {
  must_unground_ = true;
  must_unground_time_ = std::max(must_unground_time_, time);
}

// The first cross product gives the axis to the side of the heading, and crossing the surface
// normal with it gives the direction that lies in the surface without turning left or right. For
// heading (1, 0, 0), up (0, 1, 0) and a 30 degree rise with normal (-0.5, 0.866, 0), the result is
// (0.866, 0.5, 0).
Vector3 KinematicCharacterMotor::GetDirectionTangentToSurface(Vector3 direction,
                                                              Vector3 surfaceNormal) const {
  Vector3 right = Vector3::Cross(direction, CharacterUp);
  return Vector3::Cross(surfaceNormal, right).normalized();
}

// The limit is inclusive: with the default of 60, a surface at exactly 60 degrees is still stable.
bool KinematicCharacterMotor::IsStableOnNormal(Vector3 normal) const {
  return Vector3::Angle(CharacterUp, normal) <= MaxStableSlopeAngle;
}

// Has to follow a change of TransientRotation, because probing, stepping and sliding read
// CharacterUp rather than the rotation itself.
void KinematicCharacterMotor::UpdateAxes() {
  CharacterUp = TransientRotation * Vector3::up();
  CharacterForward = TransientRotation * Vector3::forward();
  CharacterRight = TransientRotation * Vector3::right();
}

// Position differences up to 0.0001 units (1e-8 squared) are ignored, so rounding in the transform
// does not pass for a teleport. Rotation is compared with == and adopted on its own, so turning
// the object from outside leaves the simulated position alone.
void KinematicCharacterMotor::AdoptOutsideMoves() {
  Transform* t = transform();
  if (!placed_ || (t->position() - TransientPosition).sqrMagnitude() > 1e-8f) {
    TransientPosition = t->position();
    placed_ = true;
  }
  if (!(t->rotation() == TransientRotation)) {
    TransientRotation = t->rotation();
    UpdateAxes();
  }
}

void KinematicCharacterMotor::CapsuleEnds(Vector3 position, Quaternion rotation, Vector3& bottom,
                                          Vector3& top) const {
  Vector3 up = rotation * Vector3::up();
  Vector3 center = position + rotation * Vector3(0.0f, CapsuleYOffset, 0.0f);
  float half = std::max(CapsuleHeight * 0.5f - CapsuleRadius, 0.0f);
  bottom = center - up * half;
  top = center + up * half;
}

// Covers the motor's capsule, other colliders attached to its body, and colliders on child
// objects. Without this the character would collide with its own parts.
bool KinematicCharacterMotor::IsOwnCollider(const Collider* c) const {
  if (c == capsule_.get()) return true;
  if (Rigidbody* b = c->attachedRigidbody(); b && b == body_.get()) return true;
  return c->transform()->IsChildOf(transform());
}

// The receiver is asked last, so it can exclude further colliders but cannot bring back triggers
// or the character's own. Without a receiver, the remaining colliders count as solid.
bool KinematicCharacterMotor::IsValid(Collider* c) {
  if (!c || c->isTrigger() || IsOwnCollider(c)) return false;
  ICharacterController* r = CharacterController();
  return !r || r->IsColliderValidForCollisions(c);
}

bool KinematicCharacterMotor::Sweep(Vector3 position, Quaternion rotation, Vector3 direction,
                                    float distance, RaycastHit& closest) {
  if (distance <= 0.0f) return false;
  Vector3 bottom, top;
  CapsuleEnds(position, rotation, bottom, top);
  int n = Physics::CapsuleCastNonAlloc(bottom, top, CapsuleRadius, direction, hits_, distance,
                                       CollidableLayers, QueryTriggerInteraction::Ignore);
  // The first valid hit is returned as the closest, which relies on the query filling hits_
  // nearest first. It is copied out because hits_ is shared with SampleSurface and is overwritten
  // by the next query.
  for (int i = 0; i < n; ++i) {
    // Distance 0 marks what the capsule already overlaps where it starts; the overlap recovery
    // deals with those.
    if (hits_[i].distance <= 0.0f) continue;
    if (!IsValid(hits_[i].collider)) continue;
    closest = hits_[i];
    return true;
  }
  return false;
}

void KinematicCharacterMotor::ResolveOverlaps() {
  ICharacterController* r = CharacterController();
  for (int iteration = 0; iteration < MaxDecollisionIterations; ++iteration) {
    Vector3 bottom, top;
    CapsuleEnds(TransientPosition, TransientRotation, bottom, top);
    int n = Physics::OverlapCapsuleNonAlloc(bottom, top, CapsuleRadius, overlaps_, CollidableLayers,
                                            QueryTriggerInteraction::Ignore);
    bool moved = false;
    // The list comes from the position at the start of the iteration, but penetration is measured
    // from the current one. A collider that an earlier push has already cleared is therefore
    // skipped and not reported.
    for (int i = 0; i < n; ++i) {
      Collider* c = overlaps_[i];
      if (!IsValid(c)) continue;
      Vector3 direction;
      float depth = 0.0f;
      if (!Physics::ComputePenetration(capsule_.get(), TransientPosition, TransientRotation, c,
                                       c->transform()->position(), c->transform()->rotation(),
                                       direction, depth))
        continue;
      TransientPosition += direction * (depth + kCollisionOffset);
      // Only the part of the velocity heading into the obstacle is removed; a velocity already
      // leading away from it is kept.
      if (Vector3::Dot(BaseVelocity, direction) < 0.0f)
        BaseVelocity = Vector3::ProjectOnPlane(BaseVelocity, direction);
      moved = true;
      if (r) r->OnDiscreteCollisionDetected(c);
    }
    // A push can drive the capsule into a neighbour, so another pass follows until one moves
    // nothing or MaxDecollisionIterations is reached.
    if (!moved) break;
  }
}

// The first valid surface below decides. With `expected` set, meeting another collider first
// counts as finding nothing, so a surface in front is not mistaken for the obstacle's own.
// `normal` is written only when the result is true.
bool KinematicCharacterMotor::SampleSurface(Vector3 from, float length, Collider* expected,
                                            Vector3& normal) {
  int n = Physics::RaycastNonAlloc(from, -CharacterUp, hits_, length, CollidableLayers,
                                   QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i) {
    Collider* c = hits_[i].collider;
    if (!IsValid(c)) continue;
    if (expected && c != expected) return false;
    normal = hits_[i].normal;
    return true;
  }
  return false;
}

void KinematicCharacterMotor::EvaluateHitStability(Collider* collider, Vector3 normal,
                                                   Vector3 point, Vector3 position,
                                                   Quaternion rotation,
                                                   HitStabilityReport& report) {
  report = HitStabilityReport{};
  Vector3 up = rotation * Vector3::up();
  int layer = collider->layer();
  // The layer is tested as a bit of the mask; the range check keeps the shift defined, and a layer
  // outside 0 to 31 is never standable.
  bool standable = layer >= 0 && layer < 32 && (StableGroundLayers & (1 << layer)) != 0;
  report.IsStable = standable && IsStableOnNormal(normal);

  // A contact below the capsule's middle whose normal leans sideways is an edge: look at the
  // surfaces either side of it.
  Vector3 sideways = Vector3::ProjectOnPlane(normal, up);
  // Level ground has no sideways part and an upright wall has almost no upward part, so both skip
  // the sampling and leave the inner and outer fields at their defaults.
  if (standable && Vector3::Dot(normal, up) > 0.01f && sideways.sqrMagnitude() > 1e-6f) {
    // The normal points away from the obstacle, so its sideways part leads back to the character:
    // subtracting it goes onto the obstacle, adding it goes to the near side.
    Vector3 towardsCharacter = sideways.normalized();
    // The inner ray is short, ending 0.05 below the contact, and must meet the same collider. The
    // outer one may meet another collider and must reach a floor one step down: with the defaults
    // it is 0.05 + 0.5 + 0.02 = 0.57 long and ends 0.52 below the contact.
    float reach = kEdgeRayHeight + std::max(MaxStepHeight, CapsuleRadius) + kEdgeNudge;
    report.FoundInnerNormal =
        SampleSurface(point - towardsCharacter * kEdgeNudge + up * kEdgeRayHeight,
                      kEdgeRayHeight * 2.0f, collider, report.InnerNormal);
    report.FoundOuterNormal =
        SampleSurface(point + towardsCharacter * kEdgeNudge + up * kEdgeRayHeight, reach, nullptr,
                      report.OuterNormal);
    bool innerStable = report.FoundInnerNormal && IsStableOnNormal(report.InnerNormal);
    bool outerStable = report.FoundOuterNormal && IsStableOnNormal(report.OuterNormal);
    // An edge counts as a ledge when exactly one side can be stood on. An even slope gives the
    // same answer on both sides, so it is not one.
    report.LedgeDetected = innerStable != outerStable;
  }
  if (ICharacterController* r = CharacterController())
    r->ProcessHitStabilityReport(collider, normal, point, position, rotation, report);
}

void KinematicCharacterMotor::ProbeGround(float /*deltaTime*/) {
  GroundingStatus = CharacterGroundingReport{};
  // Leaving here keeps the fresh, empty report, so the character counts as airborne and is not
  // snapped down. The flag is used up by this one probe, while the timer runs down in Simulate.
  if (MustUnground()) {
    must_unground_ = false;
    return;
  }
  bool wasStable = LastGroundingStatus.IsStableOnGround;
  // A character that was standing looks as far down as a step, 0.5 by default, and so follows
  // stairs downwards; with StepHandling off this shrinks to a fifth of the radius, 0.1. In the air
  // the reach is short, so a falling character is not pulled to the ground early. Simulate must
  // have saved LastGroundingStatus before this runs.
  float reach = wasStable ? std::max(StepHandling ? MaxStepHeight : CapsuleRadius * 0.2f,
                                     kCollisionOffset * 2.0f)
                          : kAirGroundReach + GroundDetectionExtraDistance;
  Vector3 up = CharacterUp;
  RaycastHit hit;
  if (!Sweep(TransientPosition + up * kProbeBack, TransientRotation, -up, reach + kProbeBack, hit))
    return;

  HitStabilityReport report;
  EvaluateHitStability(hit.collider, hit.normal, hit.point, TransientPosition, TransientRotation,
                       report);
  Vector3 groundNormal = hit.normal;
  if (!report.IsStable && report.FoundInnerNormal && IsStableOnNormal(report.InnerNormal)) {
    // Resting on the edge of a kerb or step: the top behind the edge carries the character.
    report.IsStable = true;
    groundNormal = report.InnerNormal;
  }
  // Ground too steep to stand on is still reported as found, but only stable ground moves the
  // capsule.
  GroundingStatus.FoundAnyGround = true;
  GroundingStatus.IsStableOnGround = report.IsStable;
  GroundingStatus.GroundNormal = groundNormal;
  GroundingStatus.InnerGroundNormal = report.FoundInnerNormal ? report.InnerNormal : groundNormal;
  GroundingStatus.OuterGroundNormal = report.FoundOuterNormal ? report.OuterNormal : groundNormal;
  GroundingStatus.GroundCollider = hit.collider;
  GroundingStatus.GroundPoint = hit.point;
  if (report.IsStable) {
    // Rest on the ground, a hair above it.
    float gap = hit.distance - kProbeBack;
    // The sweep began kProbeBack above the feet, so that is taken off first. A hit at 0.35 means a
    // gap of 0.30 and a drop of 0.29, leaving 0.01. A hit at 0.03 means the feet are 0.02 too
    // deep, and the same formula lifts them by 0.03.
    TransientPosition -= up * (gap - kCollisionOffset);
  }
  if (ICharacterController* r = CharacterController())
    r->OnGroundHit(hit.collider, hit.normal, hit.point, report);
}

// Tries the climb as three sweeps: up, forward, down. For a step 0.3 high with the feet 0.01 above
// the floor and free headroom, rise is 0.51, which puts the feet at 0.52; over the flat top the
// downward sweep hits after 0.22, so drop is 0.21 and height 0.30. `position` and `report` change
// only on success, so after a refusal the caller can go on to treat the obstacle as a wall.
bool KinematicCharacterMotor::TryStepUp(Vector3& position, Vector3 horizontalDirection,
                                        float horizontalDistance, HitStabilityReport& report) {
  Vector3 up = CharacterUp;
  RaycastHit hit;
  // Room above for the climb.
  float climb = MaxStepHeight + kCollisionOffset;
  float rise = Sweep(position, TransientRotation, up, climb, hit)
                   ? std::max(hit.distance - kCollisionOffset, 0.0f)
                   : climb;
  // A low ceiling shortens the climb; with no more room than the usual gap there is nothing to
  // gain.
  if (rise <= kCollisionOffset) return false;
  Vector3 raised = position + up * rise;

  // Is there stable ground a little way onto the obstacle, no higher than a step?
  float probe = std::max(horizontalDistance, MinRequiredStepDepth);
  float ahead = Sweep(raised, TransientRotation, horizontalDirection, probe + kCollisionOffset, hit)
                    ? std::max(hit.distance - kCollisionOffset, 0.0f)
                    : probe;
  // Blocked even at the raised height: the obstacle is taller than a step, or something stands on
  // it.
  if (ahead <= kTiny * 10.0f) return false;
  Vector3 over = raised + horizontalDirection * ahead;
  if (!Sweep(over, TransientRotation, -up, rise + kCollisionOffset, hit)) return false;
  float drop = std::max(hit.distance - kCollisionOffset, 0.0f);
  float height = rise - drop;
  if (height <= 0.001f || height > MaxStepHeight + kCollisionOffset) return false;
  // The capsule may come to rest on the obstacle's edge before its top: what counts is how high
  // the surface it stands on is.
  if (Vector3::Dot(hit.point - position, up) > MaxStepHeight + kCollisionOffset) return false;
  HitStabilityReport top;
  EvaluateHitStability(hit.collider, hit.normal, hit.point, over - up * drop, TransientRotation,
                       top);
  // A rounded capsule often rests on the step's edge, where the contact normal is slanted; the
  // surface just behind the edge then decides.
  bool stable = top.IsStable || (top.FoundInnerNormal && IsStableOnNormal(top.InnerNormal));
  if (!stable) return false;

  // Climb, moving on only as far as this step's movement reaches.
  float go = std::min(horizontalDistance, ahead);
  Vector3 forward = raised + horizontalDirection * go;
  // The look ahead may have gone further than the character does, so the landing height is
  // measured again where it really ends up. If that point gains no height, the climb is refused.
  float settle = Sweep(forward, TransientRotation, -up, rise + kCollisionOffset, hit)
                     ? std::max(hit.distance - kCollisionOffset, 0.0f)
                     : rise;
  if (rise - settle <= 0.0f) return false;
  position = forward - up * settle;
  report.ValidStepDetected = true;
  return true;
}

// Takes out the part of `v` that runs into a surface, by one of three rules. In the air it is a
// plain projection, so (3, -4, 0) landing on level ground becomes (3, 0, 0). Walking onto a stable
// slope turns the vector along it at full length, so a speed of 5 stays 5. Walking into a wall
// loses the blocked part: (3, 0, 4) against normal (-1, 0, 0) leaves a speed of 4 along the
// ground.
Vector3 KinematicCharacterMotor::ProjectAgainst(Vector3 v, Vector3 normal, bool stableHit,
                                                bool grounded) const {
  if (Vector3::Dot(v, normal) >= 0.0f) return v;
  if (!grounded) return Vector3::ProjectOnPlane(v, normal);
  if (stableHit) return GetDirectionTangentToSurface(v, normal) * v.magnitude();
  // A wall while walking: it blocks sideways only, so the character neither climbs it nor is
  // pushed into the ground.
  Vector3 obstruction = Vector3::ProjectOnPlane(normal, CharacterUp).normalized();
  // A normal parallel to the up axis, such as a flat ceiling, has no sideways part, so the normal
  // itself is used.
  if (obstruction.sqrMagnitude() < 0.5f) obstruction = normal;
  Vector3 slid = Vector3::ProjectOnPlane(v, obstruction);
  Vector3 along = GetDirectionTangentToSurface(slid, GroundingStatus.GroundNormal);
  return along * slid.magnitude();
}

void KinematicCharacterMotor::Move(Vector3 displacement) {
  ICharacterController* r = CharacterController();
  Vector3 up = CharacterUp;
  // Asked again here because the receiver may have called ForceUnground in UpdateVelocity, after
  // the probe found ground. A jump must not be bent back along the floor or turned into a step.
  bool grounded = GroundingStatus.IsStableOnGround && !MustUnground();
  Vector3 remaining = displacement;
  for (int iteration = 0; iteration < MaxMovementIterations; ++iteration) {
    float distance = remaining.magnitude();
    if (distance < kTiny) break;
    Vector3 direction = remaining / distance;
    RaycastHit hit;
    // Sweeping kCollisionOffset further than the move finds obstacles just past its end, so the
    // gap is kept there too.
    if (!Sweep(TransientPosition, TransientRotation, direction, distance + kCollisionOffset, hit)) {
      TransientPosition += remaining;
      return;
    }
    // Stops short of the contact, because a capsule touching the obstacle would get a hit at
    // distance 0, which Sweep ignores. For a move of 0.1 with a hit at 0.06, travel is 0.05 and
    // 0.05 remains; a hit nearer than the gap gives 0, never a step back.
    float travel = std::clamp(hit.distance - kCollisionOffset, 0.0f, distance);
    TransientPosition += direction * travel;
    remaining = direction * (distance - travel);

    HitStabilityReport report;
    EvaluateHitStability(hit.collider, hit.normal, hit.point, TransientPosition, TransientRotation,
                         report);
    if (grounded && StepHandling && !report.IsStable) {
      Vector3 flat = Vector3::ProjectOnPlane(remaining, up);
      float flatDistance = flat.magnitude();
      // When nearly all of the remaining move is vertical or used up, the heading comes from the
      // original direction, so the obstacle can still be tested as a step.
      Vector3 heading = flatDistance > kTiny ? flat / flatDistance
                                             : Vector3::ProjectOnPlane(direction, up).normalized();
      Vector3 stepped = TransientPosition;
      if (heading.sqrMagnitude() > 0.5f && TryStepUp(stepped, heading, flatDistance, report)) {
        // Only progress along the heading is charged to the remaining move; the height gained is
        // not. Going round the loop again lets the rest of the move meet further obstacles.
        float moved = Vector3::Dot(stepped - TransientPosition, heading);
        TransientPosition = stepped;
        remaining = heading * std::max(flatDistance - moved, 0.0f);
        if (r) r->OnMovementHit(hit.collider, hit.normal, hit.point, report);
        continue;
      }
    }
    if (r) r->OnMovementHit(hit.collider, hit.normal, hit.point, report);
    remaining = ProjectAgainst(remaining, hit.normal, report.IsStable, grounded);
    // The velocity gets the same treatment as the remaining displacement, so the next step does
    // not start by pushing into the surface again.
    BaseVelocity = ProjectAgainst(BaseVelocity, hit.normal, report.IsStable, grounded);
    // Landing on stable ground mid-move: the rest of the move runs along it.
    if (!grounded && report.IsStable && Vector3::Dot(direction, up) < 0.0f) {
      grounded = !MustUnground();
      // ProjectAgainst reads this normal for wall contacts later in the same move.
      // IsStableOnGround is left as the probe set it.
      GroundingStatus.GroundNormal = hit.normal;
    }
  }
}

void KinematicCharacterMotor::Simulate(float deltaTime) {
  if (!capsule_ || deltaTime <= 0.0f) return;
  const Vector3 placedAt = transform()->position();
  const Quaternion placedAs = transform()->rotation();
  // Has to be worked out before AdoptOutsideMoves, which removes the very difference it tests.
  const bool outsideMove = !placed_ || (placedAt - TransientPosition).sqrMagnitude() > 1e-8f ||
                           !(placedAs == TransientRotation);
  AdoptOutsideMoves();
  ICharacterController* r = CharacterController();
  if (r) r->BeforeCharacterUpdate(deltaTime);

  // A character that has stood still on stable ground for a while looks again at what it
  // overlaps and stands on only every kRestLookSteps steps: with nothing moving it, both come
  // out as last time. Any move, from outside or its own, ends the rest at once.
  const bool resting = !outsideMove && !MustUnground() && quiet_steps_ >= kRestAfterSteps;
  const int every =
      resting && VisibilitySystem::DistanceFromMainCamera(TransientPosition) > kFarDistance
          ? kFarRestLookSteps
          : kRestLookSteps;
  // Near the camera, steps with quiet_steps_ at 2 and 3 skip the look and 4 takes it; far away, 2
  // to 15 skip and 16 looks. On a skipped step GroundingStatus simply carries over.
  const bool look = !resting || quiet_steps_ % every == 0;
  const Vector3 before = TransientPosition;
  const Quaternion turnedBefore = TransientRotation;
  LastGroundingStatus = GroundingStatus;
  if (look) {
    ResolveOverlaps();
    LastGroundingStatus = GroundingStatus;
    ProbeGround(deltaTime);
  }
  // The receiver is fetched anew for the later callbacks because an earlier one may have destroyed
  // it, in which case the step goes on without it.
  if ((r = CharacterController())) r->PostGroundingUpdate(deltaTime);

  if ((r = CharacterController())) {
    Quaternion rotation = TransientRotation;
    r->UpdateRotation(rotation, deltaTime);
    TransientRotation = rotation.normalized();
    UpdateAxes();
  }
  if ((r = CharacterController())) r->UpdateVelocity(BaseVelocity, deltaTime);
  // A NaN or infinite velocity would spread into the position and stay there, so it is replaced by
  // standing still.
  if (!Finite(BaseVelocity)) BaseVelocity = Vector3::zero();
  // Pushing against a wall is not standing still.
  const bool wantsToStay = (BaseVelocity * deltaTime).magnitude() < kTiny;

  Move(BaseVelocity * deltaTime);
  // Counted down after the move, so that the time still holds during the step in which the
  // receiver asked for it.
  if (must_unground_time_ > 0.0f)
    must_unground_time_ = std::max(must_unground_time_ - deltaTime, 0.0f);

  // Compared exactly, so even a tiny correction by the overlap recovery or the ground snap
  // restarts the quiet count.
  const bool still = TransientPosition == before && TransientRotation == turnedBefore;
  const bool quiet =
      still && wantsToStay && !outsideMove && GroundingStatus.IsStableOnGround && !MustUnground();
  quiet_steps_ = quiet ? quiet_steps_ + 1 : 0;

  // Unchanged, the transform is left alone, so nothing below it has to be placed again.
  if (!still || !(placedAt == TransientPosition) || !(placedAs == TransientRotation))
    transform()->SetPositionAndRotation(TransientPosition, TransientRotation);
  if ((r = CharacterController())) r->AfterCharacterUpdate(deltaTime);
}

}  // namespace cs
