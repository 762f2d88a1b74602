#pragma once
// Helicopter package: the camera that follows a helicopter, 14 behind and 5 above it, with the
// slower smoothing a heavy machine wants (see ChaseCamera).

#include "platform/packages/chase_camera/chase_camera.h"

namespace cs {

class HelicopterCamera : public ChaseCamera {
 public:
  HelicopterCamera() {
    distance = 14.0f;
    height = 5.0f;
    lookHeight = 1.5f;
    positionSmoothTime = 0.25f;
    headingSmoothTime = 0.4f;
  }
};

}  // namespace cs
