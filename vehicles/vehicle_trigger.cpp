/*
 * Turns the player's contacts with a trigger volume into the enter button and, when it is pressed,
 * into a FollowVehicle call. Entering stores the character and registers this trigger with the
 * session, which Interact later relies on.
 */
#include "vehicles/vehicle_trigger.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/boat.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

VehicleInteraction* VehicleTrigger::PlayerOf(Collider* other) {
  if (!other) return nullptr;
  if (other->CompareTag("Player"))
    if (auto* p = other->GetComponent<VehicleInteraction>()) return p;
  // A collider on a child object counts too, through the tagged body it belongs to.
  if (Rigidbody* body = other->attachedRigidbody())
    if (body->CompareTag("Player")) return body->GetComponent<VehicleInteraction>();
  return nullptr;
}

void VehicleTrigger::UpdateEnterButton() {
  GameSession* gc = gameController.get();
  if (!gc) return;
  Vehicle* v = vehicle.get();
  // With no vehicle assigned, the cast gives null and the button follows the swimming rule,
  // without a badge.
  gc->SetEnterButton(dynamic_cast<Boat*>(v) != nullptr || !gc->PlayerIsSwimming(),
                     v && v->useAdToEnter);
}

void VehicleTrigger::OnTriggerEnter(Collider* other) {
  VehicleInteraction* character = PlayerOf(other);
  if (!character) return;
  if (!gameController) gameController = GameSession::CurrentRef();
  UpdateEnterButton();
  if (GameSession* gc = gameController.get()) gc->SetInteractable(this);
  vehicleInteraction = character;
}

// Repeated during the stay because swimming and the ad requirement can change while the player is
// inside.
void VehicleTrigger::OnTriggerStay(Collider* other) {
  if (!PlayerOf(other)) return;
  UpdateEnterButton();
}

void VehicleTrigger::OnTriggerExit(Collider* other) {
  if (!PlayerOf(other)) return;
  if (GameSession* gc = gameController.get()) gc->HideEnterButton();
}

void VehicleTrigger::OnDestroy() {
  GameSession* gc = gameController ? gameController.get() : GameSession::Current();
  // Another trigger may have taken over since; its button must stay.
  if (!gc || gc->Interactable() != this) return;
  gc->HideEnterButton();
  gc->SetInteractable(nullptr);
}

void VehicleTrigger::Interact() {
  VehicleInteraction* character = vehicleInteraction.get();
  if (!character) return;
  Log::Info("simple vehicle trigger");
  character->FollowVehicle(vehicle.get());
}

}  // namespace cs
