#pragma once
// A triangle list of navigation geometry in its object's space: terrain patches, ramps, bridges.
// A triangle's upper side is the one from which its corners run clockwise (the engine's front
// face); upward faces no steeper than the agent slope are walkable when `walkable` is set.
//
// A non-walkable mesh blocks what lies under and inside it only through head room: the floor
// inside a closed non-walkable shape stays walkable when the shape is taller than an agent. Use
// a non-walkable NavMeshSourceBox for solid blocks such as buildings.
//
// Read when the navigation mesh is built; changes take effect at the next build.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace cs {

class NavMeshSourceMesh : public Component {
 public:
  // Local-space corners; three indices per triangle. Triangles with an index out of range are
  // skipped with a warning when the mesh is built.
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  bool walkable() const { return walkable_; }
  void set_walkable(bool on) { walkable_ = on; }
  int area() const { return area_; }
  void set_area(int a) { area_ = a; }

 private:
  bool walkable_ = true;
  int area_ = 0;
};

}  // namespace cs
