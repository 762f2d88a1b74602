#pragma once
// Third-person character package: swimming. The vehicle triggers ask it whether the player is
// in the water.

#include "platform/core/component.h"

namespace cs {

class Swimming : public Behaviour {
 public:
  bool isSwimming = false;
};

}  // namespace cs
