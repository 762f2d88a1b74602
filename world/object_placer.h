#pragma once
// A parking spot that creates a world vehicle as the player approaches. Only what the boarding
// layer calls (forgetting the vehicle once the player takes it) is here so far.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class ObjectPlacer : public Behaviour {
 public:
  // The vehicle created by this spot and not yet taken.
  Ref<GameObject> currentVehicle;

  // The player took the vehicle: the spot stops managing it.
  void TakeCar() { currentVehicle = nullptr; }
};

}  // namespace cs
