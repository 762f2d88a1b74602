#pragma once
// The tank: driven like a car (its CarController), with a gun, a turret (TankRotator) and
// tracks that crush. Boarding hides the character instead of turning its scripts off, and the
// tank is drivable at once, while the base boarding sequence still seats the hidden character;
// the tank's fire buttons show with the car controls. Leaving brakes first (the body's drag
// rises to 1000 over 0.5 s), then the base leaving sequence runs, and only when it has ended is
// the character shown again and the fire buttons hidden.
//
// The "Shoot" button fires the launcher once per press, only while the tank is under control.
// Anything with health (a Damager) that the tank touches takes 1000 damage per contact.
//
// An exit request while the boarding sequence still runs still brakes, but the tank then goes
// on as it was (engine running, drag back to 0) instead of half-leaving with the player inside.
// A tank that blows up (or is otherwise put away) with the character hidden inside shows it
// again and hides the fire buttons, so the player is never left invisible.
//
// Callbacks: Update fires; OnCollisionEnter crushes; OnDisable lets a hidden character go.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "vehicles/vehicle.h"

namespace cs {

class CarController;
class Launcher;

class Tank : public Vehicle {
 public:
  // Damage dealt to what the tank runs into, per contact.
  static constexpr float kCrushDamage = 1000.0f;

  Ref<Launcher> weaponLauncher;
  Ref<CarController> carController;
  // The character that boarded; hidden while inside.
  Ref<VehicleInteraction> playerCharacter;

  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Braked();
  Sequence Leaving();
  void ShowCharacter();

  // The character is hidden by this tank.
  bool hiding_ = false;
};

}  // namespace cs
