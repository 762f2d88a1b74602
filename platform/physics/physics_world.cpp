/*
 * Hands the engine's step, input and scene callbacks, and the diagnostic counts, straight to the
 * one Backend that each PhysicsWorld creates and owns.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_backend.h"

namespace cs {

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<physics_internal::Backend>()) {}
// Defaulted here because unique_ptr needs the complete Backend type to delete it, and the header
// only forward-declares that class.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) {
  backend_->Step(dt);
}
void PhysicsWorld::OnInput() {
  backend_->ApplyInterpolation();
}
void PhysicsWorld::OnSceneUnloading(Scene& scene) {
  backend_->SceneUnloading(scene);
}
void PhysicsWorld::OnSceneLoaded(Scene&) {
  backend_->SceneLoaded();
}
void PhysicsWorld::SyncTransforms() {
  backend_->SyncTransforms();
}

int PhysicsWorld::rigidbodyCount() const {
  return backend_->rigidbodyCount();
}
int PhysicsWorld::colliderCount() const {
  return backend_->colliderCount();
}
int PhysicsWorld::simulatedObjectCount() const {
  return backend_->simulatedObjectCount();
}
int PhysicsWorld::contactCount() const {
  return backend_->contactCount();
}

}  // namespace cs
