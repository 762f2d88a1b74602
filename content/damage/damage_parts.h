#pragma once
// The damage pieces put on templates and into the gameplay scene: vehicle health with its smoke
// stages and explosion, the HUD cash label, cash and weapon pickups, and pedestrians that turn
// into fighters when struck (counted as kills and crimes when the fighter dies).

#include <cstdint>
#include <string>

#include "platform/core/resources.h"

namespace cs {

class Cash;
class Damager;
class GameObject;
class PedestrianFightTrigger;
class Transform;

// Health on a vehicle's root: three inactive smoke stages ("DamageSmoke0".."DamageSmoke2") above
// the body, the vehicle explosion, and the root as the whole object destroyed on death; hard
// crashes hurt it (CrashDamage).
Damager* AddVehicleDamage(GameObject& vehicleRoot);
// The vehicle explosion: a burst of fire and rolling smoke above the ground, back in its pool
// after 1.9 s.
const TemplateRef& VehicleExplosionTemplate();
// The fire and smoke of an explosion on `root` ("Fire" and "Smoke" particle effects), `scale`
// times the size of a rocket's.
void AddExplosionEffect(GameObject& root, float scale, uint64_t seed);

// The HUD's cash read-out at the top right of `hud` ("Cash" with a "CashText" label).
Cash* BuildCashLabel(Transform* hud);

// A green bundle worth `value` cash; it can be taken one second after it appears.
TemplateRef CashPickupTemplate(int value = 100);
// A weapon lying in the world for slot `weaponIndex` (2 assault rifle, 3 sniper, 4 rocket).
TemplateRef WeaponPickupTemplate(int weaponIndex, const std::string& eventName = "");

// The world weapons of the gameplay scene ("WeaponPickup2" .. "WeaponPickup4"), beside the
// player's start.
void PlaceWeaponPickups();

// A passer-by ("Bystander") standing west of the player's start. The pedestrian template must
// be registered.
void PlaceBystander();

// Lets a walking pedestrian fight back: the first hit swaps it for a fighter at its pose.
PedestrianFightTrigger* AddPedestrianFight(GameObject& pedestrianRoot);
// The fighting pedestrian: a character with health that takes "ApplyDamage"; its death counts a
// killed pedestrian and one crime, drops 50 cash, and it is removed 3 s later.
const TemplateRef& FighterTemplate();

}  // namespace cs
