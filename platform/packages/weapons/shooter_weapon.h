#pragma once
// Weapon package: a gun the character carries, as one weapon object (its model and settings).
// Its shots are the holder's: the damage, range and seconds between shots go to whoever holds
// it. A weapon with a `launcher` (a rocket launcher) fires that launcher on each shot instead
// of a ray shot.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class AudioClip;
class Launcher;

class ShooterWeapon : public Behaviour {
 public:
  float damage = 20.0f;
  float range = 100.0f;
  float fireInterval = 0.25f;
  // Played by the holder at each shot, when set.
  AudioClip* shotClip = nullptr;
  Ref<Launcher> launcher;
};

}  // namespace cs
