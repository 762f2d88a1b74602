#pragma once
// A character that walks the navigation mesh: give it a destination and it plans a path, steers
// along it, avoids other agents and obstacles, and brakes to stop within `stoppingDistance`.
//
// The NavMeshSystem moves every agent once a frame after Update (scaled time: agents stand still
// while the game is paused). While enabled and active the agent is part of the crowd; disabling
// it (or its object) takes it out and forgets its path, enabling it again places it at its
// object's position.
//
// Position: `nextPosition` is where the simulation has the agent. With `updatePosition` (the
// default) the object's transform follows it, and moving the transform by hand moves the agent
// there. With `updatePosition` off the transform is left alone; the owner moves the body (root
// motion, for example) and may pull the agent back by setting `nextPosition`, which slides it
// over the mesh. With `updateRotation` the object turns towards where the agent is heading at
// `angularSpeed`.
//
// Paths: SetDestination asks for a path; it is planned during the next navigation update, so
// `pathPending` is true until then. `remainingDistance` is the distance left along the path, and
// infinity while the agent has no planned path. A target that moves a little (a chased player)
// slides the end of the existing path instead of planning again.

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh.h"

namespace cs {

class NavMeshSystem;

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance = 0,
  LowQualityObstacleAvoidance = 1,
  MedQualityObstacleAvoidance = 2,
  GoodQualityObstacleAvoidance = 3,
  HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent : public Behaviour {
 public:
  ~NavMeshAgent() override;
  void OnEnable() override;
  void OnDisable() override;

  // Asks for a path to the mesh point nearest to `target`. False (and the current path kept)
  // when the agent is not on the mesh or no mesh lies near the target.
  bool SetDestination(Vector3 target);
  // The end of the requested path (on the mesh); the agent's position when it has none.
  Vector3 destination() const;
  void set_destination(Vector3 target) { SetDestination(target); }
  // Drops the path; the agent brakes and stands.
  void ResetPath();
  // Moves the agent to the mesh point nearest to `position`, keeping its destination.
  bool Warp(Vector3 position);
  // Moves the agent by `offset` over the mesh (it slides along edges), without a path.
  void Move(Vector3 offset);

  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  float remainingDistance() const;
  bool isOnNavMesh() const;
  // The next corner of the path the agent is steering to (its position when it has none).
  Vector3 steeringTarget() const;

  Vector3 velocity() const;
  void set_velocity(Vector3 v);
  // What the agent would like to move at this frame (path following and avoidance).
  Vector3 desiredVelocity() const;
  Vector3 nextPosition() const;
  void set_nextPosition(Vector3 p);

  // Tuning, read every frame.
  float speed() const { return speed_; }
  void set_speed(float v) { speed_ = v < 0 ? 0 : v; }
  // Degrees per second.
  float angularSpeed() const { return angular_speed_; }
  void set_angularSpeed(float v) { angular_speed_ = v; }
  float acceleration() const { return acceleration_; }
  void set_acceleration(float v) { acceleration_ = v < 0 ? 0 : v; }
  float stoppingDistance() const { return stopping_distance_; }
  void set_stoppingDistance(float v) { stopping_distance_ = v < 0 ? 0 : v; }
  // Avoidance size. The mesh itself keeps the build's agent radius from walls.
  float radius() const { return radius_; }
  void set_radius(float v) { radius_ = v < 0.01f ? 0.01f : v; }
  float height() const { return height_; }
  void set_height(float v) { height_ = v < 0.01f ? 0.01f : v; }
  // Height of the object's origin above the mesh surface.
  float baseOffset() const { return base_offset_; }
  void set_baseOffset(float v) { base_offset_ = v; }
  int areaMask() const { return area_mask_; }
  void set_areaMask(int m) { area_mask_ = m; }
  ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
  void set_obstacleAvoidanceType(ObstacleAvoidanceType t) { avoidance_ = t; }
  // Stops moving along the path (braking) while set; the path is kept.
  bool isStopped() const { return is_stopped_; }
  void set_isStopped(bool on) { is_stopped_ = on; }
  bool updatePosition() const { return update_position_; }
  // Turning it back on moves the transform to `nextPosition`.
  void set_updatePosition(bool on);
  bool updateRotation() const { return update_rotation_; }
  void set_updateRotation(bool on) { update_rotation_ = on; }

 private:
  friend class NavMeshSystem;

  float speed_ = 3.5f;
  float angular_speed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stopping_distance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float base_offset_ = 0.0f;
  int area_mask_ = NavMesh::AllAreas;
  ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  bool is_stopped_ = false;
  bool update_position_ = true;
  bool update_rotation_ = true;

  // Kept by the NavMeshSystem.
  NavMeshSystem* system_ = nullptr;
  int crowd_index_ = -1;          // slot in the crowd, -1 while off the mesh
  bool has_destination_ = false;  // a destination was requested and not reset
  bool path_ready_ = false;       // a path has been planned for the current request
  bool arrived_ = false;          // within stopping distance of the end: braking
  Vector3 destination_;
  Vector3 last_written_;     // transform position the system wrote last
  double planned_at_ = 0.0;  // game time of the last full path request
  mutable float remaining_cache_ = 0.0f;
  mutable unsigned long long remaining_frame_ = ~0ull;
  bool warned_off_mesh_ = false;
};

}  // namespace cs
