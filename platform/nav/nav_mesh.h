#pragma once
// Queries on the current navigation mesh, in the form game code expects
// (`NavMesh::SamplePosition(p, hit, 10, NavMesh::AllAreas)`). They reach the NavMeshSystem of the
// current engine; with no engine or no mesh built every query finds nothing.
//
// Areas: each walkable surface carries an area index 0..15 (0 "Walkable", 1 "Not Walkable",
// 2 "Jump", the rest free); an area mask has bit i set for area i. AllAreas is every area.

#include <array>
#include <string_view>
#include <vector>

#include "platform/math/vector3.h"

namespace cs {

struct NavMeshHit {
  // The point found on the mesh; infinity in every component when nothing was found.
  Vector3 position{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  Vector3 normal;
  // Distance from the query point to `position`; infinity when nothing was found.
  float distance = Mathf::Infinity;
  // Area mask bit of the surface found (1 << area), 0 when nothing was found.
  int mask = 0;
  bool hit = false;
};

enum class NavMeshPathStatus {
  PathComplete = 0,  // reaches the target
  PathPartial = 1,   // the target cannot be reached; the path ends as close to it as it gets
  PathInvalid = 2,   // no path
};

class NavMeshPath {
 public:
  // The path's turning points from start to end (both included).
  const std::vector<Vector3>& corners() const { return corners_; }
  NavMeshPathStatus status() const { return status_; }
  // Summed length of the segments between corners.
  float length() const;
  void ClearCorners() {
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
  }

 private:
  friend class NavMeshSystem;
  std::vector<Vector3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

// Which areas a path may cross and what each costs per unit of length (1 by default). A path
// query finds the cheapest route, so a costly area is crossed only where going round it would
// cost more.
class NavMeshQueryFilter {
 public:
  static constexpr int kAreas = 16;
  int areaMask = -1;

  // Area indices out of range read 1 and are ignored when set; costs below 1 count as 1.
  float GetAreaCost(int area) const;
  void SetAreaCost(int area, float cost);

 private:
  std::array<float, kAreas> costs_ = [] {
    std::array<float, kAreas> c{};
    c.fill(1.0f);
    return c;
  }();
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;
  static constexpr int kMaxAreas = 16;

  // The point of the mesh nearest to `sourcePosition` (3D distance) within `maxDistance`, on a
  // surface whose area is in `areaMask`. False, with an empty hit, when there is none.
  static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask);
  // A path over the mesh from near `sourcePosition` to near `targetPosition`. True when a
  // complete or partial path was found; the path's status says which.
  static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask,
                            NavMeshPath& path);
  // The same with area costs.
  static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition,
                            const NavMeshQueryFilter& filter, NavMeshPath& path);
  // The area index of a name ("Walkable", "Not Walkable", "Jump"), or -1.
  static int GetAreaFromName(std::string_view name);
};

}  // namespace cs
