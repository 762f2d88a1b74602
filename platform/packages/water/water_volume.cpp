/*
 * Checks x and z against the collider's bounds, edges included, and leaves height to Contains();
 * missing bounds count as covered everywhere.
 */
#include "platform/packages/water/water_volume.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace cs {

bool WaterVolume::Covers(Vector3 point) const {
  const Collider* c = GetComponent<Collider>();
  Vector3 lo, hi;
  if (!c || !c->GetBounds(lo, hi)) return true;
  return point.x >= lo.x && point.x <= hi.x && point.z >= lo.z && point.z <= hi.z;
}

}  // namespace cs
