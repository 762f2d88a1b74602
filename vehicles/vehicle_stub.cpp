// Placeholder until the boarding sequences exist: a plain vehicle ignores boarding and leaving.
#include "vehicles/vehicle.h"

namespace cs {

void Vehicle::Enter(VehicleInteraction*) {}
void Vehicle::Exit() {}

}  // namespace cs
