#pragma once
// Vehicle-physics package: the camera that follows the player's car.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/packages/vehicle_physics/car_controller.h"

namespace cs {

class CarCamera : public Behaviour {
 public:
  struct CameraTarget {
    Ref<CarController> playerVehicle;
  };
  // What the camera follows now.
  CameraTarget cameraTarget;

  void SetTarget(CarController* vehicle) { cameraTarget.playerVehicle = vehicle; }
};

}  // namespace cs
