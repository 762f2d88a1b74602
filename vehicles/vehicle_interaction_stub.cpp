// Placeholder until the boarding layer exists: the character's controller is switched and the
// exit request is passed to the vehicle.
#include "vehicles/vehicle_interaction.h"

namespace cs {

void VehicleInteraction::SetActivePlayerScripts(bool value) {
  if (ThirdPersonController* c = thirdPersonController.get()) c->set_enabled(value);
}

void VehicleInteraction::ExitVehicle() {
  if (Vehicle* v = currentVehicle.get()) v->Exit();
}

}  // namespace cs
