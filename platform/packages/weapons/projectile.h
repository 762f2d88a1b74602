#pragma once
// Weapon package: a projectile (a rocket, a tank shell). It flies from where it is spawned along
// its forward axis at `speed`, pulled down by `gravityScale` times gravity, and tests the path
// it covers in each physics step with a ray, so a fast projectile cannot pass through a thin
// wall. Its shooter's own colliders and trigger volumes are never hit.
//
// On the first hit it deals its damage as the "ApplyDamage" message with a float: with an
// `explosionRadius` to every object in that sphere (each once; the shooter's own objects are
// spared), otherwise to the object hit. An object is the rigid body's object for a collider on
// a body, else the collider's own. Then the impact effect appears (from its pool when the pool
// manager has one) and the projectile ends: back to its pool, or destroyed when it has none.
// A projectile that hits nothing ends after `lifetime` seconds of game time.
//
// Callbacks: OnEnable (each spawn) starts the flight; FixedUpdate moves it.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace cs {

class GameObject;

class Projectile : public Behaviour {
 public:
  float speed = 40.0f;
  float damage = 50.0f;
  // 0: only the object hit takes the damage.
  float explosionRadius = 0.0f;
  float lifetime = 5.0f;
  float gravityScale = 0.0f;
  int layerMask = Physics::DefaultRaycastLayers;
  TemplateRef impactEffect;
  // How long a plain (unpooled) copy of the impact effect stays.
  float impactEffectLifetime = 2.0f;
  // Whose colliders the projectile passes through; the launcher sets it at each launch.
  Ref<Transform> shooter;

  // Raised at the impact with the point hit.
  Event<Vector3> onImpact;

  void OnEnable() override;
  void FixedUpdate() override;

  Vector3 velocity() const { return velocity_; }
  float age() const { return age_; }

 private:
  void Impact(Vector3 point, Vector3 normal, GameObject* hitObject);
  void End();
  bool IsShooters(const Transform* t) const;

  Vector3 velocity_;
  float age_ = 0.0f;
  bool ended_ = false;
};

}  // namespace cs
