#pragma once
// Water-physics package: a body of water. Put it on an object with a trigger collider that
// covers the water, its top at the surface; swimmers (the character package's Swimming) and
// floating hulls (Buoyancy, BoatEngine) notice it through their trigger contacts with it.

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class WaterVolume : public Component {
 public:
  // Height of the surface above the object's origin.
  float surfaceOffset = 0.0f;

  float surfaceHeight() const { return transform()->position().y + surfaceOffset; }
  // Whether `point` lies over or under this water: inside the trigger's box seen from above
  // (anywhere when the object has no simulated collider).
  bool Covers(Vector3 point) const;
  // Whether `point` is in the water: covered by it and below its surface.
  bool Contains(Vector3 point) const { return Covers(point) && point.y < surfaceHeight(); }
};

}  // namespace cs
