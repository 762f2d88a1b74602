#pragma once
// Weapon package: a set of launchers fired together or in turn (the helicopter's left and right
// rocket pods). With no launchers listed, it takes every launcher below its object, inactive
// ones included, when it wakes.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class Launcher;

class WeaponController : public Behaviour {
 public:
  std::vector<Ref<Launcher>> launchers;
  // Launch requests taken (each LaunchAll or LaunchAlternating call counts one), whether or
  // not a launcher was ready to fire.
  int launchCount = 0;

  void Awake() override;

  // Fires every launcher once; returns how many fired.
  int LaunchAll();
  // Fires the next launcher in turn (left, right, left ...); true when it fired. The turn
  // moves on even when that launcher was not ready, so the sides keep alternating.
  bool LaunchAlternating();
  // The list index the next alternating launch uses.
  int nextLauncher() const { return next_; }

 private:
  int next_ = 0;
};

}  // namespace cs
