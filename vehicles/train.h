#pragma once
// A train of the scene. Only the control flag the session controller sets is here so far.

#include "vehicles/vehicle.h"

namespace cs {

class Train : public Vehicle {
 public:
  // The player drives the train.
  bool activeControl = false;
};

}  // namespace cs
