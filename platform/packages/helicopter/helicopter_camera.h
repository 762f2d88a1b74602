#pragma once
// Helicopter package: the camera that follows a helicopter, `distance` behind and `height` above
// its target, turning with the target's heading (not with its tilt) and looking at a point
// `lookHeight` above it. A new target is picked up at once; after that the camera trails it
// with smoothing, so a climb or a turn reads on screen.
//
// Callbacks: LateUpdate, after the helicopter has moved this frame.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class HelicopterCamera : public Behaviour {
 public:
  Ref<Transform> target;
  float distance = 14.0f;
  float height = 5.0f;
  float lookHeight = 1.5f;
  float positionSmoothTime = 0.25f;
  float headingSmoothTime = 0.4f;

  void LateUpdate() override;

 private:
  Ref<Transform> followed_;
  float heading_ = 0.0f;
  float heading_velocity_ = 0.0f;
  Vector3 velocity_;
};

}  // namespace cs
