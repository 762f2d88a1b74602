#pragma once
// Vehicle-physics package: a computer driver for a car controller.
//
// Follow-target mode: the driver chases the nearest active object that carries `targetTag`
// within `detectionRadius` of the car (and that `targetFilter`, when set, accepts). It plans a
// route over the navigation mesh to it, kept clear of walls round the corners, and drives that
// route by writing the car controller's inputs: it steers for a point ahead on the route, slows
// for corners and brakes to stand at `stopFollowDistance` from the target. A car that pushes
// without moving (against a wall, a building or another car) reverses out with the wheels
// turned the other way and tries again. What the mesh does not know about (cars, people, a
// dropped crate) the driver sees with feelers cast ahead of the bumper: it slows for it and
// steers to the freer side. With no mesh, or no route to the target, it heads straight for it.
//
// Caught up: whenever the driver is not reversing, the target is at most `stopFollowDistance`
// away and the car is slower than 5 (km/h, the controller's unit), it asks the car's crew out:
// `ExitCar()` on the ICarCrew component of the car's object, found when the driver wakes. It
// asks on every check while those hold; the crew decides what a second request means.
//
// The driver owns the controller's inputs while it is enabled (it sets `externalController`
// on enable). Disabled, it leaves the inputs at rest and the flag as it is; whoever takes the
// car over clears it. `navigationGuide`, when set, is moved to the point the driver steers for.
//
// Callbacks: Awake finds the controller and the crew; OnEnable takes the inputs; FixedUpdate
// looks for the target a few times a second, plans and drives; OnDisable lets go of the pedals.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh.h"

namespace cs {

class CarController;

// The people a driven car carries, as its AI driver sees them.
class ICarCrew {
 public:
  virtual ~ICarCrew() = default;
  // The car has caught up with its target and stopped: time to get out.
  virtual void ExitCar() = 0;
};

class AIDriver : public Behaviour {
 public:
  enum class Mode {
    // Stands on its brakes.
    Idle = 0,
    // Chases the nearest object with `targetTag`.
    FollowTarget = 1,
  };

  Mode mode = Mode::FollowTarget;
  // Found on the driver's own object when not set.
  Ref<CarController> carController;
  std::string targetTag = "Player";
  // Only objects this close to the car (world units) are followed.
  float detectionRadius = 100.0f;
  // The driver stops this far from its target and asks the crew out (world units).
  int stopFollowDistance = 8;
  // When set, a tagged object is followed only when this accepts it.
  std::function<bool(const GameObject&)> targetFilter;
  // Moved to the point on the route the driver steers for; may be empty.
  Ref<GameObject> navigationGuide;

  // --- tuning ---
  // Top speed of the chase, km/h (the car's own top speed still applies).
  float chaseSpeed = 95.0f;
  // Speed through a right-angle turn, km/h.
  float cornerSpeed = 24.0f;
  // Deceleration the driver plans with, m/s^2.
  float plannedBraking = 6.0f;
  // How far the route keeps from the inside of each corner (world units).
  float cornerClearance = 4.0f;
  // The steering point lies this far ahead on the route, plus `lookAheadPerSpeed` seconds of
  // travel at the current speed.
  float lookAheadMin = 6.0f;
  float lookAheadPerSpeed = 0.55f;
  // Seconds between target searches and between route plans.
  float searchInterval = 0.25f;
  float replanInterval = 0.5f;
  // Pushing without moving for this long (s) counts as stuck; the car then reverses for
  // `reverseTime` seconds.
  float stuckTime = 1.0f;
  float reverseTime = 1.6f;
  // Something in the way is passed this far beside the route (world units), and the car keeps
  // to that side for `dodgeTime` seconds after it is clear.
  float dodgeOffset = 3.5f;
  float dodgeTime = 1.2f;
  // Areas the route may cross and their costs: a costly pavement keeps the car on the road
  // wherever the road goes.
  NavMeshQueryFilter routeFilter;
  // Feelers: spheres of `feelerRadius` cast from `feelerHeight` above the car's origin, from
  // `halfLength` ahead of it (the bumper), against the colliders of `obstacleLayers`.
  float feelerRadius = 0.65f;
  float feelerHeight = 0.9f;
  float halfLength = 2.3f;
  int obstacleLayers = ~(1 << 2);

  // --- state, for the game and for tests ---
  // The object being followed; empty while none is in range.
  Transform* followed() const { return followed_.get(); }
  bool reversing() const { return reversing_; }
  // Distance to the followed object at the last check (infinity without one).
  float distanceToTarget() const { return distance_; }
  // The planned route, from where the car was when it was planned to the target.
  const std::vector<Vector3>& route() const { return route_; }
  // Times the car got stuck and reversed out.
  int reverseCount() const { return reverse_count_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void FindTarget();
  void PlanRoute(Vector3 from, Vector3 to);
  // The point `ahead` world units further along the route than the car.
  Vector3 SteeringPoint(Vector3 position, float ahead);
  // Fastest speed (km/h) that still makes the next corners and the stop at the target.
  float AllowedSpeed(Vector3 position, float speedKmh) const;
  // Free distance ahead of the bumper in `direction` (world), up to `range`; the followed
  // object does not count.
  float Feel(Vector3 direction, float range) const;
  // Areas of the route filter at the lowest cost (the road).
  int RoadMask() const;
  bool OnRoad(Vector3 point) const;
  // +1 for right, -1 for left: the side with more room ahead, else the preferred one.
  float FreerSide(float preference) const;
  void Drive(float dt);
  void Reverse(float dt);
  void Hold();
  void CheckCaughtUp();

  Ref<Transform> followed_;
  Ref<Component> crew_;
  std::vector<Vector3> route_;
  // Index of the route segment the car is on.
  size_t segment_ = 0;
  Vector3 planned_to_;
  float search_timer_ = 0.0f;
  float replan_timer_ = 0.0f;
  float stuck_timer_ = 0.0f;
  float reverse_timer_ = 0.0f;
  float reverse_steer_ = 0.0f;
  float dodge_timer_ = 0.0f;
  float dodge_side_ = 1.0f;
  float distance_ = Mathf::Infinity;
  bool reversing_ = false;
  int reverse_count_ = 0;
};

}  // namespace cs
