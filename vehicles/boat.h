#pragma once
// A boat. Only the control flag the session controller sets is here so far.

#include "vehicles/vehicle.h"

namespace cs {

class Boat : public Vehicle {
 public:
  // The player drives the boat.
  bool activeControl = false;
};

}  // namespace cs
