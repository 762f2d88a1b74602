/*
 * Copies the held weapon's figures into the character's ShooterManager and fires the weapon's
 * launcher when that manager reports a shot. For ties the component to its shooter, which Set and
 * LateUpdate depend on. LateUpdate detects shots by comparing the shooter's counter with the last
 * value seen.
 */
#include "abilities/right_hand_weapon.h"

#include "platform/core/game_object.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/packages/weapons/shooter_weapon.h"

namespace cs {

namespace {

// A negative reach casts no ray at all: the launcher does the shooting.
constexpr float kNoRay = -1.0f;

}  // namespace

RightHandWeapon* RightHandWeapon::For(ShooterManager& shooter) {
  auto* hand = shooter.GetComponent<RightHandWeapon>();
  if (!hand) hand = shooter.gameObject()->AddComponent<RightHandWeapon>();
  hand->shooter_ = &shooter;
  return hand;
}

void RightHandWeapon::Clear() {
  weapon_.reset();
  if (ShooterManager* s = shooter_.get()) s->hasWeapon = false;
}

void RightHandWeapon::Set(ShooterWeapon* weapon) {
  ShooterManager* s = shooter_.get();
  if (!weapon || !s) {
    Clear();
    return;
  }
  weapon_ = weapon;
  s->hasWeapon = true;
  s->damage = weapon->damage;
  s->fireInterval = weapon->fireInterval;
  s->range = weapon->launcher ? kNoRay : weapon->range;
  // A weapon without a clip leaves the previous sound in place.
  if (weapon->shotClip) s->shotClip = weapon->shotClip;
  // Shots of the earlier weapon must not count: at 7 shots on the swap, the launcher waits for the
  // 8th.
  shots_seen_ = s->shotsFired();
}

void RightHandWeapon::LateUpdate() {
  ShooterManager* s = shooter_.get();
  if (!s) return;
  const int shots = s->shotsFired();
  if (shots == shots_seen_) return;
  // Recorded before the launcher check, so shots fired without one are not made up for later.
  shots_seen_ = shots;
  ShooterWeapon* w = weapon_.get();
  Launcher* launcher = w ? w->launcher.get() : nullptr;
  if (!launcher || !s->hasWeapon) return;
  // The body's facing serves as the aim when there is no aimReference.
  Vector3 aim = s->transform()->forward();
  if (Transform* a = s->aimReference.get()) aim = a->forward();
  launcher->LaunchTowards(aim);
}

}  // namespace cs
