#pragma once
// Kinematic character motor package: what the motor asks of the object that steers it, and the
// reports it hands over while it simulates a step.
//
// The motor calls its receiver once per fixed step, always in this order:
//   BeforeCharacterUpdate(dt)
//   OnDiscreteCollisionDetected(collider)    for each collider pushed out of (overlap recovery)
//   ProcessHitStabilityReport(...), OnGroundHit(...)    when the ground probe finds something
//   PostGroundingUpdate(dt)                  the grounding status of this step is final
//   UpdateRotation(rotation, dt)             the receiver writes the new rotation
//   UpdateVelocity(velocity, dt)             the receiver writes the new velocity
//   ProcessHitStabilityReport(...), OnMovementHit(...) for each obstacle the move sweeps into
//   AfterCharacterUpdate(dt)
// IsColliderValidForCollisions may be asked at any point of the step, once per candidate.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class Collider;

// How a surface the capsule touched counts for standing on it.
struct HitStabilityReport {
  // The character can stand on this surface (its slope is within the stable angle).
  bool IsStable = false;
  // The surfaces either side of the contact point, sampled with short rays down: the inner one
  // just past the contact, on the obstacle's side (the top of a step or kerb), the outer one just
  // short of it, on the character's side (the floor it comes from). They differ on edges.
  bool FoundInnerNormal = false;
  Vector3 InnerNormal;
  bool FoundOuterNormal = false;
  Vector3 OuterNormal;
  // The contact is an edge between a stable top and a drop or a wall.
  bool LedgeDetected = false;
  // The obstacle is a step low enough to climb, with stable ground on top.
  bool ValidStepDetected = false;
};

// What the ground probe of one step found.
struct CharacterGroundingReport {
  bool FoundAnyGround = false;
  bool IsStableOnGround = false;
  // The probe found stable ground but the motor was told not to stick to it (ForceUnground).
  bool SnappingPrevented = false;
  // Normal of the surface the character stands on (the stable side of an edge when there is one).
  Vector3 GroundNormal = Vector3::up();
  Vector3 InnerGroundNormal = Vector3::up();
  Vector3 OuterGroundNormal = Vector3::up();
  Collider* GroundCollider = nullptr;  // valid for the step that found it
  Vector3 GroundPoint;
};

class ICharacterController {
 public:
  virtual ~ICharacterController() = default;

  virtual void BeforeCharacterUpdate(float deltaTime) = 0;
  virtual void PostGroundingUpdate(float deltaTime) = 0;
  virtual void UpdateRotation(Quaternion& currentRotation, float deltaTime) = 0;
  virtual void UpdateVelocity(Vector3& currentVelocity, float deltaTime) = 0;
  virtual void AfterCharacterUpdate(float deltaTime) = 0;
  // False makes the motor pass through this collider as if it were not there.
  virtual bool IsColliderValidForCollisions(Collider* collider) = 0;
  virtual void OnGroundHit(Collider* hitCollider, Vector3 hitNormal, Vector3 hitPoint,
                           HitStabilityReport& report) = 0;
  virtual void OnMovementHit(Collider* hitCollider, Vector3 hitNormal, Vector3 hitPoint,
                             HitStabilityReport& report) = 0;
  // The receiver may change the report (for example call a surface unstable) before the motor
  // acts on it.
  virtual void ProcessHitStabilityReport(Collider* hitCollider, Vector3 hitNormal, Vector3 hitPoint,
                                         Vector3 atCharacterPosition,
                                         Quaternion atCharacterRotation,
                                         HitStabilityReport& report) = 0;
  virtual void OnDiscreteCollisionDetected(Collider* hitCollider) = 0;
};

}  // namespace cs
