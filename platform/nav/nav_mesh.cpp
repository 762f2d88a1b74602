/*
 * Static entry points that forward navigation queries to the current engine's NavMeshSystem, plus
 * the path length and area cost helpers. Each query resets its output before checking for an
 * engine, so a reused hit or path cannot carry an old result past a failure.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_system.h"

namespace cs {

float NavMeshPath::length() const {
  float d = 0.0f;
  // Starting at 1 pairs each corner with the one before it, so an empty or single-corner path has
  // length 0.
  for (size_t i = 1; i < corners_.size(); ++i) d += Vector3::Distance(corners_[i - 1], corners_[i]);
  return d;
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
  hit = NavMeshHit{};
  if (!Engine::HasCurrent()) return false;
  return Engine::Current().GetSystem<NavMeshSystem>().SamplePosition(sourcePosition, hit,
                                                                     maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask,
                            NavMeshPath& path) {
  path.ClearCorners();
  if (!Engine::HasCurrent()) return false;
  return Engine::Current().GetSystem<NavMeshSystem>().CalculatePath(sourcePosition, targetPosition,
                                                                    areaMask, path);
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition,
                            const NavMeshQueryFilter& filter, NavMeshPath& path) {
  path.ClearCorners();
  if (!Engine::HasCurrent()) return false;
  return Engine::Current().GetSystem<NavMeshSystem>().CalculatePath(sourcePosition, targetPosition,
                                                                    filter, path);
}

float NavMeshQueryFilter::GetAreaCost(int area) const {
  if (area < 0 || area >= kAreas) return 1.0f;
  return costs_[static_cast<size_t>(area)];
}

void NavMeshQueryFilter::SetAreaCost(int area, float cost) {
  if (area < 0 || area >= kAreas) return;
  // A cost of 0.5 is stored as 1, and NaN also becomes 1 because the comparison fails.
  costs_[static_cast<size_t>(area)] = cost > 1.0f ? cost : 1.0f;
}

int NavMesh::GetAreaFromName(std::string_view name) {
  // Names match exactly, including case. Check for -1 before shifting the result into an area
  // mask.
  if (name == "Walkable") return 0;
  if (name == "Not Walkable") return 1;
  if (name == "Jump") return 2;
  return -1;
}

}  // namespace cs
