#pragma once
// What the gameplay components below the session controller may ask of it. The vehicles, the
// world, the abilities and the animals sit lower in the build than GameController, so they never
// name it: they reach the live session through GameSession::Current(), which is null outside a
// gameplay scene (the menus, a bare test scene), and every caller tests for it.
//
// GameController implements this interface and registers itself on creation.

#include <string>

#include "game/control_mode.h"
#include "game/game_mode.h"
#include "game/iteractable.h"
#include "platform/core/object.h"

namespace cs {

class Component;
class GameObject;
class Transform;

class GameSession {
 public:
  // The live session, or null.
  static GameSession* Current() { return current_.get(); }
  // The same as a reference to keep past the current call.
  static const InterfaceRef<GameSession>& CurrentRef() { return current_; }

  virtual ~GameSession() = default;

  // --- control ---
  // Hands control to `vehicle` (the mode's control component: a CarController for Car, a
  // BikeController for Bike, the Train for Train ...): hides the character's camera and
  // controls, shows the mode's, and points the police, the zombies and the current player
  // transform at the vehicle.
  virtual void EnterControlMode(ControlMode mode, Component* vehicle) = 0;
  // Back on foot.
  virtual void SwitchToCharacter() = 0;
  // The mode the player is in now.
  virtual ControlMode CurrentControlMode() const = 0;
  // Shows or hides the on-screen control set of `mode` (the aeroplane hides its own once the
  // pilot is out).
  virtual void SetControlsShown(ControlMode mode, bool shown) = 0;
  // Whatever the player currently is or drives, and the character on foot.
  virtual Transform* CurrentPlayerTransform() const = 0;
  virtual Transform* CharacterTransform() const = 0;

  // Shows or hides the controls a vehicle switches itself besides its mode's control set: the
  // tank's fire buttons (Tank) and the train's control set (Train). Other modes have none.
  virtual void ShowVehicleControls(ControlMode /*mode*/, bool /*show*/) {}

  // --- the enter button ---
  // Makes `interactable` the one the enter button acts on (null withdraws whatever is offered).
  virtual void SetInteractable(InteractableRef interactable) = 0;
  virtual IIteractable* Interactable() const = 0;
  // Shows or hides the enter button and sets its ad badge (the button's first child).
  virtual void SetEnterButton(bool visible, bool adBadge) = 0;
  // Hides the enter button, leaving its badge as it is.
  virtual void HideEnterButton() = 0;
  // Whether the player character is swimming (only boats are offered then).
  virtual bool PlayerIsSwimming() const = 0;

  // --- the session's state ---
  virtual GameMode CurrentGameMode() const = 0;
  // The dash charges' label follows the stored count.
  virtual void UpdatePowerUpCount() = 0;
  // A vehicle blew up: a player still inside is thrown out and hurt.
  virtual void VehicleDestroyed(GameObject* vehicle) = 0;
  // A weapon lying in the world was touched: index 2 assault rifle, 3 sniper rifle, 4 rocket
  // launcher; locked ones are offered for a rewarded ad.
  virtual void OfferWorldWeapon(GameObject* pickUpObject, int index, bool sendEvent,
                                const std::string& eventName) = 0;

 protected:
  // Called by the implementation when it is created; the first live one wins.
  static void Register(InterfaceRef<GameSession> session) {
    if (!current_) current_ = session;
  }

 private:
  static inline InterfaceRef<GameSession> current_;
};

}  // namespace cs
