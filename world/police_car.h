#pragma once
// A police car with its crew seated inside. Only the scene references are here so far; the car
// stays where it was created. A disabled PoliceCar marks a car whose crew has left it, which the
// player may then drive: clearing the police spares such cars.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class PoliceMan;

class PoliceCar : public Behaviour {
 public:
  // The car body's collider object.
  Ref<GameObject> bodyCollider;
  // The trigger through which the player enters the car; hidden while the crew is inside.
  Ref<GameObject> enterTrigger;
  // The crew in seat order (one or two).
  std::vector<Ref<PoliceMan>> policeMen;
  // Where crew member i stands after stepping out.
  std::vector<Ref<Transform>> doorPoints;
};

}  // namespace cs
