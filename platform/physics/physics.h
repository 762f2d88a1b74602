#pragma once
// Queries against the running engine's physics world and its global settings.
//
// Queries see the colliders as of the last fixed step (plus colliders created or changed since,
// at their current place); call SyncTransforms() first to see transforms moved since then.
// Distances are in world units; a direction need not be normalised. Layer masks select colliders
// by their object's layer. The NonAlloc forms write into the caller's buffer and return how many
// entries they filled (the nearest first for casts); they do not allocate.

#include <span>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"

namespace cs {

class Collider;

class Physics {
 public:
  static constexpr int AllLayers = ~0;
  static constexpr int IgnoreRaycastLayer = 1 << LayerMask::IgnoreRaycast;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

  // Acceleration of every body that uses gravity.
  static inline Vector3 gravity{0.0f, -9.81f, 0.0f};
  // What QueryTriggerInteraction::UseGlobal means.
  static inline bool queriesHitTriggers = true;

  // The layer collision matrix: colliders on two ignored layers pass through each other and
  // raise no contacts. Symmetric; every pair collides until told otherwise.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Places simulated bodies and colliders where their transforms are now.
  static void SyncTransforms();

  // --- rays ---
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                       int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // --- sphere and capsule casts (a capsule runs between the centres of its end spheres) ---
  // The single-hit forms ignore colliders the shape already overlaps where it starts. The
  // All/NonAlloc forms report those with distance 0, point (0,0,0) and the normal against the
  // direction.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      Vector3 origin, float radius, Vector3 direction, float maxDistance = Mathf::Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers,
                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                          RaycastHit& hit, float maxDistance = Mathf::Infinity,
                          int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                 int layerMask = DefaultRaycastLayers,
                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // --- overlaps ---
  static std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 position, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius,
                                    std::span<Collider*> results, int layerMask = AllLayers,
                                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Whether collider `a` placed at (posA, rotA) overlaps `b` placed at (posB, rotB); if so, the
  // way and the distance to move `a` so that they only touch. The poses are of the colliders'
  // transforms (their centres are applied). For character motors pushing out of scenery.
  static bool ComputePenetration(const Collider* a, Vector3 posA, Quaternion rotA,
                                 const Collider* b, Vector3 posB, Quaternion rotB,
                                 Vector3& direction, float& distance);

  static std::vector<Collider*> OverlapBox(
      Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
      int layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace cs
