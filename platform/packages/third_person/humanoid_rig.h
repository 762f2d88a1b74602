#pragma once
// Third-person character package: poses a humanoid body made of parts on bones. The body's
// template builds the bones (each a transform whose rest pose, rotation identity, is the
// character standing with its arms hanging and its legs straight, every limb pointing down its
// bone's -Y) and hands them to the rig; the rig turns them every frame to show what the
// character's Animator says it is doing:
//
//   state tag "Seated"   sitting in a vehicle: thighs forward, shins down, back a little reclined,
//                        the hips `seatDrop` below their standing height;
//   state tag "Punch"    a jab with the leading fist, alternating fists from one punch to the
//                        next; the striking fist's hit box is active through the strike;
//   state tag "Dead"     (or the bool "isDead") the body goes limp and the limbs fall open;
//   state tag "Swim"     (or the bool "IsSwimming") lying in the water, crawl strokes and kicks;
//   otherwise            standing, walking or running by the speed the object actually moves at
//                        (so a walker moved by its navigation agent and a character pushed by
//                        physics both step in time), in the air while the bool "IsGrounded" is
//                        off, and holding the gun forward while the object's ShooterManager has
//                        one.
//
// Parameters missing from the controller count as off. IK goals the Animator holds with a
// weight above 0 (the boarding layer's hands on the wheel, feet on the pedals) bend the arms and
// legs to reach them after the pose. Changes of pose are blended over `blendTime` seconds.
//
// Far from the main camera (beyond kFarDistance) a body that stands, walks or runs, with its
// blend finished, has its limbs posed every kFarPoseFrames frames only; its speed, stride and
// pose still advance every frame, so it is in step again when it comes near.
//
// Callbacks: Awake finds the Animator and ShooterManager (here or above) and stores each bone's
// rest position; LateUpdate poses, after the animation pass of the frame.

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class Animator;
class ShooterManager;

enum class HumanoidBone : uint8_t {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
inline constexpr int kHumanoidBoneCount = 17;

// What the rig is showing.
enum class HumanoidPose : uint8_t { Stand, Walk, Run, Air, Swim, Seated, Punch, Dead };

class HumanoidRig : public Behaviour {
 public:
  std::array<Ref<Transform>, kHumanoidBoneCount> bones;
  // Fist hit boxes (trigger objects under the hands), active only while that fist strikes.
  Ref<GameObject> leftFistHitBox;
  Ref<GameObject> rightFistHitBox;
  Ref<Animator> animator;
  Ref<ShooterManager> shooter;

  // Metres covered by one full walking cycle (two steps) at walking speed; running strides
  // are longer.
  float strideLength = 1.5f;
  // Speed (m/s) from which the gait is a run.
  float runSpeed = 3.2f;
  // How far below their standing height the hips sit on a seat, and how far the back leans.
  float seatDrop = 0.28f;
  float seatRecline = 18.0f;
  float blendTime = 0.12f;
  // The share of a punch state's play during which the fist strikes.
  float strikeStart = 0.25f;
  float strikeEnd = 0.6f;

  void SetBone(HumanoidBone b, Transform* t) { bones[static_cast<size_t>(b)] = t; }
  Transform* bone(HumanoidBone b) const { return bones[static_cast<size_t>(b)].get(); }

  HumanoidPose pose() const { return pose_; }
  // Horizontal speed the rig measured last frame (m/s, smoothed).
  float measuredSpeed() const { return speed_; }
  // Which fist strikes in the current punch: 0 left, 1 right (the first punch is a right).
  int strikingFist() const { return punches_ % 2 == 1 ? 1 : 0; }
  int punchesThrown() const { return punches_; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  static constexpr float kFarDistance = 60.0f;
  static constexpr int kFarPoseFrames = 4;

 private:
  struct Target {
    std::array<Quaternion, kHumanoidBoneCount> rot;
    Vector3 hipsOffset;
  };
  HumanoidPose Decide(float& stateTime) const;
  void Locomotion(Target& t, float dt) const;
  void Arms(Target& t) const;
  void Apply(const Target& t, float dt);
  void ReachGoals();
  void SetHitBoxes(bool leftOn, bool rightOn);

  std::array<Vector3, kHumanoidBoneCount> rest_position_{};
  std::array<Quaternion, kHumanoidBoneCount> current_{};
  Vector3 current_hips_offset_;
  Vector3 last_position_;
  bool has_last_ = false;
  bool snap_ = true;
  float speed_ = 0.0f;
  float phase_ = 0.0f;
  float pose_time_ = 0.0f;
  float dead_time_ = 0.0f;
  HumanoidPose pose_ = HumanoidPose::Stand;
  bool in_punch_ = false;
  int punches_ = 0;
  // Which of the far frames poses this body (from where it started, so bodies spread over
  // them), and the frames since it was last posed while far.
  int far_slot_ = 0;
  int far_frames_ = 0;
};

}  // namespace cs
