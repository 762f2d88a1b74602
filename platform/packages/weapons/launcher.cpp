/*
 * Fires a ray or a projectile, limited by a shared interval. LaunchTowards() is the single path:
 * it checks readiness, books the next allowed time, fires by mode, then plays the sound, shows the
 * flash and raises onLaunch. The last-shot fields keep the result for callers to read afterwards.
 */
#include "platform/packages/weapons/launcher.h"

#include <any>
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/physics/collider.h"

namespace cs {

void Launcher::Awake() {
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
}

void Launcher::OnDisable() {
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
}

Transform* Launcher::Owner() const {
  if (Transform* o = owner.get()) return o;
  return transform()->root();
}

bool Launcher::IsReady() const {
  return isActiveAndEnabled() && Time::timeAsDouble() >= ready_at_;
}

bool Launcher::Launch() {
  return LaunchTowards(Vector3::zero());
}

bool Launcher::LaunchTowards(Vector3 direction) {
  if (!IsReady()) return false;
  // Booked before firing, so a handler that launches again from within this shot is refused while
  // fireInterval is positive: a launch at 10.0 with 0.2 blocks until 10.2.
  ready_at_ = Time::timeAsDouble() + fireInterval;
  Transform* from = muzzle ? muzzle.get() : transform();
  Vector3 d = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : from->forward();
  ++launches_;
  if (mode == LaunchMode::Ray) {
    FireRay(from->position(), d);
  } else {
    FireProjectile(from->position(), d);
  }
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(launchClip);
  if (muzzleFlash) {
    // An earlier flash still waiting would otherwise switch this one off too soon.
    StopSequence(flash_);
    muzzleFlash->SetActive(true);
    flash_ = StartSequence(Flash());
  }
  onLaunch.Invoke();
  return true;
}

void Launcher::FireRay(Vector3 origin, Vector3 direction) {
  // A miss must not show the previous target; last_point_ keeps its old value, so read it just
  // when lastShotHit() is true.
  last_hit_ = false;
  last_target_.reset();
  std::array<RaycastHit, 16> hits;
  // Several hits are read because the owner's colliders may lie in the path and have to be
  // skipped.
  const int n = Physics::RaycastNonAlloc(origin, direction, hits, range, layerMask,
                                         QueryTriggerInteraction::Ignore);
  Transform* own = Owner();
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    if (!h.collider || (own && h.collider->transform()->IsChildOf(own))) continue;
    GameObject* target = h.transform ? h.transform->gameObject() : h.collider->gameObject();
    last_hit_ = true;
    last_target_ = target;
    last_point_ = h.point;
    // A shot may hit anything; walls and props have no damage handler.
    target->SendMessage("ApplyDamage", std::any(damage), SendMessageOptions::DontRequireReceiver);
    PoolManager::SpawnOrCreate(impactEffect, h.point, Quaternion(), impactEffectLifetime);
    return;
  }
}

void Launcher::FireProjectile(Vector3 origin, Vector3 direction) {
  const Quaternion facing = Quaternion::LookRotation(direction);
  GameObject* go = nullptr;
  // A pool that is set is the sole source: projectile is not tried even if the pool yields
  // nothing.
  if (ObjectPool* pool = projectilePool.get()) {
    go = pool->Spawn(origin, facing);
  } else if (projectile) {
    go = PoolManager::SpawnOrCreate(projectile, origin, facing);
  }
  last_projectile_ = go;
  if (!go) {
    Log::Warning("Launcher '" + name() + "' has no projectile to launch");
    return;
  }
  // A reused copy may carry the shooter of an earlier launch, so each launch sets it.
  if (auto* p = go->GetComponent<Projectile>()) p->shooter = Owner();
}

Sequence Launcher::Flash() {
  co_await WaitForSeconds{flashTime};
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
}

}  // namespace cs
