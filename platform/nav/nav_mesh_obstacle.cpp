/*
 * Registers the obstacle with the navigation system while enabled; disabling and destruction both
 * unregister it, and the repeat does nothing.
 */
#include "platform/nav/nav_mesh_obstacle.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_system.h"

namespace cs {

NavMeshObstacle::~NavMeshObstacle() {
  if (system_) system_->Unregister(this);
}

void NavMeshObstacle::OnEnable() {
  system_ = &Engine::Current().GetSystem<NavMeshSystem>();
  system_->Register(this);
}

void NavMeshObstacle::OnDisable() {
  if (system_) system_->Unregister(this);
}

}  // namespace cs
