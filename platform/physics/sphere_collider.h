#pragma once
// A sphere around `center`; the radius scales with the largest axis of the lossy scale.

#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace cs {

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
  }
  float radius() const { return radius_; }
  void set_radius(float r) {
    radius_ = r;
    ShapeChanged();
  }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace cs
