#pragma once
// The trigger volume on a car of the traffic. Offering works as for any vehicle; taking it
// over replaces the traffic car by a fresh drivable copy made from `originalCar` at the traffic
// car's pose, and the traffic car is deactivated.

#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "vehicles/vehicle_trigger.h"

namespace cs {

class TrafficVehicleTrigger : public VehicleTrigger {
 public:
  // Template of the drivable version of this car (it carries a Vehicle).
  TemplateRef originalCar;
  // Root of the traffic car.
  Ref<Transform> parent;
  // Where the character would walk to.
  Ref<Transform> doorPoint;

  void Interact() override;
  // Deactivates the traffic car's root object.
  void DisableTrafficCar();
};

}  // namespace cs
