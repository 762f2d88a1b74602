#pragma once
// Internal to the navigation service: the Detour objects behind NavMeshSystem and the helpers its
// sources share (building, queries, agents, obstacles and the frame). Nothing else includes this.

#include <algorithm>
#include <cmath>
#include <vector>

#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "DetourNavMeshQuery.h"
#include "DetourTileCache.h"
#include "DetourTileCacheBuilder.h"
#include "platform/core/log.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/nav_tile_builder.h"

namespace cs::nav_internal {

constexpr float kArriveDistance = 0.05f;  // counts as at the end of the path
constexpr float kSlideDistance = 1.0f;    // a target moved less than this slides the path end
constexpr double kReplanSeconds = 2.0;    // a sliding path is planned afresh this often
constexpr int kMaxPathPolys = 2048;
constexpr int kQueryNodes = 8192;
constexpr int kMaxCorners = 256;

inline void ToArr(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vector3 FromArr(const float* a) {
  return {a[0], a[1], a[2]};
}
inline bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline unsigned short IncludeFlags(int areaMask) {
  return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu);
}

// Poly areas arrive as Recast ids (area + 1); the mesh stores the area index and a flag bit
// per area so query filters can pick areas by mask.
struct AreaFlagsProcess : public dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      int a = polyAreas[i] == 0 ? -1 : navbuild::AreaOfRecast(polyAreas[i]);
      if (a < 0 || a >= NavMesh::kMaxAreas) {
        polyAreas[i] = 0;
        polyFlags[i] = 0;
        continue;
      }
      polyAreas[i] = static_cast<unsigned char>(a);
      polyFlags[i] = static_cast<unsigned short>(1u << a);
    }
  }
};

// The crowd parameters of an agent.
inline dtCrowdAgentParams ParamsFor(const NavMeshAgent& a, int filter, bool halted, float speed,
                                    float accel, float radius, float height,
                                    ObstacleAvoidanceType av) {
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = accel;
  p.maxSpeed = halted ? 0.0f : speed;
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_SEPARATION;
  // A braking agent does not look for a way round: others go round it.
  if (av != ObstacleAvoidanceType::NoObstacleAvoidance && !halted)
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(av) - 1, 0, 3));
  p.queryFilterType = static_cast<unsigned char>(filter);
  p.userData = const_cast<NavMeshAgent*>(&a);
  return p;
}

inline bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags &&
         a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
         a.queryFilterType == b.queryFilterType;
}

}  // namespace cs::nav_internal

namespace cs {

struct NavMeshSystem::Impl {
  dtNavMesh* mesh = nullptr;
  dtTileCache* cache = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  int crowdUsed = 0;
  navbuild::RleCompressor comp;
  dtTileCacheAlloc talloc;
  nav_internal::AreaFlagsProcess proc;
  // What the current mesh was built with.
  NavMeshBuildSettings built;
  int tiles = 0;
  int polys = 0;
  // Crowd filter index per area mask (index 0 is every area).
  std::vector<int> filterMasks;
  unsigned long long tick = 0;
  // Standing discs held in place across a crowd update.
  struct Pinned {
    int idx;
    float pos[3];
  };
  std::vector<Pinned> pinned;
  std::vector<float> cornerScratch =
      std::vector<float>(static_cast<size_t>(nav_internal::kMaxCorners) * 3);
  bool warnedObstacleFull = false;
  bool pendingBuild = true;

  ~Impl() { Free(); }
  void Free() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    dtFreeTileCache(cache);
    cache = nullptr;
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    crowdCapacity = crowdUsed = 0;
    tiles = polys = 0;
    filterMasks.clear();
  }

  dtQueryFilter Filter(int areaMask) const {
    dtQueryFilter f;
    f.setIncludeFlags(nav_internal::IncludeFlags(areaMask));
    f.setExcludeFlags(0);
    return f;
  }

  int FilterIndex(int areaMask) {
    unsigned short flags = nav_internal::IncludeFlags(areaMask);
    for (size_t i = 0; i < filterMasks.size(); ++i)
      if (nav_internal::IncludeFlags(filterMasks[i]) == flags) return static_cast<int>(i);
    if (filterMasks.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
      Log::Warning("NavMesh: too many different agent area masks; using every area");
      return 0;
    }
    filterMasks.push_back(areaMask);
    int i = static_cast<int>(filterMasks.size()) - 1;
    if (crowd) crowd->getEditableFilter(i)->setIncludeFlags(flags);
    return i;
  }

  bool InitCrowd(int capacity) {
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, built.maxAgentRadius, mesh)) {
      dtFreeCrowd(crowd);
      crowd = nullptr;
      return false;
    }
    crowdCapacity = capacity;
    crowdUsed = 0;
    // Avoidance quality levels, low to high.
    static const unsigned char divs[4] = {5, 5, 7, 7};
    static const unsigned char rings[4] = {2, 2, 2, 3};
    static const unsigned char depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
      dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
      p.velBias = 0.5f;
      p.adaptiveDivs = divs[i];
      p.adaptiveRings = rings[i];
      p.adaptiveDepth = depth[i];
      crowd->setObstacleAvoidanceParams(i, &p);
    }
    if (filterMasks.empty()) filterMasks.push_back(NavMesh::AllAreas);
    for (size_t i = 0; i < filterMasks.size(); ++i)
      crowd->getEditableFilter(static_cast<int>(i))
          ->setIncludeFlags(nav_internal::IncludeFlags(filterMasks[i]));
    return true;
  }

  // Nearest mesh point within a box; 0 when there is none (Detour can report success and
  // still find nothing).
  dtPolyRef Nearest(Vector3 p, Vector3 halfExtents, const dtQueryFilter& f, Vector3* out) const {
    if (!query || !nav_internal::Finite(p)) return 0;
    float c[3], e[3], n[3];
    nav_internal::ToArr(p, c);
    nav_internal::ToArr(halfExtents, e);
    dtPolyRef ref = 0;
    query->findNearestPoly(c, e, &f, &ref, n);
    if (ref && out) *out = nav_internal::FromArr(n);
    return ref;
  }

  Vector3 PlaceExtents() const {
    float h = std::max(2.0f * built.agentRadius, 1.0f);
    return {h, std::max(built.agentHeight, 2.0f), h};
  }
  Vector3 TargetExtents() const { return {4.0f, std::max(2.0f * built.agentHeight, 4.0f), 4.0f}; }
};

}  // namespace cs
