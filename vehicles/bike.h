#pragma once
// A motorbike. Once the rider is seated it hands the bike to the player
// (the session's Bike control mode) and starts the three engine sounds. On leaving it brakes
// first (drag to 1000 over 0.5 s, with no busy test), then calls the base leaving sequence,
// sets the drag to 0 and takes control away from the bike.
//
// Callbacks: Awake finds the bike's own rigid body.

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "vehicles/vehicle.h"

namespace cs {

class BikeController;
class Rigidbody;

class Bike : public Vehicle {
 public:
  Ref<BikeController> bikeController;
  // The bike's own body.
  Ref<Rigidbody> rb;

  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  void Awake() override;

 private:
  Sequence Boarding(Ref<VehicleInteraction> character);
  void Braked();
};

}  // namespace cs
