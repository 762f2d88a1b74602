/*
 * Enters the joint in the physics backend on enable and withdraws it on disable or destruction;
 * while backend_ is null, withdrawing does nothing and isJoined is false.
 */
#include "platform/physics/character_joint.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"

namespace cs {

CharacterJoint::~CharacterJoint() {
  if (backend_) backend_->Unregister(this);
}

void CharacterJoint::OnEnable() {
  Engine::Current().GetSystem<PhysicsWorld>().backend().Register(this);
}

void CharacterJoint::OnDisable() {
  if (backend_) backend_->Unregister(this);
}

bool CharacterJoint::isJoined() const {
  return backend_ && backend_->IsJoined(this);
}

}  // namespace cs
