#pragma once
// A car's own framing for the car camera. While this car is the vehicle-physics package's
// active player vehicle, it writes its offset (0, TPSHeight, TPSDistance) and pitch `angle`
// into the car camera every frame. The camera is looked up lazily from the package's scene
// manager, so the framing takes effect from the frame after the camera exists.
//
// Callbacks: Update.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class CarCamera;

class CameraConfig : public Behaviour {
 public:
  Ref<CarCamera> carCamera;
  float TPSDistance = 5.0f;
  float TPSHeight = 0.5f;
  // Degrees.
  float angle = 0.0f;

  void Update() override;
};

}  // namespace cs
