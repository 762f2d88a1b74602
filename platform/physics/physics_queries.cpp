// Ray, shape-cast and overlap queries of the physics world.

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/rigidbody.h"

namespace cs::physics_internal {
namespace {

// Queries with an infinite length stop here: far enough for any scene, short enough for floats.
constexpr float kMaxQueryDistance = 100000.0f;

// Reads the tag kept in the object's user pointer. The cast is unchecked, so a tested object must
// carry either an ObjectTag or null there; a null object or null pointer gives null, which the
// filters treat as a rejection.
const ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Bullet reports a hit normal either in world space or in the object's local space, as inWorld
// tells. A local one is turned by the object's rotation only, since a direction has no position. A
// degenerate normal becomes straight up, so callers get unit length without dividing by zero.
btVector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
  btVector3 w = inWorld ? n : o->getWorldTransform().getBasis() * n;
  float len = w.length();
  return len > 1e-12f ? w / len : btVector3(0, 1, 0);
}

// Works in two modes. With all_ null it keeps only the nearest accepted hit, in best and normal;
// with a list it gathers one candidate per collider, at that collider's smallest fraction.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(const QueryFilter& f, std::vector<Backend::Candidate>* all) : f_(f), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return f_.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Without local shape info there is no part index, and -1 is passed on to PartAt. The same
    // convention is used by the sweep and by OverlapQuery.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSim* c = Backend::PartAt(r.m_collisionObject, index);
    // needsCollision judges a body as a whole, so the collider actually hit still has to pass the
    // filter. A rejected hit leaves the fraction unchanged and does not hide what lies behind it.
    if (!c || !f_.Accepts(*c)) return m_closestHitFraction;
    btVector3 n = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
    if (all_) {
      // One collider can be reported several times, for example once per mesh triangle. Hits at
      // 0.6 and then 0.4 on the same collider leave a single entry at 0.4.
      for (auto& h : *all_) {
        if (h.collider != c) continue;
        if (r.m_hitFraction < h.fraction) {
          h.fraction = r.m_hitFraction;
          h.normal = n;
        }
        return m_closestHitFraction;
      }
      // The point is a placeholder: RaycastAll works it out from the fraction along the ray.
      all_->push_back({c, r.m_hitFraction, btVector3(0, 0, 0), n});
      // m_closestHitFraction is not lowered in this mode. Returning a smaller value would let
      // Bullet cull the farther colliders that the list must also hold.
      return m_closestHitFraction;
    }
    if (r.m_hitFraction < m_closestHitFraction) {
      // Lowering the fraction lets Bullet discard anything farther away during the rest of the ray
      // test.
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = c;
      normal = n;
    }
    return m_closestHitFraction;
  }

  ColliderSim* best = nullptr;
  btVector3 normal{0, 1, 0};

 private:
  const QueryFilter& f_;
  std::vector<Backend::Candidate>* all_;
};

// Gathers one candidate per collider along a sweep, leaving out the colliders in skip_. It holds
// references to the filter and both lists, so these must outlive the sweep.
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCollector(const QueryFilter& f, const std::vector<ColliderSim*>& skip,
                 std::vector<Backend::Candidate>& out)
      : f_(f), skip_(skip), out_(out) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!f_.AcceptsObject(o)) return false;
    // An object all of whose colliders the shape overlaps where it starts gives no hit along
    // the way (addSingleResult drops them), so it is not swept at all. That spares the sweep's
    // penetration solver, which a capsule cast from inside its own character's capsule would
    // otherwise run every time.
    if (skip_.empty()) return true;
    // The tag cannot be null here, because AcceptsObject has already rejected untagged objects; it
    // also guarantees that a tag without a collider has a body.
    const ObjectTag* t = TagOf(o);
    if (t->collider) return !Skipped(t->collider);
    // One part outside the skip list is enough to sweep the whole body. Its skipped parts may then
    // still be hit, which is why addSingleResult checks the list again.
    for (ColliderSim* part : t->body->parts)
      if (!Skipped(part)) return true;
    return t->body->parts.empty();
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSim* c = Backend::PartAt(r.m_hitCollisionObject, index);
    if (!c || !f_.Accepts(*c)) return m_closestHitFraction;
    if (Skipped(c)) return m_closestHitFraction;
    btVector3 n = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
    for (auto& h : out_) {
      if (h.collider != c) continue;
      if (r.m_hitFraction < h.fraction) {
        h.fraction = r.m_hitFraction;
        h.point = r.m_hitPointLocal;
        h.normal = n;
      }
      return m_closestHitFraction;
    }
    out_.push_back({c, r.m_hitFraction, r.m_hitPointLocal, n});
    // As in the ray's gathering mode, the fraction stays as it was so that farther colliders are
    // still reported.
    return m_closestHitFraction;
  }

 private:
  bool Skipped(const ColliderSim* c) const {
    return std::find(skip_.begin(), skip_.end(), c) != skip_.end();
  }

  const QueryFilter& f_;
  const std::vector<ColliderSim*>& skip_;
  std::vector<Backend::Candidate>& out_;
};

// The nearest distance between two convex shapes, margins included; below zero they overlap.
class ClosestDistance final : public btDiscreteCollisionDetectorInterface::Result {
 public:
  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  // Despite its name, depth is a signed distance: positive for a gap, negative for an overlap.
  // Keeping the smallest value therefore keeps the closest approach.
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    found = true;
    if (depth < distance) distance = depth;
  }
  bool found = false;
  btScalar distance = BT_LARGE_FLOAT;
};

// Whether two convex shapes touch, margins included. Only a yes or no is wanted, so GJK runs
// without a penetration solver: when the shapes' cores overlap GJK reports no distance at all,
// and that is a touch; otherwise the distance it finds decides. The expanding-polytope depth
// (which overlapping shapes would need, a query capsule against its own character's capsule
// every time) is never computed.
bool ConvexTouch(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                 const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(a, b, &simplex, nullptr);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  // The bound has to be this large because GJK reports nothing for pairs beyond it, and
  // ConvexTouch reads no report as a touch. With a small bound, distant shapes would count as
  // touching.
  in.m_maximumDistanceSquared = BT_LARGE_FLOAT;
  ClosestDistance r;
  gjk.getClosestPoints(in, r, nullptr);
  return !r.found || r.distance <= 0.0f;
}

// Whether any triangle of a mesh, plane or height field touches the query shape.
class TriangleTouch final : public btTriangleCallback {
 public:
  // The poses are kept by reference and must outlive the callback. Triangles arrive in the mesh's
  // local space, and mesh_pose_ places them in the world.
  TriangleTouch(const btConvexShape* q, const btTransform& qPose, const btTransform& meshPose)
      : q_(q), q_pose_(qPose), mesh_pose_(meshPose) {}
  void processTriangle(btVector3* tri, int, int) override {
    // The mesh may go on delivering triangles after the first touch; the flag spares a GJK run for
    // each of the rest.
    if (touched) return;
    btTriangleShape t(tri[0], tri[1], tri[2]);
    // Only the query shape's own margin should count, so the triangle is left without thickness.
    t.setMargin(0.0f);
    touched = ConvexTouch(q_, q_pose_, &t, mesh_pose_);
  }
  bool touched = false;

 private:
  const btConvexShape* q_;
  const btTransform& q_pose_;
  const btTransform& mesh_pose_;
};

// What a convex query shape overlaps, found from the broadphase and tested shape by shape on
// the stack. Unlike the world's contact test it builds no collision algorithms, so it never
// allocates (compound bodies would allocate theirs at every call).
class OverlapQuery final : public btBroadphaseAabbCallback {
 public:
  OverlapQuery(const btConvexShape* shape, const btTransform& pose, const btCollisionObject* self,
               const QueryFilter& f, std::vector<ColliderSim*>& out)
      : shape_(shape), pose_(pose), self_(self), f_(f), out_(out) {
    // The world box is computed once and used twice: for the broadphase search and for rejecting
    // compound children before the exact test.
    shape_->getAabb(pose_, min_, max_);
  }
  void Run(btBroadphaseInterface* broadphase) { broadphase->aabbTest(min_, max_, *this); }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o == self_ || !f_.AcceptsObject(o)) return true;
    Visit(o, o->getCollisionShape(), o->getWorldTransform(), -1);
    return true;
  }

 private:
  // Descends through compounds to simple shapes, carrying the accumulated world pose. part is -1
  // until the first compound is entered.
  void Visit(const btCollisionObject* o, const btCollisionShape* s, const btTransform& pose,
             int part) {
    if (s->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(s);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        btTransform t = pose * compound->getChildTransform(i);
        btVector3 lo, hi;
        child->getAabb(t, lo, hi);
        if (!TestAabbAgainstAabb2(lo, hi, min_, max_)) continue;
        // The outermost child index is kept through nested compounds, since that is the index
        // PartAt is given. Child 2 of the body, itself a compound, passes 2 down to all its own
        // children.
        Visit(o, child, t, part < 0 ? i : part);
      }
      return;
    }
    bool touched = false;
    if (s->isConvex()) {
      touched = ConvexTouch(shape_, pose_, static_cast<const btConvexShape*>(s), pose);
    } else if (s->isConcave()) {
      btVector3 lo, hi;
      // processAllTriangles expects its bounds in the mesh's space, so the query shape is boxed
      // again relative to the mesh pose. The world box in min_ and max_ would select the wrong
      // triangles.
      shape_->getAabb(pose.inverse() * pose_, lo, hi);
      TriangleTouch tt(shape_, pose_, pose);
      static_cast<const btConcaveShape*>(s)->processAllTriangles(&tt, lo, hi);
      touched = tt.touched;
    }
    if (!touched) return;
    ColliderSim* c = Backend::PartAt(o, part);
    if (!c || !f_.Accepts(*c)) return;
    // Several child shapes can resolve to one collider, which must be listed only once.
    if (std::find(out_.begin(), out_.end(), c) == out_.end()) out_.push_back(c);
  }

  const btConvexShape* shape_;
  btTransform pose_;
  const btCollisionObject* self_;
  const QueryFilter& f_;
  std::vector<ColliderSim*>& out_;
  btVector3 min_, max_;
};

// For a collider with a body, the hit's transform is the body's, not that of the object holding
// the collider. Without a body, rigidbody is null and the collider's own transform is used.
void FillHit(RaycastHit& hit, ColliderSim* c, Vector3 point, Vector3 normal, float distance) {
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = c->owner;
  hit.rigidbody = c->body;
  hit.transform = c->body ? c->body->transform() : c->owner->transform();
}

// Direction and length of a query; false when there is nothing to cast.
bool CastRay(Vector3 dir, float maxDistance, Vector3& unit, float& length) {
  float m = dir.magnitude();
  // The negated comparisons also reject NaN, which a plain "less than" test would let through. A
  // zero maxDistance is accepted.
  if (!(m > 1e-8f) || !(maxDistance >= 0.0f)) return false;
  unit = dir / m;
  // Callers multiply fractions by this clamped length, so it has to stay finite. An infinite query
  // becomes 100000 units long, and a hit at fraction 0.0001 is then 10 units away.
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

}  // namespace

// The final test for a single collider, by role, trigger flag, ignored body and layer. Layer 3
// passes when the mask has bit 8 set. A collider without a game object, or with a layer outside 0
// to 31, counts as layer 0, which also keeps the shift in range.
bool QueryFilter::Accepts(const ColliderSim& c) const {
  if (c.role != Role::Static && c.role != Role::Part && c.role != Role::Follower) return false;
  if (c.trigger && !hitTriggers) return false;
  if (ignoreBody && c.body == ignoreBody) return false;
  int layer = c.owner->gameObject() ? c.owner->gameObject()->layer() : 0;
  if (layer < 0 || layer > 31) layer = 0;
  return (static_cast<uint32_t>(layerMask) & (1u << layer)) != 0;
}

// A cheap test for a whole object before any shape work. For a body it asks only whether its layer
// bits share one with the mask; triggers, roles and the layers of single parts are left to Accepts
// once a part is hit.
bool QueryFilter::AcceptsObject(const btCollisionObject* o) const {
  const ObjectTag* t = TagOf(o);
  if (!t) return false;
  if (t->collider) return Accepts(*t->collider);
  if (t->body) {
    if (ignoreBody && t->body->owner == ignoreBody) return false;
    return (static_cast<uint32_t>(layerMask) & t->body->layerBits) != 0;
  }
  return false;
}

// Finds the nearest accepted hit. hit may be null when only a yes or no is wanted, and it is left
// untouched on a miss.
bool Backend::Raycast(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                      RaycastHit* hit) {
  SyncStructure();
  Vector3 unit;
  float length;
  if (!CastRay(dir, maxDistance, unit, length)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  RayCollector cb(f, nullptr);
  // Makes Bullet test convex shapes with its GJK convex cast instead of its default subsimplex
  // cast. RaycastAll sets the same flag, so both use the same method.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world_->rayTest(from, to, cb);
  if (!cb.best) return false;
  if (hit) {
    float t = cb.m_closestHitFraction;
    // The fraction gives both point and distance: 0.25 along a ray of length 20 is 5 units from
    // the origin.
    FillHit(*hit, cb.best, FromBt(from.lerp(to, t)), FromBt(cb.normal), t * length);
  }
  return true;
}

// Writes the nearest hits first, as many as fit, and returns the number written. candidates_ keeps
// the full sorted list until the next query that uses it, and the vector overload relies on this.
int Backend::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                        std::span<RaycastHit> out) {
  SyncStructure();
  Vector3 unit;
  float length;
  // Cleared before the early return, so a query with nothing to cast does not leave the previous
  // query's hits for the vector overload to count.
  candidates_.clear();
  if (!CastRay(dir, maxDistance, unit, length)) return 0;
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  RayCollector cb(f, &candidates_);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world_->rayTest(from, to, cb);
  // Bullet reports hits in no useful order. Sorting before truncation means a short buffer keeps
  // the nearest: fractions 0.7, 0.2 and 0.5 with room for two give 0.2 and 0.5.
  InsertionSort(candidates_,
                [](const Candidate& a, const Candidate& b) { return a.fraction < b.fraction; });
  size_t n = std::min(out.size(), candidates_.size());
  for (size_t i = 0; i < n; ++i) {
    const Candidate& c = candidates_[i];
    FillHit(out[i], c.collider, FromBt(from.lerp(to, c.fraction)), FromBt(c.normal),
            c.fraction * length);
  }
  return static_cast<int>(n);
}

int Backend::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                        std::vector<RaycastHit>& out) {
  out.clear();
  // This first pass has no room for output, so it returns 0; it is run for the size of
  // candidates_. The second pass repeats the cast and fills the vector.
  int n = RaycastAll(origin, dir, maxDistance, f, std::span<RaycastHit>());
  (void)n;
  out.resize(candidates_.size());
  return RaycastAll(origin, dir, maxDistance, f, std::span<RaycastHit>(out));
}

namespace {
// A sphere when the two centres meet, otherwise a capsule between them (Bullet's capsule runs
// along its local Y axis).
struct CastShape {
  btSphereShape sphere{0.5f};
  btCapsuleShape capsule{0.5f, 1.0f};
  btConvexShape* shape = nullptr;
  btTransform pose;

  // shape points at a member of this same object, so a copy would still point into the original;
  // use it where it was built. The radius is kept above zero.
  CastShape(Vector3 p1, Vector3 p2, float radius) {
    radius = std::max(radius, 0.0001f);
    Vector3 axis = p2 - p1;
    float h = axis.magnitude();
    Vector3 mid = (p1 + p2) * 0.5f;
    // Below this length the axis has no dependable direction, and dividing by h further down would
    // be meaningless.
    if (h < 1e-5f) {
      sphere.setUnscaledRadius(radius);
      shape = &sphere;
      pose = btTransform(btQuaternion::getIdentity(), ToBt(mid));
    } else {
      // Bullet's capsule height is the distance between the two centres, without the caps. Centres
      // at y = 0 and y = 2 with radius 0.5 give h = 2, the middle at y = 1 and a total length of
      // 3.
      capsule = btCapsuleShape(radius, h);
      shape = &capsule;
      Quaternion q = Quaternion::FromToRotation(Vector3::up(), axis / h);
      pose = btTransform(ToBt(q), ToBt(mid));
    }
  }
};
}  // namespace

// Sweeps a sphere or capsule and writes hits nearest first, as many as fit. What the shape
// overlaps at the start is left out of the sweep, and is reported only when all is set. Both
// scratch lists keep their full contents for the vector overload.
int Backend::ShapeCast(Vector3 p1, Vector3 p2, float radius, Vector3 dir, float maxDistance,
                       const QueryFilter& f, bool all, std::span<RaycastHit> out) {
  SyncStructure();
  candidates_.clear();
  overlaps_.clear();
  Vector3 unit;
  float length;
  if (!CastRay(dir, maxDistance, unit, length)) return 0;
  CastShape cast(p1, p2, radius);
  // What the shape already touches where it starts is not a hit along the way.
  OverlapQuery(cast.shape, cast.pose, &query_object_, f, overlaps_).Run(world_->getBroadphase());
  btTransform to = cast.pose;
  // Only the origin changes between the two poses, so the shape slides without turning.
  to.setOrigin(cast.pose.getOrigin() + ToBt(unit * length));
  SweepCollector sc(f, overlaps_, candidates_);
  world_->convexSweepTest(cast.shape, cast.pose, to, sc, 0.0f);
  InsertionSort(candidates_,
                [](const Candidate& a, const Candidate& b) { return a.fraction < b.fraction; });
  size_t n = 0;
  if (all) {
    for (ColliderSim* c : overlaps_) {
      if (n >= out.size()) break;
      // Overlaps at the start come before the swept hits, at distance zero. They have no contact
      // point or surface normal, so the point is zero and the normal simply faces against the
      // cast.
      FillHit(out[n++], c, Vector3{}, -unit, 0.0f);
    }
  }
  for (const Candidate& c : candidates_) {
    if (n >= out.size()) break;
    FillHit(out[n++], c.collider, FromBt(c.point), FromBt(c.normal), c.fraction * length);
  }
  return static_cast<int>(n);
}

int Backend::ShapeCast(Vector3 p1, Vector3 p2, float radius, Vector3 dir, float maxDistance,
                       const QueryFilter& f, std::vector<RaycastHit>& out) {
  out.clear();
  ShapeCast(p1, p2, radius, dir, maxDistance, f, true, std::span<RaycastHit>());
  // Both lists are counted because all is true: 3 swept hits and 1 starting overlap need 4 places.
  // The final resize trims the vector to what the second pass wrote.
  out.resize(candidates_.size() + overlaps_.size());
  int n = ShapeCast(p1, p2, radius, dir, maxDistance, f, true, std::span<RaycastHit>(out));
  out.resize(static_cast<size_t>(n));
  return n;
}

// Returns the number written, at most the size of out, in the order the broadphase yields them.
// The complete result stays in overlaps_.
int Backend::OverlapCapsule(Vector3 p1, Vector3 p2, float radius, const QueryFilter& f,
                            std::span<Collider*> out) {
  SyncStructure();
  overlaps_.clear();
  CastShape cast(p1, p2, radius);
  OverlapQuery(cast.shape, cast.pose, &query_object_, f, overlaps_).Run(world_->getBroadphase());
  size_t n = std::min(out.size(), overlaps_.size());
  for (size_t i = 0; i < n; ++i) out[i] = overlaps_[i]->owner;
  return static_cast<int>(n);
}

void Backend::OverlapCapsule(Vector3 p1, Vector3 p2, float radius, const QueryFilter& f,
                             std::vector<Collider*>& out) {
  out.clear();
  // A single query is enough here: the empty span takes nothing, but overlaps_ is filled in full
  // and copied below.
  OverlapCapsule(p1, p2, radius, f, std::span<Collider*>());
  out.reserve(overlaps_.size());
  for (ColliderSim* c : overlaps_) out.push_back(c->owner);
}

void Backend::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rot, const QueryFilter& f,
                         std::vector<Collider*>& out) {
  SyncStructure();
  out.clear();
  overlaps_.clear();
  // Negative half extents are taken as positive, and a flat box gets a little thickness so that it
  // remains a solid shape.
  Vector3 he{std::max(std::fabs(halfExtents.x), 0.0005f),
             std::max(std::fabs(halfExtents.y), 0.0005f),
             std::max(std::fabs(halfExtents.z), 0.0005f)};
  btBoxShape box(ToBt(he));
  // The margin is part of the half extent, so it must stay below the thinnest one. A smallest half
  // extent of 0.1 gives 0.02; from 0.2 upwards the limit of 0.04 applies.
  box.setMargin(std::min(0.04f, std::min(he.x, std::min(he.y, he.z)) * 0.2f));
  OverlapQuery(&box, btTransform(ToBt(rot.normalized()), ToBt(center)), &query_object_, f,
               overlaps_)
      .Run(world_->getBroadphase());
  for (ColliderSim* c : overlaps_) out.push_back(c->owner);
}

namespace {
// The deepest point between two shapes; the normal points from the second towards the first.
class Deepest final : public btCollisionWorld::ContactResultCallback {
 public:
  explicit Deepest(const btCollisionObject* first) : first_(first) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    // depth starts at zero, so only negative distances, which are real penetrations, are recorded;
    // shapes that merely touch leave it at zero.
    if (d >= depth) return 0;
    depth = d;
    // Bullet may hand over the pair in either order, and its normal points from the second object
    // towards the first. Flipping it when the order is swapped keeps it pointing towards first_.
    normal = w0->getCollisionObject() == first_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return 0;
  }
  float depth = 0.0f;
  btVector3 normal{0, 0, 0};

 private:
  const btCollisionObject* first_;
};
}  // namespace

// Tests two colliders at the given poses, using the scratch objects pair_a_ and pair_b_, so where
// the colliders currently stand does not matter. Moving a by direction times distance undoes the
// deepest contact. On false, direction and distance are left unchanged.
bool Backend::ComputePenetration(const Collider* a, Vector3 posA, Quaternion rotA,
                                 const Collider* b, Vector3 posB, Quaternion rotB,
                                 Vector3& direction, float& distance) {
  SyncStructure();
  const ColliderSim* sa = a->sim_.get();
  const ColliderSim* sb = b->sim_.get();
  if (!sa || !sb || !sa->shape || !sb->shape) return false;
  rotA = rotA.normalized();
  rotB = rotB.normalized();
  pair_a_.setCollisionShape(sa->shape.get());
  // The shape sits at an offset from its object, and the offset turns with it. The rotation is
  // normalized beforehand because a non-unit quaternion would distort this product.
  pair_a_.setWorldTransform(btTransform(ToBt(rotA), ToBt(posA + rotA * sa->offset)));
  pair_b_.setCollisionShape(sb->shape.get());
  pair_b_.setWorldTransform(btTransform(ToBt(rotB), ToBt(posB + rotB * sb->offset)));
  Deepest cb(&pair_a_);
  world_->contactPairTest(&pair_a_, &pair_b_, cb);
  if (cb.depth >= 0.0f) return false;
  float len = cb.normal.length();
  if (len < 1e-6f) return false;
  direction = FromBt(cb.normal / len);
  // The recorded depth is negative, so -0.3 is returned as a distance of 0.3.
  distance = -cb.depth;
  return true;
}

}  // namespace cs::physics_internal
