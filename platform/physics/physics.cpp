/*
 * Forwards static physics queries to the backend of the running engine's PhysicsWorld and owns the
 * layer collision matrix. A query looks up the backend afresh, packs the layer mask and trigger
 * choice into a QueryFilter and passes both on; without a current engine it reports no hits
 * instead of failing. Spheres travel as capsules whose two end points coincide, so they share the
 * capsule code. The matrix is static, outside the engine, so its settings can be made before an
 * engine exists; the backend's pair filter reads it through LayersCollide.
 */
#include "platform/physics/physics.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"

namespace cs {
namespace {

// Row i holds the layers that layer i collides with, one bit each. Built on first use with every
// bit set, so static initialisation order elsewhere doesn't matter. Writers must keep it
// symmetric, because readers look at one side only.
std::array<uint32_t, 32>& Matrix() {
  static std::array<uint32_t, 32> m = [] {
    std::array<uint32_t, 32> a;
    a.fill(~0u);
    return a;
  }();
  return m;
}

bool ValidLayer(int l) {
  return l >= 0 && l < 32;
}

// Null when no engine is current, which callers must check. The pointer belongs to the engine's
// PhysicsWorld, so fetch it per call and don't store it.
physics_internal::Backend* Current() {
  if (!Engine::HasCurrent()) return nullptr;
  return &Engine::Current().GetSystem<PhysicsWorld>().backend();
}

physics_internal::QueryFilter Filter(int layerMask, QueryTriggerInteraction q) {
  physics_internal::QueryFilter f;
  f.layerMask = layerMask;
  // The global switch is read at each query, so changing it affects the next query at once. Any
  // value other than Collide or UseGlobal leaves triggers out.
  f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                  (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  return f;
}

}  // namespace

namespace physics_internal {

uint32_t LayerCollisionMask(int layer) {
  // An out-of-range layer gets a full mask, meaning it collides with everything, and never indexes
  // the array.
  return ValidLayer(layer) ? Matrix()[static_cast<size_t>(layer)] : ~0u;
}

// Each argument is a set of layers, since a body's colliders may sit on several. One permitted
// pairing is enough: with a = 0b101 and b = 0b1000, row 0 and then row 2 are tested for bit 3. An
// empty set on either side gives false. The loop ends early once no bits remain in `a`.
bool LayersCollide(uint32_t a, uint32_t b) {
  for (int i = 0; i < 32 && a; ++i, a >>= 1)
    if ((a & 1u) && (Matrix()[static_cast<size_t>(i)] & b)) return true;
  return false;
}

}  // namespace physics_internal

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
  auto& m = Matrix();
  // Both rows change together to keep the symmetry: ignoring layers 8 and 9 clears bit 9 in row 8
  // and bit 8 in row 9. Equal layers work too, as both writes then hit the same bit. The shift is
  // unsigned so that layer 31 is valid.
  uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
  auto i1 = static_cast<size_t>(layer1), i2 = static_cast<size_t>(layer2);
  if (ignore) {
    m[i1] &= ~b2;
    m[i2] &= ~b1;
  } else {
    m[i1] |= b2;
    m[i2] |= b1;
  }
  // The notice only raises a flag in the backend. With no engine or no PhysicsWorld there is
  // nobody to tell, and the matrix alone carries the setting.
  if (Engine::HasCurrent())
    if (auto* w = Engine::Current().FindSystem<PhysicsWorld>()) w->backend().LayerMatrixChanged();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Invalid layers count as not ignored, matching the full mask LayerCollisionMask gives them.
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  return (Matrix()[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
}

void Physics::SyncTransforms() {
  if (auto* b = Current()) b->SyncTransforms();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  auto* b = Current();
  return b && b->Raycast(origin, direction, maxDistance, Filter(layerMask, q), nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
  auto* b = Current();
  return b && b->Raycast(origin, direction, maxDistance, Filter(layerMask, q), &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (auto* b = Current()) b->RaycastAll(origin, direction, maxDistance, Filter(layerMask, q), out);
  return out;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* b = Current();
  return b ? b->RaycastAll(origin, direction, maxDistance, Filter(layerMask, q), results) : 0;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
  // The unnormalised difference serves as direction and its length as the reach, so the ray stops
  // at `end`: from (0,0,0) to (3,0,4) the limit is 5.
  Vector3 d = end - start;
  return Raycast(start, d, hit, d.magnitude(), layerMask, q);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction q) {
  Vector3 d = end - start;
  return Raycast(start, d, d.magnitude(), layerMask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto* b = Current();
  if (!b) return false;
  // Results come nearest first, so a buffer of one receives the closest hit. `hit` is written only
  // on success and otherwise keeps the caller's value. The `false` leaves out colliders already
  // overlapped at the start.
  RaycastHit one[1];
  int n = b->ShapeCast(origin, origin, radius, direction, maxDistance, Filter(layerMask, q), false,
                       one);
  if (n > 0) hit = one[0];
  return n > 0;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (auto* b = Current())
    b->ShapeCast(origin, origin, radius, direction, maxDistance, Filter(layerMask, q), out);
  return out;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction q) {
  auto* b = Current();
  // Here `true` asks for starting overlaps as well, so they take up places in the caller's buffer.
  return b ? b->ShapeCast(origin, origin, radius, direction, maxDistance, Filter(layerMask, q),
                          true, results)
           : 0;
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                          RaycastHit& hit, float maxDistance, int layerMask,
                          QueryTriggerInteraction q) {
  auto* b = Current();
  if (!b) return false;
  RaycastHit one[1];
  // Same scheme as SphereCast, but with two distinct end-sphere centres.
  int n = b->ShapeCast(point1, point2, radius, direction, maxDistance, Filter(layerMask, q), false,
                       one);
  if (n > 0) hit = one[0];
  return n > 0;
}

int Physics::CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance, int layerMask,
                                 QueryTriggerInteraction q) {
  auto* b = Current();
  return b ? b->ShapeCast(point1, point2, radius, direction, maxDistance, Filter(layerMask, q),
                          true, results)
           : 0;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (auto* b = Current()) b->OverlapCapsule(position, position, radius, Filter(layerMask, q), out);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction q) {
  auto* b = Current();
  return b ? b->OverlapCapsule(position, position, radius, Filter(layerMask, q), results) : 0;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask,
                          QueryTriggerInteraction q) {
  // One slot suffices, since only the count matters; the stored pointer is never read.
  Collider* one[1];
  return OverlapSphereNonAlloc(position, radius, one, layerMask, q) > 0;
}

int Physics::OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius,
                                    std::span<Collider*> results, int layerMask,
                                    QueryTriggerInteraction q) {
  auto* b = Current();
  return b ? b->OverlapCapsule(point1, point2, radius, Filter(layerMask, q), results) : 0;
}

bool Physics::ComputePenetration(const Collider* a, Vector3 posA, Quaternion rotA,
                                 const Collider* b, Vector3 posB, Quaternion rotB,
                                 Vector3& direction, float& distance) {
  // Cleared first, so a null collider or a missing engine leaves zeros rather than stale values
  // from the caller.
  direction = {};
  distance = 0.0f;
  // Named `w` because `b` is already the second collider here.
  auto* w = Current();
  return w && a && b && w->ComputePenetration(a, posA, rotA, b, posB, rotB, direction, distance);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction q) {
  // An empty result can mean either no overlap or no current engine.
  std::vector<Collider*> out;
  if (auto* b = Current())
    b->OverlapBox(center, halfExtents, orientation, Filter(layerMask, q), out);
  return out;
}

}  // namespace cs
