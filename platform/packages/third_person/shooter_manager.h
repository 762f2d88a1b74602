#pragma once
// Third-person character package: the character's gun. Shoot() fires one shot along the aim (the
// follow camera's view, or the character's facing at chest height) once the fire interval has
// passed; the first collider hit, other than the character's own, gets the "ApplyDamage"
// message with a CharacterDamage, sent up its object's parents. The weapon package and the
// game decide which gun is in hand; this only knows whether there is one.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class AudioClip;
class AudioSource;

class ShooterManager : public Behaviour {
 public:
  bool hasWeapon = false;
  float damage = 20.0f;
  float range = 100.0f;
  // Seconds between shots.
  float fireInterval = 0.25f;
  // Copied into every damage record (the game's number for the player as an attacker).
  int senderType = 0;
  float chestHeight = 0.4f;
  Ref<Transform> aimReference;
  Ref<AudioSource> audioSource;
  AudioClip* shotClip = nullptr;

  // True when a shot was fired (hit or not).
  bool Shoot();
  int shotsFired() const { return shots_; }

 private:
  double next_shot_ = 0.0;
  int shots_ = 0;
};

}  // namespace cs
