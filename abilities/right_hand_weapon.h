#pragma once
// The gun in the character's right hand. The character package's shooter only knows whether it
// has a gun, so this component hands it one: the weapon's damage, range, seconds between shots
// and shot sound become the shooter's. For a weapon with a launcher (the rocket launcher) the
// shooter's own ray shot is switched off and the launcher fires instead, along the shooter's
// aim, on every shot the shooter takes, so the fire button, the fire interval and the input
// lock work the same for every weapon.
//
// Sits on the shooter's object; For() adds it there when missing.
// Callbacks: LateUpdate, after the character's input has fired this frame's shot.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class ShooterManager;
class ShooterWeapon;

class RightHandWeapon : public Behaviour {
 public:
  static RightHandWeapon* For(ShooterManager& shooter);

  // The shooter holds `weapon` from now on (null clears the hand).
  void Set(ShooterWeapon* weapon);
  // Empty hand: the shooter has no gun, so the attack button swings the melee attack.
  void Clear();
  ShooterWeapon* weapon() const { return weapon_.get(); }

  void LateUpdate() override;

 private:
  Ref<ShooterManager> shooter_;
  Ref<ShooterWeapon> weapon_;
  int shots_seen_ = 0;
};

}  // namespace cs
