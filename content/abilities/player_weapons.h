#pragma once
// The player's weapons in a gameplay scene.
//
// AddWeaponsToPlayer: the five weapon objects in the character's hand (bare hands, pistol,
// AK-47, sniper rifle, rocket launcher with its rocket and explosion pools), the dash effect and
// the "Dash" animation, and the WeaponSelection that switches them. Call it while the scene is
// being built, after the character has been dressed (it needs the character's shooter and
// animator).
//
// BuildWeaponControls: the on-foot controls of the weapons under the session controller's
// character canvas: the attack button ("Shoot"), the aim button, the dash button, the weapon
// button and the weapon wheel with its ad badges, all wired to `weapons`. The selection moves
// under the character canvas too, so it rests while the player is in a vehicle. Call it once
// the controller's characterCanvas, characterUI and characterCamera are set.

namespace cs {

class GameController;
class GameObject;
class WeaponSelection;

WeaponSelection* AddWeaponsToPlayer(GameObject& player);
void BuildWeaponControls(WeaponSelection& weapons, GameController& gc);

}  // namespace cs
