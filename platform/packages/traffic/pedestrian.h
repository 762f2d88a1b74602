#pragma once
// Traffic and pedestrian package: a passer-by walking a PedestrianPath. With a NavMeshAgent on
// the navigation mesh it lets the agent walk to each point (going round other agents and
// obstacles); otherwise it walks straight from point to point on its own, waiting while
// something stands right in front of it. At each point it may pause a moment.
//
// Callbacks: Start picks the nearest point; Update walks (scaled time) and writes the animator's
// "Speed" parameter.

#include "platform/core/component.h"
#include "platform/core/object.h"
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

  bool waiting() const { return waiting_; }
  // True while the navigation agent does the walking.
  bool usesAgent() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Advance();
  bool PathAhead() const;

  Ref<NavMeshAgent> agent_;
  Ref<Rigidbody> body_;
  Ref<Animator> animator_;
  double pause_until_ = 0.0;
  bool waiting_ = false;
  int agent_target_ = -2;
  float last_speed_ = -1.0f;
};

}  // namespace cs
