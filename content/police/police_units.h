#pragma once
// What the gameplay session needs for the police units: the pistol an officer with a pistol
// drops when killed, a weapon pickup for the hand-gun slot lying on the road.

#include "platform/core/resources.h"

namespace cs {

class GameController;

// The dropped pistol: a hand gun on a glowing ring, a Weapon pickup for slot 1.
const TemplateRef& PistolPickupTemplate();
// Hands the session controller its police pieces (the pistol pickup).
void SetUpPoliceUnits(GameController& gc);

}  // namespace cs
