/*
 * Sets up one shared manager on demand: the first Awake claims the reference, and otherwise
 * Instance() searches the scene before creating an object, giving null if there is neither a
 * manager nor an engine.
 */
#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"

#include "platform/core/engine.h"

namespace cs {

void VehicleSceneManager::Awake() {
  if (!current_) current_ = this;
}

VehicleSceneManager* VehicleSceneManager::Current() {
  return current_.get();
}

VehicleSceneManager* VehicleSceneManager::Instance() {
  if (VehicleSceneManager* m = current_.get()) return m;
  if (!Engine::HasCurrent()) return nullptr;
  if (auto* found = FindObjectOfType<VehicleSceneManager>(true)) {
    current_ = found;
    return found;
  }
  auto* made = GameObject::Create("VehicleSceneManager")->AddComponent<VehicleSceneManager>();
  current_ = made;
  return made;
}

}  // namespace cs
