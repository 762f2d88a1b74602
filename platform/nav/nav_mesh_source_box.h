#pragma once
// A box of navigation geometry in its object's space (center and size are local; the object's
// position, rotation and scale place it in the world).
//
// Walkable boxes (roads, pavements, floors, park lawns) give the mesh its surface: their upward
// faces are walked on where the slope allows; a box standing on another (a pavement on the road)
// keeps its own height. Non-walkable boxes (buildings, walls, kiosks) are cut out: no floor
// inside their footprint is walkable from an agent height below their bottom up to their top,
// and the walkable area around them keeps the agent radius away from their sides. Their roofs
// are not walked.
//
// Read when the navigation mesh is built (scene load or NavMeshSystem::Rebuild); moving a box
// afterwards changes nothing until the next build. Inactive objects are left out.

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace cs {

class NavMeshSourceBox : public Component {
 public:
  Vector3 center() const { return center_; }
  void set_center(Vector3 c) { center_ = c; }
  // Full extents along the local axes.
  Vector3 size() const { return size_; }
  void set_size(Vector3 s) { size_ = s; }
  bool walkable() const { return walkable_; }
  void set_walkable(bool on) { walkable_ = on; }
  // Navigation area of the walkable surface, 0..15 (0 = "Walkable"); see NavMesh::AllAreas.
  int area() const { return area_; }
  void set_area(int a) { area_ = a; }

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
  bool walkable_ = true;
  int area_ = 0;
};

}  // namespace cs
