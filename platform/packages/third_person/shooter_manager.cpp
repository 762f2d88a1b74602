/*
 * Fires a single ray per shot, limited by the fire interval. Shoot() plays the sound, sends damage
 * to at most one collider and alarms nearby pedestrians, whether or not anything was hit.
 */
#include "platform/packages/third_person/shooter_manager.h"

#include <any>
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/packages/third_person/character_damage.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace cs {

bool ShooterManager::Shoot() {
  if (!hasWeapon || !isActiveAndEnabled()) return false;
  double now = Time::timeAsDouble();
  if (now < next_shot_) return false;
  // Set before the ray is cast, so a miss also uses up the interval.
  next_shot_ = now + fireInterval;
  ++shots_;
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(shotClip);

  Transform* self = transform();
  Vector3 origin = self->position() + Vector3::up() * chestHeight;
  Vector3 direction = self->forward();
  // The aim gives only the direction; the ray still starts at chest height on the character, not
  // at the camera.
  if (Transform* aim = aimReference.get()) direction = aim->forward();

  std::array<RaycastHit, 8> hits;
  int n = Physics::RaycastNonAlloc(origin, direction, hits, range, Physics::DefaultRaycastLayers,
                                   QueryTriggerInteraction::Ignore);
  Transform* root = self->root();
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    // The character's own colliders are skipped, though they still take up places among the 8
    // hits.
    if (!h.collider || h.collider->transform()->IsChildOf(root)) continue;
    CharacterDamage d;
    d.damageValue = damage;
    d.senderType = senderType;
    d.sender = self;
    d.hitPosition = h.point;
    d.damageType = "Bullet";
    // A shot may hit anything; only some of it takes damage.
    h.collider->gameObject()->SendMessageUpwards("ApplyDamage", std::any(d),
                                                 SendMessageOptions::DontRequireReceiver);
    // One shot damages one object, so it does not pass through to whatever is behind.
    break;
  }
  // Passers-by run from a gun going off.
  AlarmPedestrians(origin, kGunfireAlarmRadius);
  return true;
}

}  // namespace cs
