#pragma once
// A rideable animal: a vehicle that is mounted and left through the boarding layer, and the
// movement brain of the kinematic character motor on its object. While ridden, the touch
// joystick ("Horizontal", "Vertical") moves it relative to the animal camera's view and "Jump"
// makes it jump (only while it is being steered); its animation controller gets the bool
// "ActiveControl", the float "Movement" (its speed) and the triggers "Jump" and "Die".
//
// Movement: on stable ground the velocity follows the input at up to MaxStableMoveSpeed along
// the ground (StableMovementSharpness); in the air the input adds up to MaxAirMoveSpeed of
// horizontal speed, gravity pulls and drag slows. A jump waits JumpPreGroundingGraceTime for
// ground and is still allowed JumpPostGroundingGraceTime after leaving it; two jumps never chain
// in the air. The animal turns toward the camera's heading or its movement (orientationMethod)
// and keeps its up axis against gravity.
//
// Damage: health falls with every hit; the first time it reaches 0 the animal dies: "Die", no
// more mounting, the rider (if any) is put back on foot at once and takes 200 Blast damage, and
// the animal is removed 3 s later.
//
// Callbacks: Awake takes the animation controller and the motor and becomes the motor's
// receiver; Update reads the input (for every animal, ridden or not). The motor calls the
// ICharacterController operations during its fixed step.

#include <limits>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"
#include "platform/graphics/camera.h"
#include "platform/math/vector3.h"
#include "platform/packages/character_motor/character_controller.h"
#include "platform/packages/character_motor/kinematic_character_motor.h"
#include "vehicles/vehicle.h"
#include "world/damage.h"

namespace cs {

class Collider;

enum class OrientationMethod { TowardsCamera = 0, TowardsMovement = 1 };

class ControlableAnimal : public Vehicle, public ICharacterController, public IDamageable {
 public:
  float health = 50.0f;
  // Played once when the ride begins.
  AudioClip* enterSound = nullptr;
  // The animal camera's camera: the animal steers relative to its view.
  Ref<Camera> cam;
  Ref<Animator> animator;
  Ref<KinematicCharacterMotor> Motor;

  // --- ground movement ---
  float MaxStableMoveSpeed = 10.0f;
  float StableMovementSharpness = 15.0f;
  float OrientationSharpness = 10.0f;
  OrientationMethod orientationMethod = OrientationMethod::TowardsCamera;

  // --- air movement ---
  float MaxAirMoveSpeed = 15.0f;
  float AirAccelerationSpeed = 15.0f;
  float Drag = 0.1f;

  // --- jumping ---
  // Any ground contact (not only stable ground) allows a jump.
  bool AllowJumpingWhenSliding = false;
  float JumpUpSpeed = 10.0f;
  float JumpScalableForwardSpeed = 10.0f;
  // Seconds a jump request waits for ground, and after leaving the ground a jump still happens.
  float JumpPreGroundingGraceTime = 0.1f;
  float JumpPostGroundingGraceTime = 0.1f;

  // --- misc ---
  // The motor passes through these.
  std::vector<Ref<Collider>> IgnoredColliders;
  float BonusOrientationSharpness = 10.0f;
  Vector3 Gravity{0.0f, -30.0f, 0.0f};

  // The player rides the animal.
  bool activeControl = false;

  // --- Vehicle ---
  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  // --- IDamageable (also the "ApplyDamage" message) ---
  void ApplyDamage(float damage) override;

  // Adds to the velocity at the next motor step.
  void AddVelocity(Vector3 velocity);

  // --- ICharacterController ---
  void BeforeCharacterUpdate(float) override {}
  void PostGroundingUpdate(float) override {}
  void UpdateRotation(Quaternion& currentRotation, float deltaTime) override;
  void UpdateVelocity(Vector3& currentVelocity, float deltaTime) override;
  void AfterCharacterUpdate(float deltaTime) override;
  bool IsColliderValidForCollisions(Collider* collider) override;
  void OnGroundHit(Collider*, Vector3, Vector3, HitStabilityReport&) override {}
  void OnMovementHit(Collider*, Vector3, Vector3, HitStabilityReport&) override {}
  void ProcessHitStabilityReport(Collider*, Vector3, Vector3, Vector3, Quaternion,
                                 HitStabilityReport&) override {}
  void OnDiscreteCollisionDetected(Collider*) override {}

  // --- for the HUD and tests ---
  bool isDead() const { return _isDead; }
  Vector3 moveInputVector() const { return _moveInputVector; }
  Vector3 lookInputVector() const { return _lookInputVector; }
  bool jumpRequested() const { return _jumpRequested; }
  bool jumpConsumed() const { return _jumpConsumed; }

  void Awake() override;
  void Update() override;

 private:
  Sequence Mounting();
  void Die();
  bool JumpAllowedNow() const;
  void FindCamera();

  Vector3 _moveInputVector;
  Vector3 _lookInputVector;
  bool _jumpRequested = false;
  bool _jumpConsumed = false;
  bool _jumpedThisFrame = false;
  float _timeSinceJumpRequested = std::numeric_limits<float>::infinity();
  float _timeSinceLastAbleToJump = 0.0f;
  Vector3 _internalVelocityAdd;
  bool _isDead = false;
};

}  // namespace cs
