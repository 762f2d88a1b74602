#pragma once
// Vehicle-physics package: the per-scene manager that knows the player's active vehicle.
// Instance() finds the scene's manager, or creates one when the scene has none.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/packages/vehicle_physics/car_controller.h"

namespace cs {

class VehicleSceneManager : public Behaviour {
 public:
  static VehicleSceneManager* Instance();

  Ref<CarController> activePlayerVehicle;

  void SetActivePlayerVehicle(CarController* vehicle) { activePlayerVehicle = vehicle; }
};

}  // namespace cs
