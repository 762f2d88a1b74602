#pragma once
// The navigation service: builds the navigation mesh from the scene's NavMeshSourceBox and
// NavMeshSourceMesh components, answers mesh queries, carves NavMeshObstacles and moves every
// NavMeshAgent.
//
// The mesh is built in square tiles when a scene has loaded (from the new scene and the
// persistent one) and on Rebuild(); it is dropped when a scene starts unloading. Agents and
// obstacles that exist at a build are put on the new mesh, keeping their destinations.
// Each frame, after Update and the sequences, OnUpdate re-cuts the tiles changed obstacles
// touch and advances the agents by the scaled frame time.
//
// Recast voxelises the sources (cellSize x cellHeight), keeps surfaces an agent of
// agentHeight fits on, joins steps up to agentClimb, and keeps agentRadius away from walls and
// cut-outs; Detour's tile cache holds the tiles (so obstacles can be carved) and its crowd moves
// the agents.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh.h"

namespace cs {

class NavMeshAgent;
class NavMeshObstacle;

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  // Steepest walkable slope, degrees.
  float agentSlope = 45.0f;
  // Voxel size across and up, metres.
  float cellSize = 0.3f;
  float cellHeight = 0.1f;
  // Tile side in cells (at most 255).
  int tileSize = 64;
  // How far simplified mesh edges may stray from the voxel outline, in cells.
  float maxEdgeError = 0.9f;
  // Carved obstacles that can exist at once.
  int maxObstacles = 1024;
  // Largest agent radius the crowd's avoidance looks for.
  float maxAgentRadius = 2.0f;
  // Threads that voxelise tiles during a build (1 = the calling thread only, 0 = one per core,
  // at most 8). They only read the gathered geometry and are joined before Rebuild returns;
  // nothing else of the navigation service leaves the main thread.
  int buildThreads = 0;
};

class NavMeshSystem : public EngineSystem {
 public:
  NavMeshSystem();
  ~NavMeshSystem() override;

  int order() const override { return 20; }
  void OnUpdate() override;
  void OnSceneUnloading(Scene&) override;
  void OnSceneLoaded(Scene&) override;

  // Takes effect at the next build.
  NavMeshBuildSettings settings;

  // Builds the mesh from every source in the loaded scenes. False, with a log line, when there
  // is no walkable source or the build fails; the old mesh is dropped either way.
  bool Rebuild();
  // Drops the mesh; agents leave it (they keep their destinations for the next build).
  void Clear();
  bool hasNavMesh() const;
  // Seconds the last build took, tiles and polygons it made.
  double lastBuildSeconds() const { return last_build_seconds_; }
  int tileCount() const;
  int polygonCount() const;

  bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance,
                      int areaMask) const;
  bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask,
                     NavMeshPath& path) const;
  bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition,
                     const NavMeshQueryFilter& filter, NavMeshPath& path) const;

  // Agents and obstacles currently registered (enabled and active).
  int agentCount() const { return static_cast<int>(agents_.size()); }
  int obstacleCount() const { return static_cast<int>(obstacles_.size()); }

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  struct Impl;

  void Register(NavMeshAgent* a);
  void Unregister(NavMeshAgent* a);
  void Register(NavMeshObstacle* o);
  void Unregister(NavMeshObstacle* o);

  // Agent operations (the agent's public calls land here).
  bool AgentSetDestination(NavMeshAgent* a, Vector3 target);
  void AgentResetPath(NavMeshAgent* a);
  bool AgentWarp(NavMeshAgent* a, Vector3 position);
  void AgentMove(NavMeshAgent* a, Vector3 offset);
  bool AgentPathPending(const NavMeshAgent* a) const;
  bool AgentHasPath(const NavMeshAgent* a) const;
  NavMeshPathStatus AgentPathStatus(const NavMeshAgent* a) const;
  float AgentRemainingDistance(const NavMeshAgent* a) const;
  bool AgentOnMesh(const NavMeshAgent* a) const;
  Vector3 AgentSteeringTarget(const NavMeshAgent* a) const;
  Vector3 AgentVelocity(const NavMeshAgent* a) const;
  void AgentSetVelocity(NavMeshAgent* a, Vector3 v);
  Vector3 AgentDesiredVelocity(const NavMeshAgent* a) const;
  Vector3 AgentNextPosition(const NavMeshAgent* a) const;
  void AgentSetNextPosition(NavMeshAgent* a, Vector3 p);

  // A system made after its scene loaded builds once, at its first query or update.
  void BuildIfPending();
  bool PlaceAgent(NavMeshAgent* a, Vector3 position);
  void RemoveFromCrowd(NavMeshAgent* a);
  void RequestPath(NavMeshAgent* a);
  void SyncObstacle(NavMeshObstacle* o);
  void DropObstacle(NavMeshObstacle* o);
  void EnsureCrowdRoom();

  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  double last_build_seconds_ = 0.0;
};

}  // namespace cs
