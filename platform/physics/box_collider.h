#pragma once
// An oriented box: `size` in the object's local units around `center`.

#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace cs {

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
  }
  Vector3 size() const { return size_; }
  void set_size(Vector3 s) {
    size_ = s;
    ShapeChanged();
  }

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace cs
