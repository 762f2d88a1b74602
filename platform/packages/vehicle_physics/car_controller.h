#pragma once
// Vehicle-physics package: the driving model of a car (or the tank). Only the player's control
// flag and the engine start the session controller uses are here so far.

#include "platform/core/component.h"

namespace cs {

class CarController : public Behaviour {
 public:
  // The car takes the player's input.
  bool canControl = false;
  bool engineRunning = false;

  // Starts the engine at once, without the starter sound and delay.
  void StartEngineInstant() { engineRunning = true; }
};

}  // namespace cs
