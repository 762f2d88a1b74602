// Placement of the physics backend's objects: which body a collider belongs to, the shapes and
// compounds built from the components, and the poses synced between transforms and the world.

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"

namespace cs::physics_internal {
namespace {

// Turns colliders and rigidbodies into Bullet objects and keeps the poses of both sides in step.
// SyncTransforms compares transforms with the poses last handed over: plain moves go straight to
// Bullet, while a new parent, layer or scale only sets dirty flags. SyncStructure works those
// flags off in a fixed order: Resolve gives a dirty collider its role and shape, RebuildBody
// gathers a body's parts into a compound, and only then are retired shapes freed. Bullet places a
// body by its centre of mass and a transform does not, so PlaceBody and OriginPose convert between
// the two through b.com.
constexpr float kPi = 3.14159265358979f;

// Layers outside 0 to 31 fall back to 0, which keeps the later shift 1u << layer within 32 bits.
int LayerOf(const Collider* c) {
  int l = c->gameObject() ? c->gameObject()->layer() : 0;
  return l < 0 || l > 31 ? 0 : l;
}

// Bullet by default multiplies the surface values of two touching objects, so storing roots yields
// their geometric mean: 0.4 against 0.9 gives sqrt(0.36) = 0.6. Negative input counts as 0 instead
// of becoming NaN.
float SqrtSurface(float v) {
  return std::sqrt(std::max(0.0f, v));
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// ------------------------------------------------------------------ placement

Rigidbody* Backend::FindBody(Collider* c) const {
  // The search starts at the collider's own object and goes upward. A body that is leaving, or
  // that another backend simulates, is passed over, so the collider can fall to a body further up
  // or become static.
  for (Transform* t = c->transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
      if (rb->sim_ && rb->backend_ == this && !rb->sim_->leaving) return rb;
  return nullptr;
}

// Decides afresh what a collider is in the world, starting from a clean Detach. It only queues a
// part on its body and marks the body dirty; the compound is built later by RebuildBody, so this
// has to run before the body pass of SyncStructure.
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
  // Forces the next SyncTransforms to compare a static's pose in full, whatever its change counter
  // says.
  c.seenPoseChanges = ColliderSim::kUnseen;
  c.layer = LayerOf(col);
  c.trigger = trig;
  c.parent = col->transform()->parent();
  if (!wheel) {
    Vector3 scale = col->transform()->lossyScale();
    // Bullet's triangle mesh shape is meant for unmoving geometry, so a mesh that is part of a
    // body is built as a convex hull. Gaining or losing a body therefore calls for a new shape
    // even at an unchanged scale.
    bool hull = role == Role::Part;
    if (c.shapeDirty || !Same(scale, c.builtScale) || hull != c.builtHull) {
      c.builtHull = hull;
      BuildShape(c, scale);
    }
    // A mesh without usable triangles has no shape; as Idle it stays out of the world and the
    // default case below clears its body.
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
      // A follower is added without a pose, so it has to be placed right after it joins the list.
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

// Undoes what Resolve did for the current role and leaves the collider Unresolved. Pass
// rebuildBody as true when the shape will be destroyed right away, because the compound points to
// it without owning it; Resolve passes false since BuildShape parks the old shape in retired_.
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

// Builds the shape with the scale baked into its dimensions, so Bullet needs no scaling of its
// own. It leaves c.shape null when nothing usable results. The volume set here serves RebuildBody
// as the part's weight in the centre of mass.
void Backend::BuildShape(ColliderSim& c, Vector3 scale) {
  if (c.shape) {
    // A compound may still point to the old shape until its body is rebuilt. The mesh buffers move
    // along because the triangle shape reads them in place, and moving a vector keeps its storage
    // address.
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
  // Sizes use the absolute scale, while the centre offsets below use the signed one: a mirrored
  // object keeps a positive size but its centre flips to the other side.
  Vector3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  Collider* col = c.owner;
  if (auto* box = dynamic_cast<BoxCollider*>(col)) {
    Vector3 s = box->size();
    Vector3 he = Vector3::Scale(Vector3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}, a) * 0.5f;
    // Half extents get a floor of 0.0005, so a box with a zero side still has some thickness.
    he = Vector3::Max(he, Vector3{0.0005f, 0.0005f, 0.0005f});
    auto shape = std::make_unique<btBoxShape>(ToBt(he));
    float smallest = std::min(he.x, std::min(he.y, he.z));
    // The margin is capped at a fifth of the smallest half extent, so thin boxes are not mostly
    // margin: a box 0.1 thick has a half extent of 0.05 and gets 0.01 instead of 0.04.
    shape->setMargin(std::min(0.04f, smallest * 0.2f));
    c.shape = std::move(shape);
    c.offset = Vector3::Scale(box->center(), scale);
    c.volume = 8.0f * he.x * he.y * he.z;
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
    // A sphere cannot be stretched, so the largest axis scale sets the radius: radius 0.5 under
    // scale (1, 3, 2) gives 1.5.
    float r = std::max(0.0005f, std::fabs(sphere->radius()) * std::max(a.x, std::max(a.y, a.z)));
    c.shape = std::make_unique<btSphereShape>(r);
    c.offset = Vector3::Scale(sphere->center(), scale);
    c.volume = 4.0f / 3.0f * kPi * r * r * r;
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
    int d = cap->direction();
    float along = d == 0 ? a.x : (d == 1 ? a.y : a.z);
    float across = d == 0 ? std::max(a.y, a.z) : (d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
    float r = std::max(0.0005f, std::fabs(cap->radius()) * across);
    // The collider's height includes both caps, while Bullet wants only the length between the cap
    // centres: height 2 with radius 0.5 leaves 1. A height below twice the radius leaves 0, which
    // is a sphere.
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
    // Triangles with an index outside the vertex list are dropped, as are one or two leftover
    // indices at the end; Bullet would otherwise read past the vertex buffer.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      if (t[i] < 0 || t[i] >= nv || t[i + 1] < 0 || t[i + 1] >= nv || t[i + 2] < 0 ||
          t[i + 2] >= nv)
        continue;
      c.meshIndices.insert(c.meshIndices.end(), {t[i], t[i + 1], t[i + 2]});
    }
    if (c.meshIndices.empty()) {
      // A mesh with no data at all is passed over silently; the warning is for data that yields no
      // triangle.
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
    // The volume of the bounding box stands in for the mesh's own. A flat mesh has none, so the
    // floor keeps its weight above zero.
    c.volume = std::max(1e-6f, ext.x * ext.y * ext.z);
    // The hull copies its points, but the triangle shape keeps pointers into meshArray,
    // meshVertices and meshIndices, so those must live unchanged as long as the shape does.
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

// Gives a static or follower its own collision object, which is reused when the collider is added
// again. The shape must exist by now.
void Backend::AddOwnObject(ColliderSim& c, bool follower) {
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c.object.get();
  o->setCollisionShape(c.shape.get());
  o->setUserPointer(&c.tag);
  int flags = 0;
  // Bullet still finds contacts for such an object but does not push anything apart, which is what
  // trigger callbacks need.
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
  // Bullet skips a pair when both objects are inactive. Followers stay active so that they still
  // meet sleeping bodies; statics sleep so that they do not keep such pairs busy.
  o->forceActivationState(follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.inWorld = true;
}

void Backend::RemoveOwnObject(ColliderSim& c) {
  if (c.inWorld && c.object) world_->removeCollisionObject(c.object.get());
  c.inWorld = false;
}

// Walks from the collider up to the body's transform, carrying a point out one level at a time,
// then applies the body's own scale last. A collider at x = 1 under a child at x = 3 with scale 2
// lands at 2 * 1 + 3 = 5, and a body scale of 2 makes it 10. A collider on the body's own object
// skips the loop and gets a zero position.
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

// Child poses in the compound are measured from the centre of mass, so they are valid only for the
// b.com they were computed with.
btTransform Backend::PartTransform(const BodySim& b, const ColliderSim& c) const {
  Vector3 origin = c.pos + c.rot * c.offset - b.com;
  return btTransform(ToBt(c.rot), ToBt(origin));
}

// Inverse of the step in PlaceBody: with b.com at y = -0.5 and no rotation, a transform at y = 2
// puts Bullet's body at 1.5, and 1.5 + 0.5 gives back 2.
void Backend::OriginPose(const BodySim& b, Vector3& pos, Quaternion& rot) {
  const btTransform& t = b.body->getWorldTransform();
  rot = FromBt(t.getRotation());
  pos = FromBt(t.getOrigin()) - rot * b.com;
}

void Backend::PlaceBody(BodySim& b, Vector3 pos, Quaternion rot, bool keepMotion) {
  rot = rot.normalized();
  btTransform t(ToBt(rot), ToBt(pos + rot * b.com));
  b.body->setWorldTransform(t);
  // The interpolation pose jumps along, because Bullet derives a kinematic body's velocity from
  // the gap between the two.
  b.body->setInterpolationWorldTransform(t);
  if (!keepMotion) {
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  // The world-space inertia depends on the rotation just set.
  b.body->updateInertiaTensor();
  if (!b.kinematic) b.body->activate(true);
}

void Backend::PlaceFollowers(BodySim& b) {
  if (b.followers.empty()) return;
  Vector3 origin;
  Quaternion orot;
  // Once in the world the body leads and followers take Bullet's pose; before that the transform
  // is the only pose there is.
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
    // A trigger whose body did not move keeps its place in the broadphase: most of the city's
    // followers ride on parked or sleeping cars, and each box refit costs a tree walk.
    if (f->inWorld && t == f->object->getWorldTransform()) continue;
    f->object->setWorldTransform(t);
    f->object->setInterpolationWorldTransform(t);
    // A follower's box in the broadphase is refreshed at once, so it is current before the next
    // step.
    if (f->inWorld) world_->updateSingleAabb(f->object.get());
  }
}

// Takes the body out of the world, rebuilds compound, mass, flags and centre of mass, and puts it
// back at the same pose. The parts must already have their shapes.
void Backend::RebuildBody(BodySim& b) {
  Rigidbody* rb = b.owner;
  Transform* t = rb->transform();
  bool wasInWorld = b.inWorld;
  Vector3 origin;
  Quaternion orot;
  if (wasInWorld) {
    // This has to be read before b.com changes, since it turns Bullet's pose back with the old
    // centre of mass. Joints go before the body because Bullet's constraints refer to it.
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
    // The centre of mass is the volume-weighted mean of the part centres: volumes 3 and 1 at x = 0
    // and x = 4 give (0 * 3 + 4 * 1) / 4 = 1. With neither parts nor a custom value it stays at
    // the origin.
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
  // Children go in the order of b.parts; PartAt and SyncTransforms use the same index for both
  // lists.
  for (ColliderSim* p : b.parts) compound->addChildShape(PartTransform(b, *p), p->shape.get());
  // The body switches to the new compound before the assignment below destroys the old one.
  b.body->setCollisionShape(compound.get());
  b.compound = std::move(compound);

  bool kin = rb->kinematic_;
  // A body released from kinematic control starts at rest.
  if (b.kinematic && !kin) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  b.kinematic = kin;
  btVector3 inertia(0, 0, 0);
  if (!kin) {
    // Without parts the inertia is that of a unit cube, m / 12 * (1 + 1) = m / 6, so a mass of 6
    // gives 1 on each axis.
    if (b.parts.empty())
      inertia = btVector3(1, 1, 1) * (rb->mass_ / 6.0f);
    else
      b.compound->calculateLocalInertia(rb->mass_, inertia);
    // Bullet reads an inertia of zero as an axis that cannot turn, hence the small floor.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], rb->mass_ * 1e-6f);
  }
  // A mass of zero makes Bullet mark the body static, so the flags are read and adjusted after
  // this call.
  b.body->setMassProps(kin ? 0.0f : rb->mass_, inertia);
  int flags = b.body->getCollisionFlags();
  if (kin)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  b.body->setCollisionFlags(flags);
  float friction = 0.6f, bounce = 0.0f;
  if (!b.parts.empty()) {
    // A body has one surface in Bullet, so the first part speaks for all of them.
    friction = b.parts[0]->owner->friction();
    bounce = b.parts[0]->owner->bounciness();
  }
  b.body->setFriction(SqrtSurface(friction));
  b.body->setRestitution(SqrtSurface(bounce));

  uint32_t bits = 0;
  // One bit per layer in use: parts on layers 0 and 3 give 1 | 8 = 9.
  for (ColliderSim* p : b.parts) bits |= 1u << p->layer;
  if (b.parts.empty()) {
    int l = rb->gameObject()->layer();
    bits = 1u << (l < 0 || l > 31 ? 0 : l);
  }
  b.layerBits = bits;

  PlaceBody(b, origin, orot, wasInWorld);
  world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
  // Adding a dynamic body hands it the world's gravity, so the reset has to come after the add.
  b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  b.dirty = false;
  ApplyBodyFlags(b);
  // Only a first insertion sets these. On a rebuild lastPos and lastRot stay, so a transform
  // change not yet synced is still noticed by SyncTransforms.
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
  // Bullet sweeps a sphere along the path only when one step moves the body further than the
  // threshold. With a smallest extent of 0.2 that is beyond 0.1, using a radius of 0.08; a
  // threshold of 0 turns sweeping off.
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
    // The ordinary setter cannot leave DISABLE_DEACTIVATION, so both directions of the change are
    // forced.
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
}

// Only marks things; the next pass of SyncStructure does the work.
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
    ++layout_;
    // Colliders come first because Resolve fills the part lists and marks bodies dirty. Retired
    // shapes may go only after the bodies have dropped their old compounds, and joints attach
    // last, to bodies that are already rebuilt.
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

// Carries transform changes made by game code into Bullet. The loops only flag structural changes,
// so the part, follower and collider lists stay stable while they are walked; the call at the end
// applies the flags.
void Backend::SyncTransforms() {
  SyncStructure();
  for (BodySim* b : bodies_) {
    if (!b->inWorld) continue;
    Transform* t = b->owner->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (!Same(p, b->lastPos) || !Same(q, b->lastRot)) {
      // A NaN or infinite pose would spread into bounds and contacts, so it is not passed on, and
      // this body's parts and followers are skipped too.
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
        // A part that merely moved within its body is updated in place, and the false leaves the
        // compound's bounds to one recalculation after the loop. Centre of mass and inertia stay
        // as RebuildBody set them.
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
      // Most of the city never moves: a static is looked at only after its transform changed.
      if (t->poseChanges() == c->seenPoseChanges && LayerOf(c->owner) == c->layer) continue;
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
      // Noted before the finite check, so a static with a bad pose keeps its old place and is not
      // examined again until its transform changes.
      c->seenPoseChanges = t->poseChanges();
      if (!Same(p, c->pos) || !Same(q, c->rot)) {
        if (!Finite(p) || !Finite(q)) continue;
        c->pos = p;
        c->rot = q;
        btTransform bt(ToBt(q), ToBt(p + q * c->offset));
        c->object->setWorldTransform(bt);
        c->object->setInterpolationWorldTransform(bt);
        world_->updateSingleAabb(c->object.get());
        ++layout_;
      }
    } else if (c->role == Role::Wheel) {
      // Wheels have no shape here, so their scale needs no watching; a new parent may mean another
      // body.
      if (c->owner->transform()->parent() != c->parent) {
        c->dirty = true;
        structure_dirty_ = true;
      }
    }
  }
  if (structure_dirty_) SyncStructure();
}

// ------------------------------------------------------------------ inspection

bool Backend::Bounds(const Collider* c, Vector3& min, Vector3& max) const {
  const ColliderSim* s = c->sim_.get();
  if (!s || !s->shape) return false;
  btVector3 lo, hi;
  if ((s->role == Role::Static || s->role == Role::Follower) && s->object) {
    s->shape->getAabb(s->object->getWorldTransform(), lo, hi);
  } else if (s->role == Role::Part && s->body && s->body->sim_) {
    const BodySim& b = *s->body->sim_;
    // A part has no object of its own, so its pose is composed from the body's and its place in
    // the compound.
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
