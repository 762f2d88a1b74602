#pragma once
// The light bar's two lamps taking turns, red then blue, `period` seconds a round, while the
// car's PoliceCar is enabled (the crew on duty); dimmed once the car is the player's.
//
// Callbacks: Update sets the lamps' colours.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class PoliceCar;
class ShapeRenderer;

class PoliceLights : public Behaviour {
 public:
  Ref<ShapeRenderer> red;
  Ref<ShapeRenderer> blue;
  Ref<PoliceCar> unit;
  float period = 0.6f;

  void Update() override;
};

}  // namespace cs
