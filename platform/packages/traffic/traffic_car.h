#pragma once
// Traffic and pedestrian package: a car of the city's traffic. It drives its lane point after
// point on a kinematic Rigidbody, slows for sharp corners and brakes for anything in front of
// it (cars, pedestrians, the player), standing still while the way is blocked. The game can
// replace it by a drivable copy (the take-over), for which it only has to keep still long
// enough to be boarded.
//
// Looking ahead asks the lane first: a car of the same lane standing close in front blocks the
// way without a physics query; otherwise a sphere is cast ahead. Far from the main camera
// (beyond kFarDistance) the sphere is cast every kFarCastSteps steps only; in between the car
// counts the last cast's distance less the way it has come since (and still asks its lane
// every step).
//
// Callbacks: Awake makes the body kinematic; Start picks the lane point ahead; FixedUpdate
// looks ahead and moves; OnDisable leaves the lane.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/packages/traffic/traffic_lane.h"

namespace cs {

class Rigidbody;

class TrafficCar : public Behaviour {
 public:
  Ref<TrafficLane> lane;
  // The lane point being driven to; -1 once an open lane has ended.
  int targetPoint = -1;
  // m/s; the lane's limit applies too.
  float maxSpeed = 10.0f;
  float acceleration = 3.0f;
  float braking = 9.0f;
  // Degrees per second at full speed.
  float turnSpeed = 90.0f;
  // A lane point counts as reached this close.
  float reachRadius = 2.5f;
  // Looking ahead: from `frontOffset` in front of the origin, at `detectHeight`, a sphere of
  // `detectRadius` cast `detectDistance` forward. Closer than `stopDistance` the car stands.
  float frontOffset = 2.2f;
  float detectHeight = 0.8f;
  float detectRadius = 0.6f;
  float detectDistance = 9.0f;
  float stopDistance = 2.0f;

  float currentSpeed() const { return speed_; }
  bool blocked() const { return blocked_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

  static constexpr float kFarDistance = 60.0f;
  static constexpr int kFarCastSteps = 4;

 private:
  // Distance to the nearest thing ahead, or infinity.
  float LookAhead();
  float CastAhead() const;

  // The lane this car is listed on.
  void JoinLane(TrafficLane* l);

  Ref<Rigidbody> body_;
  Ref<TrafficLane> joined_;
  float speed_ = 0.0f;
  bool blocked_ = false;
  // The last sphere cast while far: its distance, the way come since, the steps since, and
  // which of the far steps casts for this car (from where it started).
  float cast_ahead_ = 0.0f;
  float since_cast_ = 0.0f;
  int steps_since_cast_ = -1;
  int far_slot_ = 0;
};

}  // namespace cs
