#pragma once
// Third-person character package: the record of one hit. Weapons fill it in and hand it to the
// character's controller (TakeDamage) or to any object through the "ApplyDamage" message.

#include <string>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

struct CharacterDamage {
  float damageValue = 0.0f;
  // Who dealt the hit, as the game numbers its kinds of attacker (0 = nobody in particular).
  int senderType = 0;
  // The attacker's transform, when there is one.
  Ref<Transform> sender;
  // World point of the hit.
  Vector3 hitPosition;
  // Free text the game may use to tell weapons apart ("Melee", "Bullet", "Explosion" ...).
  std::string damageType;
};

}  // namespace cs
