/*
 * Routes an interaction with a traffic car to the character, passing this trigger along so the
 * takeover can use its fields and switch the car off.
 */
#include "vehicles/traffic_vehicle_trigger.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

void TrafficVehicleTrigger::Interact() {
  Log::Info("traffic vehicle trigger");
  if (VehicleInteraction* character = vehicleInteraction.get())
    character->FollowTrafficVehicle(this);
}

void TrafficVehicleTrigger::DisableTrafficCar() {
  Transform* root = parent.get();
  // Without an assigned parent, the topmost object of the trigger's own hierarchy is switched off.
  if (!root) root = transform()->root();
  root->gameObject()->SetActive(false);
}

}  // namespace cs
