#pragma once
// The physics service of the engine (on Bullet). Reach it with
// Engine::Current().GetSystem<PhysicsWorld>(); components register themselves, so game code
// rarely needs it except through the Physics queries.
//
// Each fixed step, after FixedUpdate: transforms moved by game code are pushed into the
// simulation, wheels apply their forces, pending forces, gravity and drag update the
// velocities, the world steps, transforms take the simulated poses, and then the contact
// callbacks run (enter, stay, exit; triggers and collisions). A collider or body that is
// disabled, deactivated or destroyed ends its contacts at once with Exit callbacks. When a scene
// unloads its colliders leave the world quietly (no callbacks).

#include <memory>

#include "platform/core/engine.h"

namespace cs {

namespace physics_internal {
class Backend;
}

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // After the game's own fixed-step systems, so forces they add act in the same step.
  int order() const override { return 100; }
  void OnFixedStep(float dt) override;
  void OnInput() override;
  void OnSceneUnloading(Scene& scene) override;
  void OnSceneLoaded(Scene& scene) override;

  // Pushes transforms moved since the last step into the simulation.
  void SyncTransforms();

  // For tests and diagnostics.
  int rigidbodyCount() const;
  int colliderCount() const;
  int simulatedObjectCount() const;  // objects in the Bullet world
  int contactCount() const;          // touching collider pairs after the last step

  physics_internal::Backend& backend() { return *backend_; }

 private:
  std::unique_ptr<physics_internal::Backend> backend_;
};

}  // namespace cs
