#pragma once
// A triangle mesh in the object's local space: static scenery (roads, terrain, ramps). With
// `convex` set, or on a dynamic body, the convex hull of the vertices is used instead.

#include <vector>

#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace cs {

class MeshCollider final : public Collider {
 public:
  // Three indices per triangle into `vertices`; triangles with an index out of range are skipped.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
  }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  bool convex() const { return convex_; }
  void set_convex(bool on) {
    convex_ = on;
    ShapeChanged();
  }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  bool convex_ = false;
};

}  // namespace cs
