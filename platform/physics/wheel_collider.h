#pragma once
// A wheel of a vehicle: a suspension ray cast each fixed step from the wheel's mount point
// (`center` in its transform) along the transform's down axis, `suspensionDistance + radius`
// long. On the ground the spring and damper push the attached Rigidbody up at the contact, and
// tyre forces act there: motor torque drives, brake torque stops, and sideways grip makes a
// steered wheel turn the vehicle. Forces go to the attached body (the nearest Rigidbody above
// the wheel); a wheel without one does nothing. The wheel has no shape of its own: queries and
// other colliders do not see it.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace cs {

// Tyre grip as a function of slip. `extremumValue` is the peak grip (times the load), reached at
// `extremumSlip`; past `asymptoteSlip` a sliding tyre keeps `asymptoteValue`. `stiffness` scales
// both.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
};

// Suspension: spring (N/m) and damper (N s/m) around the rest position `targetPosition` along the
// travel (0 = fully compressed, 1 = fully extended). The spring also carries the wheel's share of
// the body's weight, so the body rests at the target whatever the stiffness.
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

struct WheelHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0.0f;  // suspension force (N)
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
};

class WheelCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void set_center(Vector3 c) { center_ = c; }
  float radius() const { return radius_; }
  void set_radius(float r) { radius_ = r > 0.001f ? r : 0.001f; }
  float suspensionDistance() const { return suspension_distance_; }
  void set_suspensionDistance(float d) { suspension_distance_ = d < 0.0f ? 0.0f : d; }
  JointSpring suspensionSpring() const { return spring_; }
  void set_suspensionSpring(JointSpring s) { spring_ = s; }
  // Height above the contact where the tyre forces act; raising it towards the centre of mass
  // makes the body roll less in turns.
  float forceAppPointDistance() const { return force_app_point_distance_; }
  void set_forceAppPointDistance(float d) { force_app_point_distance_ = d; }
  float mass() const { return mass_; }
  void set_mass(float m) { mass_ = m > 0.001f ? m : 0.001f; }
  float wheelDampingRate() const { return damping_rate_; }
  void set_wheelDampingRate(float r) { damping_rate_ = r < 0.0f ? 0.0f : r; }
  WheelFrictionCurve forwardFriction() const { return forward_friction_; }
  void set_forwardFriction(WheelFrictionCurve c) { forward_friction_ = c; }
  WheelFrictionCurve sidewaysFriction() const { return sideways_friction_; }
  void set_sidewaysFriction(WheelFrictionCurve c) { sideways_friction_ = c; }

  // N m; negative motor torque drives backwards. Brake torque is never negative.
  float motorTorque() const { return motor_torque_; }
  void set_motorTorque(float t) { motor_torque_ = t; }
  float brakeTorque() const { return brake_torque_; }
  void set_brakeTorque(float t) { brake_torque_ = t < 0.0f ? 0.0f : t; }
  // Degrees about the wheel's up axis; positive turns right.
  float steerAngle() const { return steer_angle_; }
  void set_steerAngle(float a) { steer_angle_ = a; }

  // Results of the last fixed step.
  bool isGrounded() const { return grounded_; }
  float rpm() const { return rpm_; }
  // The share of the body's mass this wheel carries.
  float sprungMass() const { return sprung_mass_; }
  bool GetGroundHit(WheelHit& hit) const;
  // Where to draw the wheel: its centre on the suspension and its rotation with steering and spin.
  void GetWorldPose(Vector3& pos, Quaternion& rot) const;

 private:
  friend class physics_internal::Backend;

  Vector3 center_;
  float radius_ = 0.5f;
  float suspension_distance_ = 0.3f;
  JointSpring spring_;
  float force_app_point_distance_ = 0.0f;
  float mass_ = 20.0f;
  float damping_rate_ = 0.25f;
  WheelFrictionCurve forward_friction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sideways_friction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motor_torque_ = 0.0f;
  float brake_torque_ = 0.0f;
  float steer_angle_ = 0.0f;

  bool grounded_ = false;
  float rpm_ = 0.0f;
  float angular_velocity_ = 0.0f;  // rad/s about the axle
  float spin_degrees_ = 0.0f;
  float sprung_mass_ = 0.0f;
  float suspension_length_ = -1.0f;  // mount to wheel centre; < 0 until the first step
  WheelHit hit_;
};

}  // namespace cs
