#pragma once
// The trigger volume that offers a vehicle to the player. While the player character (an
// object tagged "Player" with a VehicleInteraction) is inside, the enter button is shown, except
// while the player swims (boats are offered in the water too), with its first child, the ad
// badge, shown exactly when the vehicle needs an ad. Entering makes this trigger the session
// controller's interactable; leaving only hides the button (the controller keeps the trigger
// until another replaces it or this one is destroyed). The enter button then reaches Interact.
//
// Callbacks: OnTriggerEnter / Stay / Exit with the player; OnDestroy lets go of the button.

#include "game/game_session.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "vehicles/vehicle.h"

namespace cs {

class VehicleTrigger : public Behaviour, public IIteractable {
 public:
  Ref<Vehicle> vehicle;
  // The session controller; taken from GameSession::Current() on first contact.
  InterfaceRef<GameSession> gameController;
  // The character that entered the volume.
  Ref<VehicleInteraction> vehicleInteraction;

  void Interact() override;

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void OnDestroy() override;

 protected:
  // The player character behind `other`, or null for any other contact.
  static VehicleInteraction* PlayerOf(Collider* other);
  // Shows or hides the enter button and its ad badge for this vehicle.
  void UpdateEnterButton();
};

}  // namespace cs
