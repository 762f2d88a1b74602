#pragma once
// A smooth follow camera for the aeroplane. Its orientation is fixed in the world by its offsets
// (yaw `rotationOffset.x` degrees, pitch `rotationOffset.y` held between 10 and 80 degrees, no
// roll), so it does not turn with the aeroplane; its position trails `target` + `positionOffset`
// (taken in the target's frame) with smooth damping over `smoothTime`.
//
// Callbacks: LateUpdate, after the target has moved this frame.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class AeroPlaneCamera : public Behaviour {
 public:
  Ref<Transform> target;
  // In the target's frame.
  Vector3 positionOffset;
  // x: yaw in degrees; y: pitch in degrees.
  Vector3 rotationOffset;
  float rotationSpeed = 5.0f;
  float smoothTime = 0.3f;

  void LateUpdate() override;

 private:
  Vector3 currentVelocity;
};

}  // namespace cs
