/*
 * Keeps a body's settings and pending pushes, and bridges them to Bullet. While sim_ exists,
 * velocities live in the Bullet body; without it the stored fields stand in, and poses come from
 * the transform until the body is in the world. Changes to mass, constraints or body type are
 * passed on only while backend_ is set. Force and move calls just record their input for a later
 * step, whereas the velocity and pose setters act at once.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"

namespace cs {

using physics_internal::FromBt;
using physics_internal::ToBt;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (backend_) backend_->Unregister(this);
}

void Rigidbody::OnEnable() {
  Engine::Current().GetSystem<PhysicsWorld>().backend().Register(this);
}

void Rigidbody::OnDisable() {
  if (backend_) backend_->Unregister(this);
}

void Rigidbody::set_mass(float m) {
  // The negated test also catches NaN, so mass_ stays positive and can be divided by.
  if (!(m > 1e-7f)) m = 1e-7f;
  if (m == mass_) return;
  mass_ = m;
  if (backend_) backend_->MassChanged(this);
}

void Rigidbody::set_useGravity(bool on) {
  use_gravity_ = on;
  // A body that fell asleep while floating must wake before gravity can move it; switching gravity
  // off wakes nothing.
  if (on) WakeUp();
}

void Rigidbody::set_isKinematic(bool on) {
  if (on == kinematic_) return;
  kinematic_ = on;
  if (backend_) backend_->BodyChanged(this);
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode m) {
  detection_ = m;
  if (backend_) backend_->BodyFlagsChanged(this);
}

void Rigidbody::set_constraints(int c) {
  constraints_ = c & kFreezeAll;
  if (backend_) backend_->BodyFlagsChanged(this);
}

void Rigidbody::set_freezeRotation(bool on) {
  // Only the three rotation bits (112 together) change: 2 becomes 114 when on and returns to 2
  // when off, so position freezes survive.
  set_constraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

Vector3 Rigidbody::velocity() const {
  return sim_ ? FromBt(sim_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(Vector3 v) {
  if (!sim_) {
    velocity_ = v;
    return;
  }
  // The factor multiplies per axis, so an axis whose factor is 0 takes no speed. Setting a
  // velocity does not wake a Bullet body, hence the activate call.
  sim_->body->setLinearVelocity(ToBt(v) * sim_->body->getLinearFactor());
  if (!sim_->kinematic) sim_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return sim_ ? FromBt(sim_->body->getAngularVelocity()) : angular_velocity_;
}

void Rigidbody::set_angularVelocity(Vector3 w) {
  if (!sim_) {
    angular_velocity_ = w;
    return;
  }
  sim_->body->setAngularVelocity(ToBt(w) * sim_->body->getAngularFactor());
  if (!sim_->kinematic) sim_->body->activate(true);
}

Vector3 Rigidbody::position() const {
  if (!sim_ || !sim_->inWorld) return transform()->position();
  Vector3 p;
  Quaternion q;
  physics_internal::Backend::OriginPose(*sim_, p, q);
  return p;
}

Quaternion Rigidbody::rotation() const {
  if (!sim_ || !sim_->inWorld) return transform()->rotation();
  Vector3 p;
  Quaternion q;
  physics_internal::Backend::OriginPose(*sim_, p, q);
  return q;
}

void Rigidbody::set_position(Vector3 p) {
  Transform* t = transform();
  t->set_position(p);
  if (!sim_ || !sim_->inWorld) return;
  // rotation() gives the simulated pose, so an interpolated transform does not leak into the body.
  // lastPos is then read back from the transform, since a parent's conversion can round it away
  // from p.
  physics_internal::Backend::PlaceBody(*sim_, p, rotation(), true);
  sim_->lastPos = t->position();
  sim_->prevPos = p;
}

void Rigidbody::set_rotation(Quaternion q) {
  Transform* t = transform();
  t->set_rotation(q);
  if (!sim_ || !sim_->inWorld) return;
  physics_internal::Backend::PlaceBody(*sim_, position(), q, true);
  sim_->lastRot = t->rotation();
  sim_->prevRot = q.normalized();
}

Vector3 Rigidbody::centerOfMass() const {
  if (custom_com_) return com_;
  return sim_ ? sim_->com : Vector3{};
}

void Rigidbody::set_centerOfMass(Vector3 c) {
  custom_com_ = true;
  com_ = c;
  if (backend_) backend_->BodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
  custom_com_ = false;
  if (backend_) backend_->BodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (sim_ && sim_->inWorld) return FromBt(sim_->body->getCenterOfMassPosition());
  // The offset is rotated but not scaled, so centerOfMass() is in world-length units along the
  // body's axes.
  return transform()->position() + transform()->rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const {
  if (!sim_ || sim_->kinematic) return Vector3::one() * (mass_ / 6.0f);
  btVector3 inv = sim_->body->getInvInertiaDiagLocal();
  // Bullet stores inverses, where 0 means the axis cannot be turned; that is reported as 0 rather
  // than infinity.
  auto invert = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
  return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

// Each mode has its own sums because mass and step scaling differ and are applied later, so a mass
// change before the step still counts.
void Rigidbody::Accumulate(Vector3 linear, Vector3 angular, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      force_ += linear;
      torque_ += angular;
      break;
    case ForceMode::Acceleration:
      accel_ += linear;
      ang_accel_ += angular;
      break;
    case ForceMode::Impulse:
      impulse_ += linear;
      ang_impulse_ += angular;
      break;
    case ForceMode::VelocityChange:
      dv_ += linear;
      dw_ += angular;
      break;
  }
  // Set even for a zero push. UpdateWheels adds to force_ and torque_ directly and so leaves this
  // flag alone.
  wake_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  Accumulate(force, {}, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  Accumulate(rotation() * force, {}, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  Accumulate({}, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  Accumulate({}, rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  // The arm is measured now, not at the step: 10 N along y, 2 m along x from the centre, adds a
  // torque of 20 about z.
  Accumulate(force, Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius,
                                  float upwardsModifier, ForceMode mode) {
  Vector3 com = worldCenterOfMass();
  Vector3 from = position - Vector3::up() * upwardsModifier;
  Vector3 d = com - from;
  // Fading uses the true distance, while the direction uses the lowered point. With force 100 and
  // radius 10, a centre 4 away gets 60. A radius of zero or less means full force at any distance.
  float dist = (com - position).magnitude();
  if (radius > 0.0f && dist > radius) return;
  float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
  // A centre lying on the lowered point has no direction to normalise, so it is pushed straight
  // up.
  Vector3 dir = d.sqrMagnitude() > 1e-12f ? d.normalized() : Vector3::up();
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
  // Only the latest target is kept, and position() does not change until it is consumed.
  move_pos_ = true;
  move_target_ = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
  move_rot_ = true;
  move_target_rot_ = q.normalized();
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // Spin adds w x r: turning at 2 rad/s about y, a point 3 m along z moves 6 m/s along x faster
  // than the centre.
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
  return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
  if (!sim_ || sim_->kinematic) return;
  sim_->body->setLinearVelocity(btVector3(0, 0, 0));
  sim_->body->setAngularVelocity(btVector3(0, 0, 0));
  // Forced because Bullet's ordinary setter ignores the request on a body whose deactivation is
  // disabled. Pending forces are not cleared.
  sim_->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (sim_ && !sim_->kinematic) sim_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return sim_ && !sim_->kinematic && !sim_->body->isActive();
}

}  // namespace cs
