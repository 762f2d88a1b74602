#pragma once
// Kinematic character motor package: moves an upright capsule through the physics world by
// sweeps instead of forces. Each fixed step it pushes the capsule out of anything it overlaps,
// probes the ground under it (any ground, stable ground within `MaxStableSlopeAngle`, the ground
// normal, steps and edges), asks its receiver (ICharacterController) for the new rotation and
// velocity, and then sweeps the capsule along that velocity, sliding along what it meets and
// climbing steps up to `MaxStepHeight`. The order of the receiver's callbacks is listed in
// character_controller.h.
//
// The object's position is the bottom of the capsule (the feet). The motor owns a CapsuleCollider
// and a kinematic Rigidbody on its object (added in Awake when missing), so other bodies and
// trigger volumes meet the character where it is. Moving the transform from outside (placing a
// spawned character) is taken as a teleport at the next step.
//
// While standing on stable ground the motor keeps the capsule on it: it snaps down to ground
// found within `MaxStepHeight` (stairs and kerbs going down), until ForceUnground says otherwise
// (a jump). Velocity blocked by a wall is taken out of `BaseVelocity`, so the receiver sees the
// speed the character really has.
//
// A character that stands still on stable ground, with nothing moving it, rests: it looks at
// what it overlaps and stands on only every few steps, as both come out as before while
// nothing moves. Any move, from outside or its own, ends the rest.
//
// Callbacks: Awake finds or adds the capsule and the body; FixedUpdate runs Simulate(fixed step).

#include <array>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/packages/character_motor/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"

namespace cs {

class CapsuleCollider;
class Rigidbody;

class KinematicCharacterMotor : public Behaviour {
 public:
  // --- capsule (local to the object; the object's position is the feet) ---
  float CapsuleRadius = 0.5f;
  float CapsuleHeight = 2.0f;
  float CapsuleYOffset = 1.0f;
  // Applies new dimensions to the capsule collider (height at least twice the radius).
  void SetCapsuleDimensions(float radius, float height, float yOffset);
  CapsuleCollider* Capsule() const { return capsule_.get(); }

  // --- ground ---
  // Surfaces up to this angle from the character's up axis can be stood on.
  float MaxStableSlopeAngle = 60.0f;
  // Layers that can be stood on at all; others are walls whatever their slope.
  int StableGroundLayers = Physics::AllLayers;
  // Extra reach of the ground probe while in the air.
  float GroundDetectionExtraDistance = 0.0f;
  // Steps (kerbs, stairs) up to this height are climbed while walking on stable ground, and the
  // character stays on the ground when it goes down by as much.
  bool StepHandling = true;
  float MaxStepHeight = 0.5f;
  // How far onto a step the motor looks for stable ground before it calls it a step.
  float MinRequiredStepDepth = 0.1f;

  // --- movement ---
  int CollidableLayers = Physics::DefaultRaycastLayers;
  int MaxMovementIterations = 5;
  int MaxDecollisionIterations = 2;
  // Gap kept between the capsule and what it rests on or slides along.
  static constexpr float kCollisionOffset = 0.01f;

  // --- the receiver ---
  // Receives the callbacks; held as a handle on the object that implements it (which must be a
  // scene Object, usually a behaviour on the same object).
  void SetCharacterController(ICharacterController* receiver);
  ICharacterController* CharacterController() const;

  // --- state ---
  CharacterGroundingReport GroundingStatus;
  CharacterGroundingReport LastGroundingStatus;
  // The velocity the receiver sets each step (units/s).
  Vector3 BaseVelocity;
  // Where the capsule is in the simulation (the transform follows at the end of each step).
  Vector3 TransientPosition;
  Quaternion TransientRotation;
  Vector3 CharacterUp = Vector3::up();
  Vector3 CharacterForward = Vector3::forward();
  Vector3 CharacterRight = Vector3::right();

  // --- operations ---
  // Teleports: the next step starts here.
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  // Stops the ground probe and the snapping for `time` seconds, so the character can leave the
  // ground (a jump).
  void ForceUnground(float time = 0.1f);
  bool MustUnground() const { return must_unground_ || must_unground_time_ > 0.0f; }
  // `direction` re-projected along a surface with `surfaceNormal`, keeping its heading about the
  // character's up axis; unit length, or zero for a direction along the up axis.
  Vector3 GetDirectionTangentToSurface(Vector3 direction, Vector3 surfaceNormal) const;
  bool IsStableOnNormal(Vector3 normal) const;

  // One step of `deltaTime` seconds. FixedUpdate calls it with the fixed step.
  void Simulate(float deltaTime);

  void Awake() override;
  void FixedUpdate() override;

 private:
  static constexpr int kMaxHits = 16;
  // Quiet steps (stable ground, no move from outside or its own) before a character rests, and
  // how often a resting one looks at its overlaps and its ground: more seldom far (beyond
  // kFarDistance) from the main camera.
  static constexpr int kRestAfterSteps = 2;
  static constexpr int kRestLookSteps = 4;
  static constexpr int kFarRestLookSteps = 16;
  static constexpr float kFarDistance = 60.0f;

  void AdoptOutsideMoves();
  void UpdateAxes();
  void CapsuleEnds(Vector3 position, Quaternion rotation, Vector3& bottom, Vector3& top) const;
  bool IsOwnCollider(const Collider* c) const;
  bool IsValid(Collider* c);
  // The nearest valid hit of the capsule swept from `position`, ignoring what it overlaps there.
  bool Sweep(Vector3 position, Quaternion rotation, Vector3 direction, float distance,
             RaycastHit& closest);
  void ResolveOverlaps();
  void ProbeGround(float deltaTime);
  void EvaluateHitStability(Collider* collider, Vector3 normal, Vector3 point, Vector3 position,
                            Quaternion rotation, HitStabilityReport& report);
  bool SampleSurface(Vector3 from, float length, Collider* expected, Vector3& normal);
  bool TryStepUp(Vector3& position, Vector3 horizontalDirection, float horizontalDistance,
                 HitStabilityReport& report);
  void Move(Vector3 displacement);
  Vector3 ProjectAgainst(Vector3 v, Vector3 normal, bool stableHit, bool grounded) const;

  Ref<CapsuleCollider> capsule_;
  Ref<Rigidbody> body_;
  ICharacterController* receiver_ = nullptr;
  Ref<Object> receiver_life_;
  bool must_unground_ = false;
  float must_unground_time_ = 0.0f;
  bool placed_ = false;
  int quiet_steps_ = 0;
  std::array<RaycastHit, kMaxHits> hits_{};
  std::array<Collider*, kMaxHits> overlaps_{};
};

}  // namespace cs
