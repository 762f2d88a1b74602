#pragma once
// Motorbike package: the camera that follows a bike, `distance` behind and `height` above its
// target, turning with the target's heading and looking at a point `lookHeight` above it.
//
// Callbacks: LateUpdate, after the bike has moved this frame.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class BikeCamera : public Behaviour {
 public:
  Ref<Transform> target;
  float distance = 4.5f;
  float height = 1.8f;
  float lookHeight = 0.9f;
  float positionSmoothTime = 0.08f;
  float headingSmoothTime = 0.2f;

  void LateUpdate() override;

 private:
  Ref<Transform> followed_;
  float heading_ = 0.0f;
  float heading_velocity_ = 0.0f;
  Vector3 velocity_;
};

}  // namespace cs
