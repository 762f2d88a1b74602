#pragma once
// The player's phone in a gameplay scene.
//
// PhoneCheats: the cheat codes of every vehicle template that is registered, in a fixed order.
// A vehicle kind gets its code from the table in phone.cpp; a template that is not registered
// (a kind that has not landed yet) simply has no entry.
//
// BuildPhone: the phone under `canvas` (inactive until the cheat button opens it), left of the
// screen's centre so the medium-rectangle ad beside it covers nothing: a body with its six
// screens (home with its apps, email, style, the cheats list, the dial pad with the field and
// keypad, the call screen), and the Back, Home and Close keys. The vehicle spawn point is a
// child of `player`, three metres to its right and a little ahead.

#include <string>
#include <vector>

#include "game/vehicle_type.h"

namespace cs {

class GameController;
class GameObject;
class MobilePhone;
class Transform;

std::vector<VehicleDictionary> PhoneCheats();
// The codes the cheats list shows masked until an ad is watched.
std::vector<std::string> LockedPhoneCheats();

MobilePhone* BuildPhone(Transform* canvas, GameController& gc, GameObject& player);

}  // namespace cs
