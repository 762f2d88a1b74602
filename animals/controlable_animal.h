#pragma once
// A rideable animal: a vehicle the player mounts. Only its control flag is here so far.

#include "vehicles/vehicle.h"

namespace cs {

class ControlableAnimal : public Vehicle {
 public:
  // The player rides the animal.
  bool activeControl = false;
};

}  // namespace cs
