#pragma once
// Weapon package: a set of launchers fired together or in turn. Only the alternating launch
// (left, right, left ...) is here so far.

#include "platform/core/component.h"

namespace cs {

class WeaponController : public Behaviour {
 public:
  // Fires the next launcher in turn.
  void LaunchAlternating() { ++launchCount; }
  int launchCount = 0;
};

}  // namespace cs
