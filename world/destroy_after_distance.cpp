#include "world/destroy_after_distance.h"

#include <string>

#include "game/game_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "world/damage.h"
#include "world/object_placer.h"
#include "world/placed_vehicle.h"
#include "world/placed_vehicle_pool.h"

namespace cs {

namespace {

// A vehicle still standing at its spot as it was placed: its spot still manages it (not taken),
// nobody boarded it and it took no damage. Such a vehicle is kept for its spot's next approach.
bool KeepForReuse(GameObject* vehicle) {
  auto* placed = vehicle->GetComponent<IPlacedVehicle>();
  ObjectPlacer* placer = placed ? placed->Placer() : nullptr;
  if (!placer || placer->currentVehicle.get() != vehicle || !placed->NeverBoarded()) return false;
  if (auto* health = vehicle->GetComponentInChildren<IDamageable>(true);
      health && health->Damaged())
    return false;
  if (!PlacedVehiclePool::Keep(vehicle, placer->vehicleName)) return false;
  placer->currentVehicle = nullptr;
  return true;
}

}  // namespace

void DestroyAfterDistance::Start() {
  started_ = true;
  StartSequence(Checks());
}

void DestroyAfterDistance::OnEnable() {
  // Switched back on after being kept for reuse: the checks start over.
  if (started_) StartSequence(Checks());
}

Sequence DestroyAfterDistance::Checks() {
  co_await WaitForSeconds{1.0f};
  while (true) {
    Check();
    co_await WaitForSeconds{1.0f};
  }
}

void DestroyAfterDistance::Check() {
  if (isVisibile) return;
  GameSession* session = GameSession::Current();
  Transform* character = session ? session->CharacterTransform() : nullptr;
  if (!character) return;
  if (Vector3::Distance(transform()->position(), character->position()) <=
      session->DistanceToDestroyVehicles())
    return;
  if (GameObject* whole = parent.get()) {
    static std::string line;  // kept: clearing vehicles away as the player drives allocates nothing
    line.assign("world vehicle ").append(whole->name());
    line.append(" removed: out of sight and far from the player");
    Log::Info(line);
    isVisibile = false;
    if (!KeepForReuse(whole)) Destroy(whole);
  }
}

}  // namespace cs
