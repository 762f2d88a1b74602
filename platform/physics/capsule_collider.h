#pragma once
// A capsule around `center` along a local axis (`direction` 0 = X, 1 = Y, 2 = Z). `height` is the
// whole length including both caps; a height below twice the radius gives a sphere.

#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace cs {

class CapsuleCollider final : public Collider {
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
  float height() const { return height_; }
  void set_height(float h) {
    height_ = h;
    ShapeChanged();
  }
  int direction() const { return direction_; }
  void set_direction(int axis) {
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    ShapeChanged();
  }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace cs
