#pragma once
// Third-person character package: a body of water. Put it on an object with a trigger collider
// that covers the water; the character's Swimming component swims while it is inside the
// trigger and deep enough under the surface.

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace cs {

class WaterVolume : public Component {
 public:
  // Height of the surface above the object's origin.
  float surfaceOffset = 0.0f;

  float surfaceHeight() const { return transform()->position().y + surfaceOffset; }
};

}  // namespace cs
