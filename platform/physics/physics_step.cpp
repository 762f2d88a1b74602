// The physics backend's fixed step: integration, the sweep of fast bodies, and the poses written
// back to the transforms (and interpolated between steps).

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_backend_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace cs::physics_internal {
namespace {

// Velocity change per step (m/s, rad/s) below which a push does not count as waking a body:
// a thousandth of the sleeping thresholds.
constexpr float kNegligiblePush = 2e-4f;

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// ------------------------------------------------------------------ the step

void Backend::Step(float dt) {
  SyncTransforms();
  for (BodySim* b : bodies_) {
    if (!b->inWorld || b->wheels.empty()) continue;
    // The wheels add their own forces; whether the game's push wakes the body is judged
    // without them.
    b->gameForce = b->owner->force_;
    b->gameTorque = b->owner->torque_;
    UpdateWheels(*b, dt);
  }
  for (BodySim* b : bodies_)
    if (b->inWorld) Integrate(*b, dt);
  world_->stepSimulation(dt, 0, dt);
  ClampFastBodies();
  WriteBack();
  GatherContacts();
  DispatchContacts();
}

void Backend::Integrate(BodySim& b, float dt) {
  Rigidbody& rb = *b.owner;
  btRigidBody* body = b.body.get();
  auto clear = [&] {
    rb.force_ = rb.torque_ = rb.accel_ = rb.ang_accel_ = Vector3{};
    rb.impulse_ = rb.ang_impulse_ = rb.dv_ = rb.dw_ = Vector3{};
    rb.wake_ = false;
    rb.move_pos_ = rb.move_rot_ = false;
  };
  if (b.kinematic) {
    const btTransform current = body->getWorldTransform();
    body->setInterpolationWorldTransform(current);
    b.movedKinematic = false;
    if (rb.move_pos_ || rb.move_rot_) {
      Vector3 p;
      Quaternion q;
      OriginPose(b, p, q);
      if (rb.move_pos_) p = rb.move_target_;
      if (rb.move_rot_) q = rb.move_target_rot_.normalized();
      // Bullet derives the kinematic velocity from the two transforms.
      body->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * b.com)));
      body->updateInertiaTensor();
      b.movedKinematic = true;
    }
    b.stepVelocity = {};
    clear();
    return;
  }
  bool wake = false;
  if (rb.move_pos_ || rb.move_rot_) {
    Vector3 p;
    Quaternion q;
    OriginPose(b, p, q);
    if (rb.move_pos_) p = rb.move_target_;
    if (rb.move_rot_) q = rb.move_target_rot_;
    PlaceBody(b, p, q, true);
    wake = true;
  }
  float invMass = 1.0f / rb.mass_;
  // What the game's forces, torques and impulses change this step.
  btVector3 spin = body->getInvInertiaTensorWorld() * ToBt(rb.torque_ * dt + rb.ang_impulse_) +
                   ToBt(rb.ang_accel_ * dt + rb.dw_);
  if (rb.wake_ && !wake) {
    // A push too small to change the velocity by a fraction of the sleeping threshold neither
    // wakes a sleeping body nor keeps an awake one from falling asleep: a parked car's downforce,
    // proportional to a speed of almost nothing, must not keep it awake for ever. (A non-finite
    // push wakes the body, to be stopped below.)
    Vector3 force = b.wheels.empty() ? rb.force_ : b.gameForce;
    Vector3 torque = b.wheels.empty() ? rb.torque_ : b.gameTorque;
    Vector3 push = (force * invMass + rb.accel_) * dt + rb.impulse_ * invMass + rb.dv_;
    btVector3 turn = body->getInvInertiaTensorWorld() * ToBt(torque * dt + rb.ang_impulse_) +
                     ToBt(rb.ang_accel_ * dt + rb.dw_);
    constexpr float kLimit = kNegligiblePush * kNegligiblePush;
    wake = !(push.sqrMagnitude() <= kLimit) || !(turn.length2() <= kLimit);
  }
  if (wake) body->activate(true);
  OriginPose(b, b.prevPos, b.prevRot);
  b.wasActive = body->isActive();
  if (!b.wasActive) {
    b.stepVelocity = {};
    clear();
    return;
  }
  Vector3 g = rb.use_gravity_ ? Physics::gravity : Vector3{};
  Vector3 v = FromBt(body->getLinearVelocity());
  v += (rb.force_ * invMass + rb.accel_ + g) * dt + rb.impulse_ * invMass + rb.dv_;
  btVector3 w = body->getAngularVelocity() + spin;
  v *= 1.0f / (1.0f + rb.drag_ * dt);
  w *= 1.0f / (1.0f + rb.angular_drag_ * dt);
  btVector3 lv = ToBt(v) * body->getLinearFactor();
  w *= body->getAngularFactor();
  if (!std::isfinite(lv.length2()) || !std::isfinite(w.length2())) {
    Log::Warning("rigid body '" + rb.name() +
                 "' was given a non-finite force or velocity; it is stopped");
    lv.setZero();
    w.setZero();
  }
  float wl = w.length();
  if (wl > rb.max_angular_velocity_ && wl > 0.0f) w *= rb.max_angular_velocity_ / wl;
  body->setLinearVelocity(lv);
  body->setAngularVelocity(w);
  b.stepVelocity = FromBt(lv);
  clear();
}

namespace {
// The first solid thing in the way of a body's swept sphere, ignoring the body itself, triggers,
// layers it does not collide with and surfaces it is moving away from.
class FirstObstacle final : public btCollisionWorld::ConvexResultCallback {
 public:
  FirstObstacle(const BodySim& self, btVector3 motion) : self_(self), motion_(motion) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!t) return false;
    if (t->body) return t->body != &self_ && LayersCollide(self_.layerBits, t->body->layerBits);
    if (t->collider)
      return !t->collider->trigger && t->collider->role == Role::Static &&
             LayersCollide(self_.layerBits, 1u << t->collider->layer);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion_) >= 0.0f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      hit = true;
    }
    return m_closestHitFraction;
  }
  bool hit = false;

 private:
  const BodySim& self_;
  btVector3 motion_;
};
}  // namespace

// Bullet only sweeps convex bodies; ours are compounds, so fast bodies in a continuous mode are
// swept here: a body that passed through something during the step is put back where its swept
// sphere first touched it, and the next step's contacts stop it there.
void Backend::ClampFastBodies() {
  for (BodySim* b : bodies_) {
    if (!b->inWorld || b->kinematic || !b->wasActive || b->parts.empty()) continue;
    if (b->owner->detection_ == CollisionDetectionMode::Discrete) continue;
    btRigidBody* body = b->body.get();
    float threshold = body->getCcdMotionThreshold();
    float radius = body->getCcdSweptSphereRadius();
    if (threshold <= 0.0f || radius <= 0.0f) continue;
    btVector3 from = ToBt(b->prevPos + b->prevRot * b->com);
    btTransform now = body->getWorldTransform();
    btVector3 motion = now.getOrigin() - from;
    if (motion.length2() < threshold * threshold) continue;
    btSphereShape sphere(radius);
    FirstObstacle cb(*b, motion);
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), now.getOrigin()), cb, 0.0f);
    if (!cb.hit) continue;
    now.setOrigin(from + motion * cb.m_closestHitFraction);
    body->setWorldTransform(now);
    body->setInterpolationWorldTransform(now);
  }
}

void Backend::WriteBack() {
  order_.clear();
  for (BodySim* b : bodies_) {
    if (!b->inWorld) continue;
    bool moved = b->kinematic ? b->movedKinematic : b->wasActive;
    b->movedKinematic = false;
    if (!moved) continue;
    order_.emplace_back(Depth(b->owner->transform()), b);
  }
  InsertionSort(order_, [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, b] : order_) {
    Vector3 p;
    Quaternion q;
    OriginPose(*b, p, q);
    Transform* t = b->owner->transform();
    t->set_position(p);
    t->set_rotation(q);
    b->lastPos = t->position();
    b->lastRot = t->rotation();
    PlaceFollowers(*b);
  }
}

void Backend::ApplyInterpolation() {
  if (!Engine::HasCurrent()) return;
  order_.clear();
  for (BodySim* b : bodies_)
    if (b->inWorld && !b->kinematic && b->owner->interpolation_ != RigidbodyInterpolation::None)
      order_.emplace_back(Depth(b->owner->transform()), b);
  if (order_.empty()) return;
  InsertionSort(order_, [](const auto& x, const auto& y) { return x.first < y.first; });
  const TimeState& time = Engine::Current().time();
  float fixed = time.fixedDeltaTime > 0.0f ? time.fixedDeltaTime : 0.02f;
  float ahead = static_cast<float>(time.time - time.fixedTime);
  float alpha = Mathf::Clamp01(ahead / fixed);
  for (auto& [depth, b] : order_) {
    Transform* t = b->owner->transform();
    // Game code moved it since the last step or frame: that is a teleport for the next step to
    // take, not a pose to draw over.
    if (!Same(t->position(), b->lastPos) || !Same(t->rotation(), b->lastRot)) continue;
    Vector3 p;
    Quaternion q;
    OriginPose(*b, p, q);
    if (b->owner->interpolation_ == RigidbodyInterpolation::Interpolate) {
      p = Vector3::Lerp(b->prevPos, p, alpha);
      q = Quaternion::Slerp(b->prevRot, q, alpha);
    } else {
      p += FromBt(b->body->getLinearVelocity()) * (alpha * fixed);
    }
    t->set_position(p);
    t->set_rotation(q);
    b->lastPos = t->position();
    b->lastRot = t->rotation();
  }
}

void Backend::SceneUnloading(Scene& scene) {
  unloading_ = &scene;
  auto inScene = [&](const Collider* c) {
    return c && c->gameObject() && c->gameObject()->scene() == &scene;
  };
  // The scene's contacts end without callbacks; its objects are about to go.
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    ContactPair* p = pairs_[r].get();
    if (inScene(p->rawA) || inScene(p->rawB)) {
      UnindexPair(p);
      continue;
    }
    pairs_[w++] = std::move(pairs_[r]);
  }
  pairs_.resize(w);
  std::vector<Rigidbody*> bodies;
  for (BodySim* b : bodies_)
    if (b->owner->gameObject()->scene() == &scene) bodies.push_back(b->owner);
  for (Rigidbody* rb : bodies) Unregister(rb);
  std::vector<Collider*> colliders;
  for (ColliderSim* c : colliders_)
    if (inScene(c->owner)) colliders.push_back(c->owner);
  for (Collider* c : colliders) Unregister(c);
}

void Backend::SceneLoaded() {
  unloading_ = nullptr;
}

}  // namespace cs::physics_internal
