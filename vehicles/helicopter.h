#pragma once
// The boardable helicopter, on the same object as the helicopter package's controller (the
// flight model). Once the character is seated it hands the controller to the player (the
// session's helicopter mode turns on the helicopter camera, its controls and the controller's
// flight control); once the character is back on foot after leaving, the character jumps and
// the helicopter is shut down: control off (the rocket launchers hidden) and the engine at
// rest. The character stays visible in the seat while flying.
//
// Callbacks: Awake finds the controller on the helicopter's own object.

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "vehicles/vehicle.h"

namespace cs {

class HelicopterController;

class Helicopter : public Vehicle {
 public:
  Ref<HelicopterController> helicopterController;
  // The character that boarded.
  Ref<VehicleInteraction> vehicleInteraction;

  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  void Awake() override;

 private:
  Sequence Boarding(Ref<VehicleInteraction> character);
  Sequence Leaving();
};

}  // namespace cs
