#pragma once
// A camera that follows a vehicle `distance` behind and `height` above its target, turning with
// the target's heading (not with its tilt or lean) and looking at a point `lookHeight` above it.
// A new target is picked up at once; after that the camera trails it with smoothing, so a climb
// or a turn reads on screen. The motorbike and helicopter cameras are this camera with their own
// distances.
//
// Callbacks: LateUpdate, after the target has moved this frame.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class ChaseCamera : public Behaviour {
 public:
  Ref<Transform> target;
  float distance = 8.0f;
  float height = 3.0f;
  float lookHeight = 1.0f;
  float positionSmoothTime = 0.15f;
  float headingSmoothTime = 0.3f;

  void LateUpdate() override;

 private:
  Ref<Transform> followed_;
  float heading_ = 0.0f;
  float heading_velocity_ = 0.0f;
  Vector3 velocity_;
};

}  // namespace cs
