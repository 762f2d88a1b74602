#pragma once
// The player's weapon slots. Only what the world-weapon dialog calls is here so far.

#include "platform/core/component.h"

namespace cs {

class WeaponSelection : public Behaviour {
 public:
  // Equips the weapon of slot `index`.
  virtual void SelectWeaponFunction(int index);
  // Shows the rewarded ad for slot `index` and grants the weapon when it is earned.
  virtual void UnlockEvnWeaponByAd(int index);
};

}  // namespace cs
