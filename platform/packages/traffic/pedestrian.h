#pragma once
// Traffic and pedestrian package: a passer-by walking a PedestrianPath. With a NavMeshAgent on
// the navigation mesh it lets the agent walk to each point (going round other agents and
// obstacles); otherwise it walks straight from point to point on its own, waiting while
// something stands right in front of it. At each point it may pause a moment.
//
// Danger (gunfire, an explosion) makes it run: Flee sends it away from the danger at
// `fleeSpeed` for a few seconds (by its agent, or straight), after which it walks back to its
// path. AlarmPedestrians(point, radius) sends every pedestrian within `radius` of `point`
// running; the weapons call it where they fire and where they explode.
//
// Far from the main camera (beyond kFarDistance) its agent keeps apart from others but does not
// plan round them (the costly part of the crowd); near, it avoids them as its agent is set to.
//
// Callbacks: Start picks the nearest point; Update walks or flees (scaled time) and writes the
// animator's "Speed" parameter.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/packages/traffic/pedestrian_path.h"

namespace cs {

class Animator;
class NavMeshAgent;
class Rigidbody;

class Pedestrian : public Behaviour {
 public:
  Ref<PedestrianPath> path;
  int targetPoint = -1;
  float walkSpeed = 1.4f;
  float turnSpeed = 360.0f;
  float reachRadius = 0.6f;
  // Seconds to stand at each point.
  float pauseAtPoints = 0.0f;
  // Walking the open path backwards.
  bool returning = false;

  float fleeSpeed = 4.2f;
  // Seconds a fright lasts.
  float fleeSeconds = 5.0f;

  bool waiting() const { return waiting_; }
  // Running from danger until the fright wears off.
  bool fleeing() const;
  void Flee(Vector3 dangerAt);
  // True while the navigation agent does the walking.
  bool usesAgent() const;

  void Awake() override;
  void Start() override;
  void Update() override;

  static constexpr float kFarDistance = 60.0f;

 private:
  void Advance();
  bool PathAhead() const;

  void FleeStep(float& speed);

  Ref<NavMeshAgent> agent_;
  ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  Ref<Rigidbody> body_;
  Ref<Animator> animator_;
  double pause_until_ = 0.0;
  bool waiting_ = false;
  int agent_target_ = -2;
  float last_speed_ = -1.0f;
  double flee_until_ = -1.0;
  Vector3 danger_;
};

// How far a gunshot and a blast frighten passers-by.
inline constexpr float kGunfireAlarmRadius = 18.0f;
inline constexpr float kBlastAlarmRadius = 25.0f;

// Every pedestrian within `radius` of `point` runs from it. Returns how many were frightened.
int AlarmPedestrians(Vector3 point, float radius);

}  // namespace cs
