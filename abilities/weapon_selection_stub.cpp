// Placeholder until the weapon slots exist: selecting and unlocking do nothing.
#include "abilities/weapon_selection.h"

namespace cs {

void WeaponSelection::SelectWeaponFunction(int) {}
void WeaponSelection::UnlockEvnWeaponByAd(int) {}

}  // namespace cs
