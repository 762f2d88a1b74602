#include "vehicles/vehicle_trigger.h"

#include "game/game_controller.h"
#include "platform/core/log.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/boat.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

VehicleInteraction* VehicleTrigger::PlayerOf(Collider* other) {
  if (!other) return nullptr;
  if (other->CompareTag("Player"))
    if (auto* p = other->GetComponent<VehicleInteraction>()) return p;
  if (Rigidbody* body = other->attachedRigidbody())
    if (body->CompareTag("Player")) return body->GetComponent<VehicleInteraction>();
  return nullptr;
}

void VehicleTrigger::UpdateEnterButton() {
  GameController* gc = gameController.get();
  if (!gc) return;
  GameObject* button = gc->enterBtn.get();
  if (!button) return;
  Vehicle* v = vehicle.get();
  Swimming* swim = gc->swimming.get();
  bool swimming = swim && swim->isSwimming;
  button->SetActive(dynamic_cast<Boat*>(v) != nullptr || !swimming);
  Transform* t = button->transform();
  if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(v && v->useAdToEnter);
}

void VehicleTrigger::OnTriggerEnter(Collider* other) {
  VehicleInteraction* character = PlayerOf(other);
  if (!character) return;
  if (!gameController) gameController = GameController::Instance.get();
  UpdateEnterButton();
  if (GameController* gc = gameController.get()) gc->iteractable = this;
  vehicleInteraction = character;
}

void VehicleTrigger::OnTriggerStay(Collider* other) {
  if (!PlayerOf(other)) return;
  UpdateEnterButton();
}

void VehicleTrigger::OnTriggerExit(Collider* other) {
  if (!PlayerOf(other)) return;
  if (GameController* gc = gameController.get())
    if (GameObject* button = gc->enterBtn.get()) button->SetActive(false);
}

void VehicleTrigger::OnDestroy() {
  GameController* gc = gameController ? gameController.get() : GameController::Instance.get();
  if (!gc || !(gc->iteractable == this)) return;
  if (GameObject* button = gc->enterBtn.get()) button->SetActive(false);
  gc->iteractable = nullptr;
}

void VehicleTrigger::Interact() {
  VehicleInteraction* character = vehicleInteraction.get();
  if (!character) return;
  Log::Info("simple vehicle trigger");
  character->FollowVehicle(vehicle.get());
}

}  // namespace cs
