// Wheel suspension and tyre forces.
//
// Each wheel casts its suspension ray; a grounded wheel then pushes its body with
//   spring:  share of the weight + spring * (compression - rest) + damper * compression speed
//   tyre:    motor torque / radius forward; brake (and a little rolling resistance) against the
//            rolling direction; sideways grip that cancels the contact's sideways sliding.
// Grip is capped by the friction curves' peak times the load (a sliding tyre keeps the
// asymptote's share), and the combined force by a friction circle. The corrective forces are
// sized from the body's effective mass at the contact, shared among the grounded wheels, so they
// never overshoot whatever the body's mass, inertia or wheel layout; spring and damper are capped
// the same way. That keeps light bodies on stiff wheels stable at the fixed step.

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace cs::physics_internal {
namespace {

constexpr float kRollingResistance = 0.015f;
// A sleeping body's wheel transforms can differ from step to step in the last bits (they are
// drawn interpolated); a ray within a micrometre of the last one counts as the same ray.
constexpr float kSameRay = 1e-12f;

float EffectiveMass(const btRigidBody* body, const btVector3& arm, Vector3 dir) {
  btVector3 d = ToBt(dir);
  btVector3 rxd = arm.cross(d);
  float inv = body->getInvMass() + rxd.dot(body->getInvInertiaTensorWorld() * rxd);
  return inv > 1e-12f ? 1.0f / inv : 0.0f;
}

int WheelLayer(const WheelCollider* w) {
  int l = w->gameObject()->layer();
  return l < 0 || l > 31 ? 0 : l;
}

}  // namespace

void Backend::UpdateWheels(BodySim& b, float dt) {
  Rigidbody& rb = *b.owner;
  btRigidBody* body = b.body.get();
  bool driven = false;
  for (WheelCollider* w : b.wheels)
    if (w->motor_torque_ != 0.0f) driven = true;
  if (driven && !b.kinematic) body->activate(true);
  // A sleeping or kinematic body only has its wheels placed; nothing pushes it.
  bool push = !b.kinematic && body->isActive();

  // A sleeping body does not move, so its wheels' rays are the same as last step: unless the
  // world's colliders changed since, the wheels keep what they hit. Anything that touches the
  // body wakes it, and an awake body casts every step.
  const bool resting = !b.kinematic && !body->isActive();

  float g = Physics::gravity.magnitude();
  Vector3 gdir = g > 0.0f ? Physics::gravity / g : Vector3::down();
  int grounded = 0;
  for (WheelCollider* w : b.wheels) {
    Transform* t = w->transform();
    Vector3 up = t->up();
    Vector3 mount = t->TransformPoint(w->center_);
    float reach = w->suspension_distance_ + w->radius_;
    QueryFilter f;
    f.layerMask = static_cast<int>(LayerCollisionMask(WheelLayer(w)));
    f.hitTriggers = false;
    f.ignoreBody = &rb;
    ColliderSim* cast = w->sim_.get();
    if (resting && cast && cast->castValid && cast->castLayout == layout_ &&
        cast->castMask == f.layerMask && cast->castReach == reach &&
        (mount - cast->castFrom).sqrMagnitude() < kSameRay &&
        (up - cast->castDir).sqrMagnitude() < kSameRay) {
      ++wheel_casts_kept_;
      if (w->grounded_) ++grounded;
      continue;
    }
    ++wheel_casts_;
    RaycastHit hit;
    w->grounded_ = Raycast(mount, -up, reach, f, &hit);
    if (cast) {
      // The cast may have synchronised the structure; what it saw is the layout now.
      cast->castValid = true;
      cast->castLayout = layout_;
      cast->castMask = f.layerMask;
      cast->castReach = reach;
      cast->castFrom = mount;
      cast->castDir = up;
    }
    if (w->grounded_) {
      ++grounded;
      w->suspension_length_ =
          Mathf::Clamp(hit.distance - w->radius_, 0.0f, w->suspension_distance_);
      w->hit_.collider = hit.collider;
      w->hit_.point = hit.point;
      w->hit_.normal = hit.normal;
    } else {
      w->suspension_length_ = w->suspension_distance_;
      w->hit_ = WheelHit{};
    }
  }

  float share = b.wheels.empty() ? 0.0f : rb.mass_ / static_cast<float>(b.wheels.size());
  btVector3 com = body->getCenterOfMassPosition();
  for (WheelCollider* w : b.wheels) {
    w->sprung_mass_ = share;
    float r = w->radius_;
    if (!w->grounded_ || !push) {
      // A free wheel spins up under the motor and slows under the brake and its own damping.
      float inertia = 0.5f * w->mass_ * r * r;
      float omega = w->angular_velocity_;
      if (!w->grounded_) {
        omega += w->motor_torque_ / inertia * dt;
        float brake = std::min(w->brake_torque_ / inertia * dt, std::fabs(omega));
        omega -= Mathf::Sign(omega) * brake;
        omega *= 1.0f / (1.0f + w->damping_rate_ * dt);
      }
      w->angular_velocity_ = omega;
      w->rpm_ = omega * 60.0f / (2.0f * Mathf::PI);
      w->spin_degrees_ = Mathf::Repeat(w->spin_degrees_ + omega * dt * Mathf::Rad2Deg, 360.0f);
      continue;
    }
    Transform* t = w->transform();
    Vector3 up = t->up();
    Vector3 point = w->hit_.point;
    Vector3 n = w->hit_.normal;
    Rigidbody* ground = w->hit_.collider ? w->hit_.collider->attachedRigidbody() : nullptr;
    Vector3 rel = rb.GetPointVelocity(point);
    if (ground) rel -= ground->GetPointVelocity(point);

    // Suspension.
    float travel = w->suspension_distance_;
    float compression = travel - w->suspension_length_;
    float rest = travel * (1.0f - Mathf::Clamp01(w->spring_.targetPosition));
    float speed = -Vector3::Dot(rel, up);
    btVector3 arm = ToBt(point) - com;
    float share_of_contacts = 1.0f / static_cast<float>(std::max(grounded, 1));
    float mz = EffectiveMass(body, arm, up) * share_of_contacts;
    float k = std::min(std::max(w->spring_.spring, 0.0f), 0.5f * mz / (dt * dt));
    float c = std::min(std::max(w->spring_.damper, 0.0f), 0.5f * mz / dt);
    float load = share * g * std::max(0.0f, -Vector3::Dot(up, gdir));
    float fz = std::max(0.0f, load + k * (compression - rest) + c * speed);

    // Tyre.
    Quaternion steer = Quaternion::AngleAxis(w->steer_angle_, up);
    Vector3 fwd = Vector3::ProjectOnPlane(steer * t->forward(), n).normalized();
    Vector3 side = Vector3::ProjectOnPlane(steer * t->right(), n).normalized();
    float vl = Vector3::Dot(rel, fwd);
    float vs = Vector3::Dot(rel, side);
    float ml = EffectiveMass(body, arm, fwd) * share_of_contacts;
    float ms = EffectiveMass(body, arm, side) * share_of_contacts;

    WheelFrictionCurve ff = w->forward_friction_, sf = w->sideways_friction_;
    float muF = std::max(0.0f, ff.extremumValue * ff.stiffness);
    float muS = std::max(0.0f, sf.extremumValue * sf.stiffness);
    float drive = w->motor_torque_ / r;
    float resist = w->brake_torque_ / r + kRollingResistance * fz;
    float stop = std::fabs(vl) * ml / dt;
    float flong = drive - Mathf::Sign(vl) * std::min(resist, stop);
    flong = Mathf::Clamp(flong, -muF * fz, muF * fz);
    float flat = -vs * ms / dt;
    if (std::fabs(flat) > muS * fz)
      flat = -Mathf::Sign(vs) * std::max(0.0f, sf.asymptoteValue * sf.stiffness) * fz;
    float limit = std::max(muF, muS) * fz;
    float total = std::sqrt(flong * flong + flat * flat);
    if (total > limit && total > 0.0f) {
      flong *= limit / total;
      flat *= limit / total;
    }

    Vector3 suspension = up * fz;
    Vector3 tyre = fwd * flong + side * flat;
    Vector3 at = point + up * w->force_app_point_distance_;
    auto push_at = [](Rigidbody& target, Vector3 force, Vector3 position) {
      Vector3 arm = position - target.worldCenterOfMass();
      target.force_ += force;
      target.torque_ += Vector3::Cross(arm, force);
    };
    push_at(rb, suspension, point);
    push_at(rb, tyre, at);
    if (ground && !ground->isKinematic()) {
      ground->AddForceAtPosition(-suspension, point);
      ground->AddForceAtPosition(-tyre, at);
    }

    w->angular_velocity_ = vl / r;
    w->rpm_ = w->angular_velocity_ * 60.0f / (2.0f * Mathf::PI);
    w->spin_degrees_ =
        Mathf::Repeat(w->spin_degrees_ + w->angular_velocity_ * dt * Mathf::Rad2Deg, 360.0f);
    w->hit_.force = fz;
    w->hit_.forwardDir = fwd;
    w->hit_.sidewaysDir = side;
    float grip = muF * fz;
    w->hit_.forwardSlip = grip > 0.0f ? Mathf::Clamp(flong / grip, -1.0f, 1.0f) : 0.0f;
    w->hit_.sidewaysSlip = vs / std::max(std::fabs(vl), 1.0f);
  }
}

}  // namespace cs::physics_internal
