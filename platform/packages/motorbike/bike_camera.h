#pragma once
// Motorbike package: the camera that follows a bike closely, 4.5 behind and 1.8 above it, with
// quick smoothing (see ChaseCamera).

#include "platform/packages/chase_camera/chase_camera.h"

namespace cs {

class BikeCamera : public ChaseCamera {
 public:
  BikeCamera() {
    distance = 4.5f;
    height = 1.8f;
    lookHeight = 0.9f;
    positionSmoothTime = 0.08f;
    headingSmoothTime = 0.2f;
  }
};

}  // namespace cs
