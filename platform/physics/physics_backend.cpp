// The physics backend's set-up and the components' registration; the placement of bodies, the
// step and the contacts live in physics_bodies.cpp, physics_step.cpp and physics_contacts.cpp.

#include "platform/physics/physics_backend.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/bullet_block_pool.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_backend_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace cs::physics_internal {
namespace {

// Bullet refits the box of every awake object each step. The colliders that ride on a body
// without being part of it (triggers, mostly) are plain kinematic objects kept awake so they
// meet sleeping bodies; the backend refits them itself whenever their body moves, so the step
// leaves them alone and a parked car's trigger costs nothing.
class World final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!o->isActive()) continue;
      if (o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isKinematicObject())
        continue;
      updateSingleAabb(o);
    }
  }
};

// Only pairs that can produce a contact or a trigger event reach the narrow phase: one side must
// have a body, solid pairs need a dynamic body, and the layer matrix must allow them.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!t0 || !t1) return false;
    Info a = InfoOf(*t0), b = InfoOf(*t1);
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    return LayersCollide(a.layers, b.layers);
  }

 private:
  struct Info {
    const Rigidbody* body = nullptr;
    bool dynamic = false;
    bool trigger = false;
    uint32_t layers = 0;
  };
  static Info InfoOf(const ObjectTag& t) {
    Info i;
    if (t.body) {
      i.body = t.body->owner;
      i.dynamic = !t.body->kinematic;
      i.layers = t.body->layerBits;
    } else if (t.collider) {
      i.body = t.collider->body;
      const BodySim* bs = Backend::SimOf(i.body);
      i.dynamic = bs && !bs->kinematic;
      i.trigger = t.collider->trigger;
      i.layers = 1u << t.collider->layer;
    }
    return i;
  }
};

}  // namespace

// ------------------------------------------------------------------ set-up

Backend::Backend() {
  // Pairs that meet and part allocate small arrays in Bullet; the pool keeps them for reuse.
  BulletBlockPool::Install();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<World>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  // Gravity and drag are applied by the service itself (see Integrate).
  world_->setGravity(btVector3(0, 0, 0));
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->getSolverInfo().m_numIterations = 10;
  query_object_.setUserPointer(nullptr);
}

Backend::~Backend() {
  for (auto& j : joints_) {
    DropJoint(*j);
    j->owner->backend_ = nullptr;
  }
  joints_.clear();
  pairs_.clear();
  index_.clear();
  graveyard_.clear();
  for (BodySim* b : bodies_)
    if (b->inWorld) world_->removeRigidBody(b->body.get());
  for (ColliderSim* c : colliders_)
    if (c->inWorld) world_->removeCollisionObject(c->object.get());
  // The components keep their settings; their simulation records go with the world.
  std::vector<ColliderSim*> cs = colliders_;
  std::vector<BodySim*> bs = bodies_;
  colliders_.clear();
  bodies_.clear();
  for (ColliderSim* c : cs) {
    Collider* owner = c->owner;
    owner->backend_ = nullptr;
    owner->sim_.reset();
  }
  for (BodySim* b : bs) {
    Rigidbody* owner = b->owner;
    owner->velocity_ = FromBt(b->body->getLinearVelocity());
    owner->angular_velocity_ = FromBt(b->body->getAngularVelocity());
    owner->backend_ = nullptr;
    owner->sim_.reset();
  }
}

// ------------------------------------------------------------------ registration

const BodySim* Backend::SimOf(const Rigidbody* rb) {
  return rb ? rb->sim_.get() : nullptr;
}

void Backend::Register(Rigidbody* rb) {
  if (rb->sim_) return;
  auto sim = std::make_unique<BodySim>();
  BodySim& b = *sim;
  b.owner = rb;
  b.serial = next_serial_++;
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb->kinematic_ ? 0.0f : rb->mass_, nullptr,
                                                b.compound.get(), btVector3(1, 1, 1));
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setLinearVelocity(ToBt(rb->velocity_));
  b.body->setAngularVelocity(ToBt(rb->angular_velocity_));
  b.tag.body = &b;
  b.body->setUserPointer(&b.tag);
  b.kinematic = rb->kinematic_;
  rb->sim_ = std::move(sim);
  rb->backend_ = this;
  bodies_.push_back(&b);
  // Colliders below the new body now belong to it.
  Transform* t = rb->transform();
  for (ColliderSim* c : colliders_)
    if (c->owner->transform()->IsChildOf(t)) c->dirty = true;
  structure_dirty_ = true;
}

void Backend::Unregister(Rigidbody* rb) {
  if (!rb->sim_ || rb->backend_ != this) return;
  BodySim& b = *rb->sim_;
  if (b.leaving) return;
  b.leaving = true;
  std::vector<Ref<Collider>> members;
  for (ColliderSim* c : b.parts) members.emplace_back(c->owner);
  for (ColliderSim* c : b.followers) members.emplace_back(c->owner);
  for (auto& m : members)
    if (Collider* c = m.get()) EndPairsOf(c, !Quiet(c));
  if (!rb->sim_) return;
  rb->velocity_ = FromBt(b.body->getLinearVelocity());
  rb->angular_velocity_ = FromBt(b.body->getAngularVelocity());
  DropJointsOf(&b);
  if (b.inWorld) world_->removeRigidBody(b.body.get());
  b.inWorld = false;
  for (ColliderSim* c : b.parts) {
    c->role = Role::Unresolved;
    c->body = nullptr;
    c->dirty = true;
  }
  for (ColliderSim* c : b.followers) {
    RemoveOwnObject(*c);
    c->role = Role::Unresolved;
    c->body = nullptr;
    c->dirty = true;
  }
  for (WheelCollider* w : b.wheels) {
    if (ColliderSim* c = w->sim_.get()) {
      c->role = Role::Unresolved;
      c->body = nullptr;
      c->dirty = true;
    }
    w->grounded_ = false;
  }
  structure_dirty_ = true;
  std::erase(bodies_, &b);
  rb->sim_.reset();
  rb->backend_ = nullptr;
}

void Backend::Register(Collider* c) {
  if (c->sim_) return;
  auto sim = std::make_unique<ColliderSim>();
  sim->owner = c;
  sim->serial = next_serial_++;
  sim->tag.collider = sim.get();
  colliders_.push_back(sim.get());
  c->sim_ = std::move(sim);
  c->backend_ = this;
  structure_dirty_ = true;
}

void Backend::Unregister(Collider* c) {
  if (!c->sim_ || c->backend_ != this) return;
  EndPairsOf(c, !Quiet(c));
  if (!c->sim_) return;
  ColliderSim& s = *c->sim_;
  Detach(s, true);
  std::erase(colliders_, &s);
  c->sim_.reset();
  c->backend_ = nullptr;
}

void Backend::ColliderChanged(Collider* c, bool shape) {
  if (!c->sim_) return;
  c->sim_->dirty = true;
  if (shape) c->sim_->shapeDirty = true;
  structure_dirty_ = true;
}

void Backend::BodyChanged(Rigidbody* rb) {
  if (!rb->sim_) return;
  rb->sim_->dirty = true;
  structure_dirty_ = true;
}

void Backend::MassChanged(Rigidbody* rb) {
  BodySim* b = rb->sim_.get();
  if (!b || b->dirty || !b->inWorld || b->kinematic) {
    BodyChanged(rb);
    return;
  }
  btVector3 inertia(0, 0, 0);
  if (b->parts.empty())
    inertia = btVector3(1, 1, 1) * (rb->mass_ / 6.0f);
  else
    b->compound->calculateLocalInertia(rb->mass_, inertia);
  b->body->setMassProps(rb->mass_, inertia);
  b->body->updateInertiaTensor();
}

void Backend::BodyFlagsChanged(Rigidbody* rb) {
  if (rb->sim_ && rb->sim_->inWorld) ApplyBodyFlags(*rb->sim_);
}

bool Backend::Quiet(const Collider* c) const {
  if (Engine::HasCurrent() && Engine::Current().quitRequested()) return true;
  return unloading_ && c->gameObject() && c->gameObject()->scene() == unloading_;
}

}  // namespace cs::physics_internal
