#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"

#include "platform/core/engine.h"

namespace cs {

VehicleSceneManager* VehicleSceneManager::Instance() {
  if (!Engine::HasCurrent()) return nullptr;
  if (auto* found = FindObjectOfType<VehicleSceneManager>(true)) return found;
  return GameObject::Create("VehicleSceneManager")->AddComponent<VehicleSceneManager>();
}

}  // namespace cs
