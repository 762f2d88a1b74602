#pragma once
// Helpers shared by the physics backend's sources (set-up, bodies, step, contacts); nothing
// outside those files includes this header.

#include "platform/physics/physics_backend.h"

namespace cs::physics_internal {

inline ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
}

}  // namespace cs::physics_internal
