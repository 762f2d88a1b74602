#pragma once
// Vehicle-physics package: the per-scene manager that knows the player's active vehicle and the
// camera following it. Instance() returns the scene's manager, creating one when the scene has
// none; Current() only returns an existing one.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/packages/vehicle_physics/car_controller.h"

namespace cs {

class VehicleSceneManager : public Behaviour {
 public:
  static VehicleSceneManager* Instance();
  static VehicleSceneManager* Current();

  Ref<CarController> activePlayerVehicle;
  // The camera object following the player's car (it carries a CarCamera).
  Ref<GameObject> activePlayerCamera;

  void SetActivePlayerVehicle(CarController* vehicle) { activePlayerVehicle = vehicle; }
  void SetActivePlayerCamera(GameObject* camera) { activePlayerCamera = camera; }

  void Awake() override;

 private:
  static inline Ref<VehicleSceneManager> current_;
};

}  // namespace cs
