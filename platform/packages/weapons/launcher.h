#pragma once
// Weapon package: a launcher, the unit a weapon fires from (a gun barrel, a rocket pod, a tank
// cannon). Launch() fires once from the muzzle (`muzzle`, else this object) along its forward
// axis, when the launcher is active and enabled and `fireInterval` seconds of game time have
// passed since its last launch:
//   Ray         the first collider within `range` that is neither the owner's nor a trigger
//               volume is hit; its object (the rigid body's object for a collider on a body)
//               gets the "ApplyDamage" message with `damage` as a float, and the impact effect
//               appears at the point hit.
//   Projectile  a copy of `projectile` comes out of the muzzle facing the launch direction:
//               from `projectilePool`, else from the pool manager's pool of that template, else
//               built; it flies and hits on its own (Projectile), sparing the owner.
// The muzzle flash, when set, shows for `flashTime` seconds; the launch clip plays once.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"

namespace cs {

class AudioClip;
class AudioSource;
class GameObject;
class ObjectPool;

enum class LaunchMode { Ray, Projectile };

class Launcher : public Behaviour {
 public:
  LaunchMode mode = LaunchMode::Ray;
  // Ray shots.
  float damage = 25.0f;
  float range = 200.0f;
  TemplateRef impactEffect;
  float impactEffectLifetime = 1.0f;
  // Seconds of game time between launches (0: every call launches).
  float fireInterval = 0.2f;
  int layerMask = Physics::DefaultRaycastLayers;
  Ref<Transform> muzzle;
  // Whose colliders are never hit: this object's root when left empty.
  Ref<Transform> owner;
  // Projectile launches.
  Ref<ObjectPool> projectilePool;
  TemplateRef projectile;
  // Shown for flashTime seconds at each launch.
  Ref<GameObject> muzzleFlash;
  float flashTime = 0.08f;
  Ref<AudioSource> audioSource;
  AudioClip* launchClip = nullptr;

  Event<> onLaunch;

  void Awake() override;
  void OnDisable() override;

  // Fires once along the muzzle's forward axis; false when it could not fire now.
  bool Launch();
  // Fires once along `direction` (the muzzle's forward axis when it is zero).
  bool LaunchTowards(Vector3 direction);
  // Whether a launch would be taken now.
  bool IsReady() const;

  int launches() const { return launches_; }
  // The last ray shot: whether it hit, what and where.
  bool lastShotHit() const { return last_hit_; }
  GameObject* lastTarget() const { return last_target_.get(); }
  Vector3 lastHitPoint() const { return last_point_; }
  // The projectile of the last projectile launch.
  GameObject* lastProjectile() const { return last_projectile_.get(); }

 private:
  void FireRay(Vector3 origin, Vector3 direction);
  void FireProjectile(Vector3 origin, Vector3 direction);
  Sequence Flash();
  Transform* Owner() const;

  double ready_at_ = 0.0;
  int launches_ = 0;
  bool last_hit_ = false;
  Ref<GameObject> last_target_;
  Vector3 last_point_;
  Ref<GameObject> last_projectile_;
  SequenceHandle flash_;
};

}  // namespace cs
