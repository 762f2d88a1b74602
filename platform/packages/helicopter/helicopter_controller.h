#pragma once
// Helicopter package: the flight model. Only its control switch so far.

#include "platform/core/component.h"

namespace cs {

class HelicopterController : public Behaviour {
 public:
  // The helicopter takes the player's input.
  bool controlActive = false;
};

}  // namespace cs
