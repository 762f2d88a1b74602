/*
 * Decides once a second whether this spot should put a vehicle at its marker. A pass checks the
 * player's distance, then tries the pool of kept vehicles and only after that builds a copy from
 * the template. Both routes end in Adopt, which ties the vehicle to the spot and sees that it has
 * a distance clean-up. currentVehicle and playerIsNearCar together limit the spot to one vehicle
 * per approach.
 */
#include "world/object_placer.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/graphics/shape_renderer.h"
#include "world/destroy_after_distance.h"
#include "world/placed_vehicle.h"
#include "world/placed_vehicle_pool.h"

namespace cs {

namespace {

// The vehicle's clean-up companion goes on its first drawn part, whose visibility it follows.
void AddDistanceCleanUp(GameObject* vehicle) {
  // A vehicle from the pool already carries its clean-up, perhaps on an inactive child, so the
  // search includes those and no second one is added.
  if (vehicle->GetComponentInChildren<DestroyAfterDistance>(true)) return;
  ShapeRenderer* drawn = vehicle->GetComponentInChildren<ShapeRenderer>(true);
  GameObject* on = drawn ? drawn->gameObject() : vehicle;
  auto* cleanUp = on->AddComponent<DestroyAfterDistance>();
  cleanUp->parent = vehicle;
}

}  // namespace

void ObjectPlacer::Start() {
  if (!gameController) gameController = GameSession::CurrentRef();
  StartSequence(PlacementLoop());
}

Sequence ObjectPlacer::PlacementLoop() {
  while (true) {
    PlacementPass();
    co_await delayTime;
  }
}

void ObjectPlacer::PlacementPass() {
  GameSession* session = gameController.get();
  Transform* player = session ? session->CurrentPlayerTransform() : nullptr;
  // With a clean-up distance of 200 the range is 190, and the gap of 10 keeps a vehicle from being
  // placed right where clean-up could remove it.
  const float range = PlacementRange(session ? session->DistanceToDestroyVehicles() : 200.0f);
  if (!player || Vector3::Distance(player->position(), transform()->position()) > range) {
    playerIsNearCar = false;
    return;
  }
  if (currentVehicle || playerIsNearCar) return;
  // Set before the template is loaded, so a missing template is warned about once per approach and
  // not every second.
  playerIsNearCar = true;
  // A vehicle of this type cleared away untouched elsewhere is switched back on here.
  if (GameObject* kept =
          PlacedVehiclePool::Take(vehicleName, transform()->position(), transform()->rotation())) {
    Adopt(kept);
    return;
  }
  const std::string path = VehicleTemplatePath(vehicleName);
  TemplateRef t = Resources::Load(path);
  if (!t) {
    Log::Warning("parking spot '" + gameObject()->name() + "': no vehicle template " + path);
    return;
  }
  GameObject* vehicle = Instantiate(t, transform()->position(), transform()->rotation());
  if (!vehicle) return;
  Adopt(vehicle);
}

void ObjectPlacer::Adopt(GameObject* vehicle) {
  currentVehicle = vehicle;
  if (auto* placed = vehicle->GetComponent<IPlacedVehicle>())
    placed->SetPlacement(this, true, sendEvent, eventName);
  AddDistanceCleanUp(vehicle);
  // Composed in a kept buffer: placing a vehicle again as the player drives allocates nothing.
  static std::string line;
  line.assign("parking spot '").append(gameObject()->name()).append("' placed ");
  line.append(vehicle->name());
  Log::Info(line);
}

void ObjectPlacer::SpawnVehicle() {
  // Clears the earlier preview first, so repeated calls do not pile up copies.
  RemoveVehicle();
  const std::string name(VehicleTypeName(vehicleName));
  gameObject()->set_name(name + " Placer");
  TemplateRef t = Resources::Load(VehicleTemplatePath(vehicleName));
  if (t) Instantiate(t, Vector3::zero(), Quaternion::identity(), transform());
}

void ObjectPlacer::RemoveVehicle() {
  // The children are copied to a list first because destroying one at once would change the
  // collection being walked.
  std::vector<GameObject*> children;
  for (Transform* c : transform()->children()) children.push_back(c->gameObject());
  for (GameObject* c : children) Engine::Current().DestroyImmediate(c);
}

}  // namespace cs
