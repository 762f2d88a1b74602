#pragma once
// Zombie mode's spawner. Only the player target the session controller sets is here so far.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class ZombieManager : public Behaviour {
 public:
  // The object the zombies are placed around.
  Ref<Transform> player;
};

}  // namespace cs
