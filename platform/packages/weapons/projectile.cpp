/*
 * Flies a shot by casting a ray along the path of each physics step, and turns a hit into damage,
 * an effect and an alarm. OnEnable resets the flight, so a pooled copy starts afresh at each
 * activation. FixedUpdate then either moves the shot or hands the hit to Impact, and both a hit
 * and an expired lifetime finish in End. Once ended_ is set, FixedUpdate does nothing until the
 * next OnEnable.
 */
#include "platform/packages/weapons/projectile.h"

#include <algorithm>
#include <any>
#include <array>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

// What a hit collider belongs to: its rigid body's object, else its own.
GameObject* OwnerOf(Collider* c) {
  if (!c) return nullptr;
  if (Rigidbody* body = c->attachedRigidbody()) return body->gameObject();
  return c->gameObject();
}

}  // namespace

void Projectile::OnEnable() {
  // The direction is read once, at activation: turning the object or changing `speed` later does
  // not bend a flight under way.
  velocity_ = transform()->forward() * speed;
  age_ = 0.0f;
  ended_ = false;
}

bool Projectile::IsShooters(const Transform* t) const {
  const Transform* s = shooter.get();
  return s && t && t->IsChildOf(s);
}

void Projectile::FixedUpdate() {
  if (ended_) return;
  const float dt = Time::fixedDeltaTime();
  age_ += dt;
  // Age is tested before the move, so the expiring step covers no ground: with a lifetime of 1 and
  // steps of 0.25, the shot moves three times and ends on the fourth.
  if (age_ >= lifetime) {
    End();
    return;
  }
  velocity_ += Physics::gravity * (gravityScale * dt);
  const Vector3 step = velocity_ * dt;
  const float distance = step.magnitude();
  // A step of no length gives the ray no direction to follow.
  if (distance <= 0.0f) return;

  const Vector3 from = transform()->position();
  std::array<RaycastHit, 8> hits;
  const int n = Physics::RaycastNonAlloc(from, step, hits, distance, layerMask,
                                         QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    if (!h.collider || IsShooters(h.collider->transform())) continue;
    Impact(h.point, h.normal, OwnerOf(h.collider));
    return;
  }
  transform()->set_position(from + step);
  if (gravityScale != 0.0f) transform()->set_rotation(Quaternion::LookRotation(velocity_));
}

void Projectile::Impact(Vector3 point, Vector3 /*normal*/, GameObject* hitObject) {
  ended_ = true;
  onImpact.Invoke(point);

  std::vector<Ref<GameObject>> targets;
  if (explosionRadius > 0.0f) {
    std::array<Collider*, 64> found{};
    const int n = Physics::OverlapSphereNonAlloc(point, explosionRadius, found, layerMask,
                                                 QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
      Collider* c = found[static_cast<size_t>(i)];
      if (!c || IsShooters(c->transform())) continue;
      GameObject* target = OwnerOf(c);
      // A body with several colliders is found once for each of them; comparing owners keeps it to
      // one hit's damage.
      if (std::none_of(targets.begin(), targets.end(),
                       [target](const Ref<GameObject>& t) { return t.get() == target; }))
        targets.emplace_back(target);
    }
  } else if (hitObject) {
    targets.emplace_back(hitObject);
  }
  // Whatever the blast reaches may have no damage handler (walls, props).
  // A receiver may destroy or disable others while it handles its hit.
  for (const Ref<GameObject>& t : targets)
    if (GameObject* go = t.get())
      go->SendMessage("ApplyDamage", std::any(damage), SendMessageOptions::DontRequireReceiver);

  // The effect takes the projectile's rotation, so it is spawned before End gives the object up.
  PoolManager::SpawnOrCreate(impactEffect, point, transform()->rotation(), impactEffectLifetime);
  AlarmPedestrians(point, kBlastAlarmRadius);
  End();
}

void Projectile::End() {
  ended_ = true;
  if (auto* member = GetComponent<PoolMember>()) {
    member->ReturnToPool();
  } else {
    Destroy(gameObject());
  }
}

}  // namespace cs
