#pragma once
// A minimal kinematic boat mover on the engine's standard "Vertical" and "Horizontal" axes
// (keyboard and game pad). Pushing ahead speeds it up at `acceleration`, pulling back slows it
// at the same rate, letting go coasts it down at half the rate; its speed stays between 0 and
// `maxSpeed` (no reverse). It moves its kinematic body ahead by that speed every frame and turns
// it about its own up axis at `turnSpeed` degrees per second of horizontal input.
//
// Callbacks: Awake finds the body; Update moves it.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class Rigidbody;

class My : public Behaviour {
 public:
  float acceleration = 5.0f;
  float maxSpeed = 20.0f;
  // Degrees per second.
  float turnSpeed = 100.0f;

  float currentSpeed() const { return current_speed_; }

  void Awake() override;
  void Update() override;

 private:
  Ref<Rigidbody> rb_;
  float current_speed_ = 0.0f;
  // The pose asked for last, which stands until the next physics step takes the body there, so
  // two frames between steps both count.
  Vector3 target_position_;
  Quaternion target_rotation_;
  double asked_at_step_ = -1.0;
};

}  // namespace cs
