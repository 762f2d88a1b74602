/*
 * Adds lights to the engine's VisibilitySystem on enable and removes them on disable or
 * destruction; main() takes the front of that system's list, or null when there is no engine,
 * system or light.
 */
#include "platform/graphics/light.h"

#include "platform/core/engine.h"
#include "platform/graphics/visibility_system.h"

namespace cs {

Light::~Light() {
  if (system_) system_->Remove(this);
}

void Light::OnEnable() {
  Engine::Current().GetSystem<VisibilitySystem>().Add(this);
}

void Light::OnDisable() {
  if (system_) system_->Remove(this);
}

Light* Light::main() {
  if (!Engine::HasCurrent()) return nullptr;
  auto* sys = Engine::Current().FindSystem<VisibilitySystem>();
  if (!sys || sys->lights().empty()) return nullptr;
  return sys->lights().front();
}

}  // namespace cs
