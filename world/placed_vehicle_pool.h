#pragma once
// Parked vehicles kept for reuse. When the distance clean-up would remove a vehicle that its
// parking spot placed and nobody has touched since (never boarded, never damaged), the vehicle
// is switched off and kept here instead, a few per vehicle type; the next spot that places a
// vehicle of that type switches a kept one back on at its marker rather than building a new
// copy. A kept vehicle belongs to the scene like any other object: when the scene goes, so does
// the kept copy, and its slot reads empty.

#include "game/vehicle_type.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class PlacedVehiclePool {
 public:
  // Most vehicles kept per vehicle type.
  static constexpr int kPerType = 3;

  // Switches `vehicle` off and keeps it; false (and nothing changes) when the type's slots are
  // full or the type is out of range.
  static bool Keep(GameObject* vehicle, VehicleType type);
  // A kept vehicle of `type` switched back on at `position` and `rotation`, at rest; null when
  // none is kept.
  static GameObject* Take(VehicleType type, Vector3 position, Quaternion rotation);
  // Vehicles of `type` kept now.
  static int Count(VehicleType type);
  // Forgets every kept vehicle (they stay where they are, switched off).
  static void Clear();
};

}  // namespace cs
