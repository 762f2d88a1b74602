#pragma once
// A drivable car. Around the shared boarding and leaving sequences it starts the engine as
// boarding begins, hands the car to the player once the character is seated
// (the session's Car control mode), and drives with continuous collision detection. On
// leaving it first brakes: the body's drag rises to 1000 over 0.5 s, which stops the car
// whatever its speed; then the driver gets out, the drag goes to 0 and the engine stops.
// The brake lights follow the car controller's brake input every frame.
//
// Callbacks: OnEnable finds the car controller on the car's own object; Update sets the brake
// lights.

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "vehicles/vehicle.h"

namespace cs {

class CarController;

class Car : public Vehicle {
 public:
  // The driving model handed to the player.
  Ref<CarController> carController;
  // Brake-light meshes, may be empty.
  Ref<GameObject> brakeLight;

  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  void OnEnable() override;
  void Update() override;

 private:
  Sequence Boarding(Ref<VehicleInteraction> character);
  void Braked();

  Ref<CarController> own_controller_;
};

}  // namespace cs
