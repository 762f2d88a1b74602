#pragma once
// Motorbike package: the bike's driving model. Only the player's control flag so far.

#include "platform/core/component.h"

namespace cs {

class BikeController : public Behaviour {
 public:
  bool canControl = false;
};

}  // namespace cs
