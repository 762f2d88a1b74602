#pragma once
// Swings a police car's front doors after its door animator: the driver's door open in "Open",
// both in "OpenBoth", shut in "Closed". The doors turn about their front edges at `swingSpeed`
// degrees per second, so an opening takes about half a second.
//
// Callbacks: LateUpdate turns the doors towards the state's angles.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class Animator;

class PoliceCarDoors : public Behaviour {
 public:
  Ref<Animator> animator;
  // Hinges: the driver's (left) and the passenger's (right) door.
  Ref<Transform> left;
  Ref<Transform> right;
  float openAngle = 70.0f;
  float swingSpeed = 160.0f;

  void LateUpdate() override;

 private:
  float left_angle_ = 0.0f;
  float right_angle_ = 0.0f;
};

}  // namespace cs
