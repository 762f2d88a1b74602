#include "platform/physics/physics_backend.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"

namespace cs::physics_internal {
namespace {

constexpr int kEnter = 0, kStay = 1, kExit = 2;
// Solid shapes closer than this count as touching (the engine's usual contact offset).
constexpr float kContactOffset = 0.01f;
constexpr float kPi = 3.14159265358979f;

ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
}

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

int LayerOf(const Collider* c) {
  int l = c->gameObject() ? c->gameObject()->layer() : 0;
  return l < 0 || l > 31 ? 0 : l;
}

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

float SqrtSurface(float v) {
  return std::sqrt(std::max(0.0f, v));
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

template <typename F>
void CallBehaviours(GameObject* target, F&& fn) {
  if (!target) return;
  Ref<GameObject> ref(target);
  for (size_t i = 0;; ++i) {
    GameObject* go = ref.get();
    if (!go || go->IsDestroyPending() || i >= go->components().size()) return;
    Component* c = go->components()[i].get();
    if (!c->IsBehaviour()) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->isActiveAndEnabled()) continue;
    try {
      fn(b);
    } catch (const std::exception& e) {
      Log::Exception("contact callback of '" + go->name() + "' threw: " + e.what());
    } catch (...) {
      Log::Exception("contact callback of '" + go->name() + "' threw");
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ set-up

Backend::Backend() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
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

// ------------------------------------------------------------------ placement

Rigidbody* Backend::FindBody(Collider* c) const {
  for (Transform* t = c->transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
      if (rb->sim_ && rb->backend_ == this && !rb->sim_->leaving) return rb;
  return nullptr;
}

void Backend::Resolve(ColliderSim& c) {
  Collider* col = c.owner;
  Detach(c, false);
  Rigidbody* rb = FindBody(col);
  bool wheel = dynamic_cast<WheelCollider*>(col) != nullptr;
  bool trig = col->isTrigger();
  Role role;
  if (wheel)
    role = rb ? Role::Wheel : Role::Idle;
  else if (rb)
    role = trig ? Role::Follower : Role::Part;
  else
    role = Role::Static;
  c.body = (role == Role::Idle) ? nullptr : rb;
  c.layer = LayerOf(col);
  c.trigger = trig;
  c.parent = col->transform()->parent();
  if (!wheel) {
    Vector3 scale = col->transform()->lossyScale();
    bool hull = role == Role::Part;
    if (c.shapeDirty || !Same(scale, c.builtScale) || hull != c.builtHull) {
      c.builtHull = hull;
      BuildShape(c, scale);
    }
    if (!c.shape) role = Role::Idle;
  }
  c.role = role;
  c.dirty = false;
  switch (role) {
    case Role::Static: {
      Transform* t = col->transform();
      c.pos = t->position();
      c.rot = t->rotation();
      AddOwnObject(c, false);
      break;
    }
    case Role::Part:
      rb->sim_->parts.push_back(&c);
      rb->sim_->dirty = true;
      break;
    case Role::Follower: {
      BodySim& b = *rb->sim_;
      b.followers.push_back(&c);
      AddOwnObject(c, true);
      PlaceFollowers(b);
      break;
    }
    case Role::Wheel:
      rb->sim_->wheels.push_back(static_cast<WheelCollider*>(col));
      break;
    default:
      c.body = nullptr;
      break;
  }
}

void Backend::Detach(ColliderSim& c, bool rebuildBody) {
  BodySim* b = c.body && c.body->sim_ ? c.body->sim_.get() : nullptr;
  switch (c.role) {
    case Role::Static:
      RemoveOwnObject(c);
      break;
    case Role::Follower:
      RemoveOwnObject(c);
      if (b) std::erase(b->followers, &c);
      break;
    case Role::Part:
      if (b) {
        std::erase(b->parts, &c);
        b->dirty = true;
        structure_dirty_ = true;
        // The compound must not keep a shape that is about to go.
        if (rebuildBody && !b->leaving) RebuildBody(*b);
      }
      break;
    case Role::Wheel:
      if (b) std::erase(b->wheels, static_cast<WheelCollider*>(c.owner));
      break;
    default:
      break;
  }
  c.role = Role::Unresolved;
  c.body = nullptr;
}

void Backend::BuildShape(ColliderSim& c, Vector3 scale) {
  if (c.shape) {
    retired_.push_back({std::move(c.shape), std::move(c.meshArray), std::move(c.meshVertices),
                        std::move(c.meshIndices)});
  }
  c.shape.reset();
  c.meshArray.reset();
  c.meshVertices.clear();
  c.meshIndices.clear();
  c.offset = {};
  c.volume = 0.0f;
  c.builtScale = scale;
  c.shapeDirty = false;
  Vector3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  Collider* col = c.owner;
  if (auto* box = dynamic_cast<BoxCollider*>(col)) {
    Vector3 s = box->size();
    Vector3 he = Vector3::Scale(Vector3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}, a) * 0.5f;
    he = Vector3::Max(he, Vector3{0.0005f, 0.0005f, 0.0005f});
    auto shape = std::make_unique<btBoxShape>(ToBt(he));
    float smallest = std::min(he.x, std::min(he.y, he.z));
    shape->setMargin(std::min(0.04f, smallest * 0.2f));
    c.shape = std::move(shape);
    c.offset = Vector3::Scale(box->center(), scale);
    c.volume = 8.0f * he.x * he.y * he.z;
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
    float r = std::max(0.0005f, std::fabs(sphere->radius()) * std::max(a.x, std::max(a.y, a.z)));
    c.shape = std::make_unique<btSphereShape>(r);
    c.offset = Vector3::Scale(sphere->center(), scale);
    c.volume = 4.0f / 3.0f * kPi * r * r * r;
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
    int d = cap->direction();
    float along = d == 0 ? a.x : (d == 1 ? a.y : a.z);
    float across = d == 0 ? std::max(a.y, a.z) : (d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
    float r = std::max(0.0005f, std::fabs(cap->radius()) * across);
    float cyl = std::max(0.0f, std::fabs(cap->height()) * along - 2.0f * r);
    if (d == 0)
      c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (d == 2)
      c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
    else
      c.shape = std::make_unique<btCapsuleShape>(r, cyl);
    c.offset = Vector3::Scale(cap->center(), scale);
    c.volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(col)) {
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    int nv = static_cast<int>(v.size());
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      if (t[i] < 0 || t[i] >= nv || t[i + 1] < 0 || t[i + 1] >= nv || t[i + 2] < 0 ||
          t[i + 2] >= nv)
        continue;
      c.meshIndices.insert(c.meshIndices.end(), {t[i], t[i + 1], t[i + 2]});
    }
    if (c.meshIndices.empty()) {
      if (!v.empty() || !t.empty())
        Log::Warning("mesh collider of '" + col->name() + "' has no usable triangles");
      return;
    }
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
    c.meshVertices.reserve(v.size() * 3);
    for (Vector3 p : v) {
      Vector3 s = Vector3::Scale(p, scale);
      lo = Vector3::Min(lo, s);
      hi = Vector3::Max(hi, s);
      c.meshVertices.insert(c.meshVertices.end(), {s.x, s.y, s.z});
    }
    Vector3 ext = hi - lo;
    c.volume = std::max(1e-6f, ext.x * ext.y * ext.z);
    if (mesh->convex() || c.builtHull) {
      auto hull = std::make_unique<btConvexHullShape>(c.meshVertices.data(), nv,
                                                      static_cast<int>(3 * sizeof(btScalar)));
      hull->setMargin(0.01f);
      c.shape = std::move(hull);
    } else {
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(),
          static_cast<int>(3 * sizeof(int)), nv, c.meshVertices.data(),
          static_cast<int>(3 * sizeof(btScalar)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
    }
  }
}

void Backend::AddOwnObject(ColliderSim& c, bool follower) {
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c.object.get();
  o->setCollisionShape(c.shape.get());
  o->setUserPointer(&c.tag);
  int flags = 0;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  o->setFriction(SqrtSurface(c.owner->friction()));
  o->setRestitution(SqrtSurface(c.owner->bounciness()));
  if (!follower) {
    btTransform t(ToBt(c.rot), ToBt(c.pos + c.rot * c.offset));
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
  }
  world_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  o->forceActivationState(follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.inWorld = true;
}

void Backend::RemoveOwnObject(ColliderSim& c) {
  if (c.inWorld && c.object) world_->removeCollisionObject(c.object.get());
  c.inWorld = false;
}

void Backend::RelativePose(const ColliderSim& c, const Rigidbody* rb, Vector3& pos,
                           Quaternion& rot) const {
  const Transform* top = rb->transform();
  Vector3 p;
  Quaternion q;
  for (const Transform* t = c.owner->transform(); t && t != top; t = t->parent()) {
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    q = t->localRotation() * q;
  }
  pos = Vector3::Scale(top->lossyScale(), p);
  rot = q.normalized();
}

btTransform Backend::PartTransform(const BodySim& b, const ColliderSim& c) const {
  Vector3 origin = c.pos + c.rot * c.offset - b.com;
  return btTransform(ToBt(c.rot), ToBt(origin));
}

void Backend::OriginPose(const BodySim& b, Vector3& pos, Quaternion& rot) {
  const btTransform& t = b.body->getWorldTransform();
  rot = FromBt(t.getRotation());
  pos = FromBt(t.getOrigin()) - rot * b.com;
}

void Backend::PlaceBody(BodySim& b, Vector3 pos, Quaternion rot, bool keepMotion) {
  rot = rot.normalized();
  btTransform t(ToBt(rot), ToBt(pos + rot * b.com));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  if (!keepMotion) {
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  b.body->updateInertiaTensor();
  if (!b.kinematic) b.body->activate(true);
}

void Backend::PlaceFollowers(BodySim& b) {
  if (b.followers.empty()) return;
  Vector3 origin;
  Quaternion orot;
  if (b.inWorld) {
    OriginPose(b, origin, orot);
  } else {
    origin = b.owner->transform()->position();
    orot = b.owner->transform()->rotation();
  }
  for (ColliderSim* f : b.followers) {
    RelativePose(*f, b.owner, f->pos, f->rot);
    Quaternion r = orot * f->rot;
    btTransform t(ToBt(r), ToBt(origin + orot * (f->pos + f->rot * f->offset)));
    f->object->setWorldTransform(t);
    f->object->setInterpolationWorldTransform(t);
    if (f->inWorld) world_->updateSingleAabb(f->object.get());
  }
}

void Backend::RebuildBody(BodySim& b) {
  Rigidbody* rb = b.owner;
  Transform* t = rb->transform();
  bool wasInWorld = b.inWorld;
  Vector3 origin;
  Quaternion orot;
  if (wasInWorld) {
    OriginPose(b, origin, orot);
    DropJointsOf(&b);
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
  } else {
    origin = t->position();
    orot = t->rotation();
  }
  for (ColliderSim* p : b.parts) RelativePose(*p, rb, p->pos, p->rot);

  Vector3 com;
  if (rb->custom_com_) {
    com = rb->com_;
  } else if (!b.parts.empty()) {
    float total = 0.0f;
    Vector3 acc;
    for (ColliderSim* p : b.parts) {
      float v = std::max(p->volume, 1e-6f);
      acc += (p->pos + p->rot * p->offset) * v;
      total += v;
    }
    com = acc / total;
  }
  b.com = com;

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
  for (ColliderSim* p : b.parts) compound->addChildShape(PartTransform(b, *p), p->shape.get());
  b.body->setCollisionShape(compound.get());
  b.compound = std::move(compound);

  bool kin = rb->kinematic_;
  if (b.kinematic && !kin) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  b.kinematic = kin;
  btVector3 inertia(0, 0, 0);
  if (!kin) {
    if (b.parts.empty())
      inertia = btVector3(1, 1, 1) * (rb->mass_ / 6.0f);
    else
      b.compound->calculateLocalInertia(rb->mass_, inertia);
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], rb->mass_ * 1e-6f);
  }
  b.body->setMassProps(kin ? 0.0f : rb->mass_, inertia);
  int flags = b.body->getCollisionFlags();
  if (kin)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  b.body->setCollisionFlags(flags);
  float friction = 0.6f, bounce = 0.0f;
  if (!b.parts.empty()) {
    friction = b.parts[0]->owner->friction();
    bounce = b.parts[0]->owner->bounciness();
  }
  b.body->setFriction(SqrtSurface(friction));
  b.body->setRestitution(SqrtSurface(bounce));

  uint32_t bits = 0;
  for (ColliderSim* p : b.parts) bits |= 1u << p->layer;
  if (b.parts.empty()) {
    int l = rb->gameObject()->layer();
    bits = 1u << (l < 0 || l > 31 ? 0 : l);
  }
  b.layerBits = bits;

  PlaceBody(b, origin, orot, wasInWorld);
  world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
  b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  b.dirty = false;
  ApplyBodyFlags(b);
  if (!wasInWorld) {
    b.lastPos = t->position();
    b.lastRot = t->rotation();
    b.prevPos = origin;
    b.prevRot = orot;
  }
  // Followers are re-added so the pair filter sees the body's new kind.
  for (ColliderSim* f : b.followers) {
    RemoveOwnObject(*f);
    AddOwnObject(*f, true);
  }
  PlaceFollowers(b);
}

void Backend::ApplyBodyFlags(BodySim& b) {
  Rigidbody* rb = b.owner;
  btRigidBody* body = b.body.get();
  body->setDamping(0, 0);
  int c = rb->constraints_;
  body->setLinearFactor(btVector3((c & kFreezePositionX) ? 0.0f : 1.0f,
                                  (c & kFreezePositionY) ? 0.0f : 1.0f,
                                  (c & kFreezePositionZ) ? 0.0f : 1.0f));
  body->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.0f : 1.0f,
                                   (c & kFreezeRotationY) ? 0.0f : 1.0f,
                                   (c & kFreezeRotationZ) ? 0.0f : 1.0f));
  if (rb->detection_ != CollisionDetectionMode::Discrete && !b.parts.empty()) {
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = hi - lo;
    float smallest = std::max(0.01f, std::min(ext.x(), std::min(ext.y(), ext.z())));
    body->setCcdMotionThreshold(smallest * 0.5f);
    body->setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
  }
  body->setSleepingThresholds(0.2f, 0.2f);
  if (b.kinematic) {
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
}

void Backend::ReaddAll() {
  for (ColliderSim* c : colliders_) c->dirty = true;
  for (BodySim* b : bodies_) b->dirty = true;
  structure_dirty_ = true;
}

void Backend::SyncStructure() {
  if (refilter_) {
    refilter_ = false;
    ReaddAll();
  }
  if (structure_dirty_) {
    structure_dirty_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i) {
      ColliderSim& c = *colliders_[i];
      if (c.dirty || c.shapeDirty) Resolve(c);
    }
    for (size_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i]->dirty) RebuildBody(*bodies_[i]);
    retired_.clear();
  }
  if (joints_dirty_) SyncJoints();
}

// ------------------------------------------------------------------ joints

void Backend::Register(CharacterJoint* j) {
  if (j->backend_ == this) return;
  auto sim = std::make_unique<JointSim>();
  sim->owner = j;
  joints_.push_back(std::move(sim));
  j->backend_ = this;
  joints_dirty_ = true;
}

void Backend::Unregister(CharacterJoint* j) {
  if (j->backend_ != this) return;
  for (auto it = joints_.begin(); it != joints_.end(); ++it)
    if ((*it)->owner == j) {
      DropJoint(**it);
      joints_.erase(it);
      break;
    }
  j->backend_ = nullptr;
}

bool Backend::IsJoined(const CharacterJoint* j) const {
  for (const auto& s : joints_)
    if (s->owner == j) return s->constraint != nullptr;
  return false;
}

void Backend::DropJoint(JointSim& j) {
  if (j.constraint) world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
  j.dirty = true;
  joints_dirty_ = true;
}

void Backend::DropJointsOf(const BodySim* b) {
  for (auto& j : joints_)
    if (j->constraint && (j->a == b || j->b == b)) DropJoint(*j);
}

void Backend::SyncJoints() {
  joints_dirty_ = false;
  for (auto& sim : joints_) {
    JointSim& j = *sim;
    if (!j.dirty) continue;
    CharacterJoint* owner = j.owner;
    Rigidbody* own = owner->gameObject()->GetComponent<Rigidbody>();
    Rigidbody* other = owner->connectedBody.get();
    BodySim* a = own ? own->sim_.get() : nullptr;
    BodySim* b = other ? other->sim_.get() : nullptr;
    // Wait for both bodies; a later rebuild or registration marks the joints again.
    // Between two kinematic bodies there is nothing to hold; wait for one to go physical.
    if (!a || !b || a == b || !a->inWorld || !b->inWorld || a->leaving || b->leaving ||
        (a->kinematic && b->kinematic)) {
      joints_dirty_ = true;
      continue;
    }
    Transform* t = owner->transform();
    const Vector3 pivot = t->TransformPoint(owner->anchor);
    Vector3 along = t->TransformDirection(owner->axis);
    if (along.sqrMagnitude() < 1e-8f) along = t->up();
    // The constraint's X axis is the twist axis.
    const Quaternion frame = Quaternion::FromToRotation(Vector3::right(), along.normalized());
    const btTransform world(ToBt(frame), ToBt(pivot));
    const btTransform inA = a->body->getWorldTransform().inverse() * world;
    const btTransform inB = b->body->getWorldTransform().inverse() * world;
    auto c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, inA, inB);
    const float swing = owner->swingLimit * Mathf::Deg2Rad;
    c->setLimit(swing, swing, owner->twistLimit * Mathf::Deg2Rad, 1.0f, 0.5f, 1.0f);
    world_->addConstraint(c.get(), true);
    a->body->activate(true);
    b->body->activate(true);
    j.constraint = std::move(c);
    j.a = a;
    j.b = b;
    j.dirty = false;
  }
}

void Backend::SyncTransforms() {
  SyncStructure();
  for (BodySim* b : bodies_) {
    if (!b->inWorld) continue;
    Transform* t = b->owner->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (!Same(p, b->lastPos) || !Same(q, b->lastRot)) {
      if (!Finite(p) || !Finite(q)) {
        Log::Warning("'" + b->owner->name() +
                     "' was moved to a non-finite pose; the body stays put");
        b->lastPos = p;
        b->lastRot = q;
        continue;
      }
      PlaceBody(*b, p, q, true);
      b->lastPos = p;
      b->lastRot = q;
      b->prevPos = p;
      b->prevRot = q.normalized();
    }
    bool moved = false;
    for (size_t i = 0; i < b->parts.size(); ++i) {
      ColliderSim* c = b->parts[i];
      Transform* ct = c->owner->transform();
      if (ct->parent() != c->parent || LayerOf(c->owner) != c->layer ||
          !Same(ct->lossyScale(), c->builtScale)) {
        c->dirty = true;
        if (!Same(ct->lossyScale(), c->builtScale)) c->shapeDirty = true;
        structure_dirty_ = true;
        continue;
      }
      Vector3 rp;
      Quaternion rq;
      RelativePose(*c, b->owner, rp, rq);
      if (!Same(rp, c->pos) || !Same(rq, c->rot)) {
        c->pos = rp;
        c->rot = rq;
        b->compound->updateChildTransform(static_cast<int>(i), PartTransform(*b, *c), false);
        moved = true;
      }
    }
    if (moved) {
      b->compound->recalculateLocalAabb();
      if (!b->kinematic) b->body->activate(true);
    }
    for (ColliderSim* c : b->followers) {
      Transform* ct = c->owner->transform();
      if (ct->parent() != c->parent || LayerOf(c->owner) != c->layer ||
          !Same(ct->lossyScale(), c->builtScale)) {
        c->dirty = true;
        if (!Same(ct->lossyScale(), c->builtScale)) c->shapeDirty = true;
        structure_dirty_ = true;
      }
    }
    PlaceFollowers(*b);
  }
  for (ColliderSim* c : colliders_) {
    if (c->role == Role::Static) {
      Transform* t = c->owner->transform();
      if (t->parent() != c->parent || LayerOf(c->owner) != c->layer) {
        c->dirty = true;
        structure_dirty_ = true;
        continue;
      }
      Vector3 s = t->lossyScale();
      if (!Same(s, c->builtScale)) {
        c->dirty = c->shapeDirty = true;
        structure_dirty_ = true;
        continue;
      }
      Vector3 p = t->position();
      Quaternion q = t->rotation();
      if (!Same(p, c->pos) || !Same(q, c->rot)) {
        if (!Finite(p) || !Finite(q)) continue;
        c->pos = p;
        c->rot = q;
        btTransform bt(ToBt(q), ToBt(p + q * c->offset));
        c->object->setWorldTransform(bt);
        c->object->setInterpolationWorldTransform(bt);
        world_->updateSingleAabb(c->object.get());
      }
    } else if (c->role == Role::Wheel) {
      if (c->owner->transform()->parent() != c->parent) {
        c->dirty = true;
        structure_dirty_ = true;
      }
    }
  }
  if (structure_dirty_) SyncStructure();
}

// ------------------------------------------------------------------ the step

void Backend::Step(float dt) {
  SyncTransforms();
  for (BodySim* b : bodies_)
    if (b->inWorld && !b->wheels.empty()) UpdateWheels(*b, dt);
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
  if (rb.move_pos_ || rb.move_rot_) {
    Vector3 p;
    Quaternion q;
    OriginPose(b, p, q);
    if (rb.move_pos_) p = rb.move_target_;
    if (rb.move_rot_) q = rb.move_target_rot_;
    PlaceBody(b, p, q, true);
    rb.wake_ = true;
  }
  if (rb.wake_) body->activate(true);
  OriginPose(b, b.prevPos, b.prevRot);
  b.wasActive = body->isActive();
  if (!b.wasActive) {
    b.stepVelocity = {};
    clear();
    return;
  }
  float invMass = 1.0f / rb.mass_;
  Vector3 g = rb.use_gravity_ ? Physics::gravity : Vector3{};
  Vector3 v = FromBt(body->getLinearVelocity());
  v += (rb.force_ * invMass + rb.accel_ + g) * dt + rb.impulse_ * invMass + rb.dv_;
  btVector3 w = body->getAngularVelocity();
  w += body->getInvInertiaTensorWorld() * ToBt(rb.torque_ * dt + rb.ang_impulse_) +
       ToBt(rb.ang_accel_ * dt + rb.dw_);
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
    Vector3 p;
    Quaternion q;
    OriginPose(*b, p, q);
    if (b->owner->interpolation_ == RigidbodyInterpolation::Interpolate) {
      p = Vector3::Lerp(b->prevPos, p, alpha);
      q = Quaternion::Slerp(b->prevRot, q, alpha);
    } else {
      p += FromBt(b->body->getLinearVelocity()) * (alpha * fixed);
    }
    Transform* t = b->owner->transform();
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

// ------------------------------------------------------------------ contacts

ColliderSim* Backend::PartAt(const btCollisionObject* o, int index) {
  const ObjectTag* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (tag->body) {
    const auto& parts = tag->body->parts;
    if (index >= 0 && index < static_cast<int>(parts.size()))
      return parts[static_cast<size_t>(index)];
    if (parts.size() == 1) return parts[0];
  }
  return nullptr;
}

namespace {
// Velocity going into the step: what a dynamic body was given, what a kinematic body moves at.
Vector3 StepVelocity(const Rigidbody* rb) {
  const BodySim* s = Backend::SimOf(rb);
  if (!s) return {};
  return s->kinematic ? rb->velocity() : s->stepVelocity;
}
}  // namespace

void Backend::GatherContacts() {
  for (auto& p : pairs_) p->seen = false;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderSim* c0 = PartAt(o0, pt.m_index0);
      ColliderSim* c1 = PartAt(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trig = c0->trigger || c1->trigger;
      float d = pt.getDistance();
      if (trig ? d > 0.0f : d >= kContactOffset) continue;
      if (!LayersCollide(1u << c0->layer, 1u << c1->layer)) continue;
      bool swap = c0->serial > c1->serial;
      ColliderSim* a = swap ? c1 : c0;
      ColliderSim* b = swap ? c0 : c1;
      uint64_t key = (a->serial << 32) | (b->serial & 0xffffffffu);
      ContactPair* p = FindPair(key);
      if (p && p->trigger != trig && !p->seen) {
        // A collider turned into a trigger (or back): the old contact ends, a new one starts.
        UnindexPair(p);
        p = nullptr;
      }
      if (!p) {
        std::unique_ptr<ContactPair> fresh = NewPair();
        fresh->key = key;
        fresh->serial = next_pair_serial_++;
        fresh->a = Ref<Collider>(a->owner);
        fresh->b = Ref<Collider>(b->owner);
        fresh->rawA = a->owner;
        fresh->rawB = b->owner;
        fresh->trigger = trig;
        p = fresh.get();
        IndexPair(p);
        pairs_.push_back(std::move(fresh));
      }
      if (!p->seen) {
        p->seen = true;
        p->points.clear();
        p->impulseOnA = {};
        p->bodyA = Ref<Rigidbody>(a->body);
        p->bodyB = Ref<Rigidbody>(b->body);
        p->relativeVelocity = StepVelocity(b->body) - StepVelocity(a->body);
      }
      if (!trig) {
        Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from o1 towards o0
        if (swap) normal = -normal;
        ContactPoint cp;
        cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
        cp.normal = normal;
        cp.separation = d;
        cp.thisCollider = a->owner;
        cp.otherCollider = b->owner;
        p->points.push_back(cp);
        p->impulseOnA += normal * pt.getAppliedImpulse();
      }
    }
  }
}

void Backend::DispatchContacts() {
  events_.clear();
  Recycle(ended_);
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    ContactPair* p = pairs_[r].get();
    bool live = FindPair(p->key) == p;
    if (!p->seen || !live) {
      if (live) UnindexPair(p);
      events_.push_back({kExit, p->key, p->serial, ended_.size()});
      ended_.push_back(std::move(pairs_[r]));
      continue;
    }
    events_.push_back({p->fresh ? kEnter : kStay, p->key, p->serial, 0});
    p->fresh = false;
    pairs_[w++] = std::move(pairs_[r]);
  }
  pairs_.resize(w);
  if (events_.empty()) return;
  bool quiet = Engine::HasCurrent() && Engine::Current().quitRequested();
  ++delivering_;
  for (size_t i = 0; i < events_.size() && !quiet; ++i) {
    PendingEvent ev = events_[i];
    if (ev.phase == kExit) {
      Deliver(*ended_[ev.ended], kExit);
      continue;
    }
    ContactPair* p = FindPair(ev.key);
    if (!p || p->serial != ev.serial) continue;
    Deliver(*p, ev.phase);
  }
  --delivering_;
  events_.clear();
  Recycle(ended_);
  if (delivering_ == 0) Recycle(graveyard_);
}

bool Backend::PairLive(const ContactPair& p) const {
  return FindPair(p.key) == &p;
}

ContactPair* Backend::FindPair(uint64_t key) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const ContactPair* p, uint64_t k) { return p->key < k; });
  return it != index_.end() && (*it)->key == key ? *it : nullptr;
}

void Backend::IndexPair(ContactPair* p) {
  auto it = std::lower_bound(index_.begin(), index_.end(), p->key,
                             [](const ContactPair* q, uint64_t k) { return q->key < k; });
  index_.insert(it, p);
}

void Backend::UnindexPair(const ContactPair* p) {
  auto it = std::lower_bound(index_.begin(), index_.end(), p->key,
                             [](const ContactPair* q, uint64_t k) { return q->key < k; });
  if (it != index_.end() && *it == p) index_.erase(it);
}

std::unique_ptr<ContactPair> Backend::NewPair() {
  if (spare_.empty()) return std::make_unique<ContactPair>();
  std::unique_ptr<ContactPair> p = std::move(spare_.back());
  spare_.pop_back();
  p->seen = false;
  p->fresh = true;
  p->points.clear();
  p->impulseOnA = p->relativeVelocity = Vector3{};
  return p;
}

void Backend::Recycle(std::vector<std::unique_ptr<ContactPair>>& pairs) {
  for (auto& p : pairs) {
    p->a.reset();
    p->b.reset();
    p->bodyA.reset();
    p->bodyB.reset();
    p->rawA = p->rawB = nullptr;
    spare_.push_back(std::move(p));
  }
  pairs.clear();
}

void Backend::EndPairsOf(const Collider* c, bool notify) {
  size_t first = graveyard_.size();
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    ContactPair* p = pairs_[r].get();
    if (p->rawA == c || p->rawB == c) {
      UnindexPair(p);
      graveyard_.push_back(std::move(pairs_[r]));
      continue;
    }
    pairs_[w++] = std::move(pairs_[r]);
  }
  pairs_.resize(w);
  size_t last = graveyard_.size();
  if (notify) {
    ++delivering_;
    for (size_t i = first; i < last; ++i) {
      ContactPair* p = graveyard_[i].get();
      Deliver(*p, kExit);
    }
    --delivering_;
  }
  if (delivering_ == 0) Recycle(graveyard_);
}

Collision& Backend::Scratch(int depth) {
  while (static_cast<int>(scratch_.size()) <= depth)
    scratch_.push_back(std::make_unique<Collision>());
  return *scratch_[static_cast<size_t>(depth)];
}

void Backend::Deliver(const ContactPair& p, int phase) {
  const Collider* a = p.a.get();
  const Collider* b = p.b.get();
  if (!a || !b || (Quiet(a) && Quiet(b))) return;
  DeliverSide(p, true, phase);
  if (phase != kExit && !PairLive(p)) return;
  DeliverSide(p, false, phase);
}

void Backend::DeliverSide(const ContactPair& p, bool sideA, int phase) {
  const Ref<Collider>& selfRef = sideA ? p.a : p.b;
  const Ref<Collider>& otherRef = sideA ? p.b : p.a;
  const Ref<Rigidbody>& selfBody = sideA ? p.bodyA : p.bodyB;
  const Ref<Rigidbody>& otherBody = sideA ? p.bodyB : p.bodyA;
  Collider* self = selfRef.get();
  if (!self || !otherRef.get() || Quiet(self)) return;
  GameObject* targets[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = selfBody.get())
    if (rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  Ref<GameObject> second(targets[1]);

  if (p.trigger) {
    for (int k = 0; k < 2; ++k) {
      GameObject* g = k == 0 ? targets[0] : second.get();
      if (!g) continue;
      CallBehaviours(g, [&](Behaviour* b) {
        Collider* other = otherRef.get();
        if (!other) return;
        if (phase == kEnter)
          b->OnTriggerEnter(other);
        else if (phase == kStay)
          b->OnTriggerStay(other);
        else
          b->OnTriggerExit(other);
      });
      if (!selfRef.get()) return;
    }
    return;
  }

  Collision& col = Scratch(nesting_);
  ++nesting_;
  Collider* other = otherRef.get();
  Rigidbody* ob = otherBody.get();
  col.collider = other;
  col.rigidbody = ob;
  col.gameObject = ob ? ob->gameObject() : other->gameObject();
  col.transform = col.gameObject->transform();
  col.contacts.clear();
  if (phase != kExit) {
    for (const ContactPoint& cp : p.points) {
      ContactPoint c = cp;
      if (!sideA) {
        c.normal = -c.normal;
        std::swap(c.thisCollider, c.otherCollider);
      }
      col.contacts.push_back(c);
    }
  }
  col.relativeVelocity = sideA ? p.relativeVelocity : -p.relativeVelocity;
  col.impulse = sideA ? p.impulseOnA : -p.impulseOnA;
  for (int k = 0; k < 2; ++k) {
    GameObject* g = k == 0 ? targets[0] : second.get();
    if (!g) continue;
    CallBehaviours(g, [&](Behaviour* b) {
      if (!otherRef.get()) return;
      if (phase == kEnter)
        b->OnCollisionEnter(col);
      else if (phase == kStay)
        b->OnCollisionStay(col);
      else
        b->OnCollisionExit(col);
    });
    if (!selfRef.get()) break;
  }
  --nesting_;
}

bool Backend::Bounds(const Collider* c, Vector3& min, Vector3& max) const {
  const ColliderSim* s = c->sim_.get();
  if (!s || !s->shape) return false;
  btVector3 lo, hi;
  if ((s->role == Role::Static || s->role == Role::Follower) && s->object) {
    s->shape->getAabb(s->object->getWorldTransform(), lo, hi);
  } else if (s->role == Role::Part && s->body && s->body->sim_) {
    const BodySim& b = *s->body->sim_;
    btTransform t = b.body->getWorldTransform() * PartTransform(b, *s);
    s->shape->getAabb(t, lo, hi);
  } else {
    return false;
  }
  min = FromBt(lo);
  max = FromBt(hi);
  return true;
}

}  // namespace cs::physics_internal
