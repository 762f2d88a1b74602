/*
 * Keeps switched-off vehicles in a fixed table with one row of slots per vehicle type. Keep fills
 * the first empty slot of the row, and Take empties the first filled one and puts that vehicle
 * back into the world.
 */
#include "world/placed_vehicle_pool.h"

#include <array>

#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

using Slots = std::array<Ref<GameObject>, PlacedVehiclePool::kPerType>;

std::array<Slots, kVehicleTypeCount>& Kept() {
  static std::array<Slots, kVehicleTypeCount> kept;
  return kept;
}

Slots* SlotsOf(VehicleType type) {
  const int i = static_cast<int>(type);
  // The type indexes the table, so a value outside it yields null, which callers treat as no room
  // or nothing kept.
  if (i < 0 || i >= kVehicleTypeCount) return nullptr;
  return &Kept()[static_cast<size_t>(i)];
}

}  // namespace

bool PlacedVehiclePool::Keep(GameObject* vehicle, VehicleType type) {
  Slots* slots = SlotsOf(type);
  if (!vehicle || !slots) return false;
  // Keeping the same vehicle twice succeeds without using a second slot, so Take cannot hand it
  // out twice.
  for (Ref<GameObject>& s : *slots)
    if (s.get() == vehicle) return true;
  for (Ref<GameObject>& s : *slots) {
    if (s) continue;
    s = vehicle;
    vehicle->SetActive(false);
    return true;
  }
  return false;
}

GameObject* PlacedVehiclePool::Take(VehicleType type, Vector3 position, Quaternion rotation) {
  Slots* slots = SlotsOf(type);
  if (!slots) return nullptr;
  for (Ref<GameObject>& s : *slots) {
    GameObject* vehicle = s.get();
    if (!vehicle) continue;
    s = nullptr;
    // Pose and speeds are set while the vehicle is still off, so it does not appear at its old
    // place or carry on with its old motion.
    vehicle->transform()->SetPositionAndRotation(position, rotation);
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
      body->set_velocity(Vector3::zero());
      body->set_angularVelocity(Vector3::zero());
    }
    vehicle->SetActive(true);
    return vehicle;
  }
  return nullptr;
}

int PlacedVehiclePool::Count(VehicleType type) {
  Slots* slots = SlotsOf(type);
  if (!slots) return 0;
  int n = 0;
  for (Ref<GameObject>& s : *slots)
    if (s) ++n;
  return n;
}

void PlacedVehiclePool::Clear() {
  for (Slots& slots : Kept())
    for (Ref<GameObject>& s : slots) s = nullptr;
}

}  // namespace cs
