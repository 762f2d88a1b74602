#pragma once
// The tank. Only what the boarding layer needs to tell it apart is here so far: the tank is
// boarded through its own Enter, which hides the character instead of turning its scripts off.

#include "vehicles/vehicle.h"

namespace cs {

class Tank : public Vehicle {};

}  // namespace cs
