#pragma once
// A body simulated by the physics world. Its colliders are the solid colliders on its own
// object and on child objects without a body of their own (a compound). After each fixed step
// the transform takes the simulated pose; moving the transform from game code teleports the
// body at the next step (velocity is kept).
//
// Forces accumulate until the next fixed step, then: v += (F/m + g) dt + J/m, then drag:
// v *= 1 / (1 + drag dt) (angular velocity likewise with angularDrag). A kinematic body is moved
// only by its transform or by MovePosition/MoveRotation, and pushes dynamic bodies it meets.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

namespace physics_internal {
class Backend;
struct BodySim;
}  // namespace physics_internal

enum class ForceMode {
  Force,           // N, scaled by the step and the mass
  Acceleration,    // m/s^2, scaled by the step only
  Impulse,         // N s, scaled by the mass only
  VelocityChange,  // m/s, applied as it is
};

enum class RigidbodyInterpolation {
  None,
  // The transform shows the pose between the last two steps, so motion looks smooth at any frame
  // rate; `position()` is always the simulated pose.
  Interpolate,
  // The transform shows the last pose moved on by the velocity.
  Extrapolate,
};

enum class CollisionDetectionMode {
  Discrete,
  // Fast bodies sweep their motion against scenery so they do not tunnel through thin walls.
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative,
};

// Bits for Rigidbody::constraints (world axes).
enum RigidbodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Behaviour {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void set_mass(float m);
  float drag() const { return drag_; }
  void set_drag(float d) { drag_ = d < 0.0f ? 0.0f : d; }
  float angularDrag() const { return angular_drag_; }
  void set_angularDrag(float d) { angular_drag_ = d < 0.0f ? 0.0f : d; }
  bool useGravity() const { return use_gravity_; }
  void set_useGravity(bool on);
  bool isKinematic() const { return kinematic_; }
  void set_isKinematic(bool on);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void set_interpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void set_collisionDetectionMode(CollisionDetectionMode m);
  int constraints() const { return constraints_; }
  void set_constraints(int c);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void set_freezeRotation(bool on);
  // Angular speed limit in rad/s.
  float maxAngularVelocity() const { return max_angular_velocity_; }
  void set_maxAngularVelocity(float w) { max_angular_velocity_ = w < 0.0f ? 0.0f : w; }

  // World-space velocity of the centre of mass (m/s) and angular velocity (rad/s).
  Vector3 velocity() const;
  void set_velocity(Vector3 v);
  Vector3 angularVelocity() const;
  void set_angularVelocity(Vector3 w);

  // The simulated pose of the body's object (not the interpolated transform).
  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);

  // In the body's local space. Worked out from the colliders unless set.
  Vector3 centerOfMass() const;
  void set_centerOfMass(Vector3 c);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Diagonal of the inertia tensor in the body's frame (kg m^2).
  Vector3 inertiaTensor() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) {
    AddForce({x, y, z}, mode);
  }
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // A push away from `position` that fades linearly to nothing at `radius`; `upwardsModifier`
  // moves the apparent centre of the blast down so objects are thrown upwards.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Kinematic bodies move there during the next step, pushing what is in the way; a dynamic body
  // is placed there at the next step.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  // Velocity of a point fixed to the body, in world space.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class physics_internal::Backend;
  void Accumulate(Vector3 linear, Vector3 angular, ForceMode mode);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  int constraints_ = kConstraintsNone;
  float max_angular_velocity_ = 7.0f;
  bool custom_com_ = false;
  Vector3 com_;

  // Pending until the next step: forces (N, N m), accelerations, impulses, velocity changes.
  Vector3 force_, torque_, accel_, ang_accel_, impulse_, ang_impulse_, dv_, dw_;
  bool wake_ = false;
  bool move_pos_ = false, move_rot_ = false;
  Vector3 move_target_;
  Quaternion move_target_rot_;
  // Kept while the body is not simulated.
  Vector3 velocity_, angular_velocity_;

  physics_internal::Backend* backend_ = nullptr;
  std::unique_ptr<physics_internal::BodySim> sim_;
};

}  // namespace cs
