/*
 * Strikes in a sphere ahead of the character, limited by a cool-down. Attack() triggers the
 * animation and sends the damage in the same call, without waiting for the animation to reach its
 * strike.
 */
#include "platform/packages/third_person/melee_manager.h"

#include <algorithm>
#include <any>
#include <array>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/packages/third_person/character_damage.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

bool MeleeManager::Attack() {
  if (!isActiveAndEnabled()) return false;
  double now = Time::timeAsDouble();
  if (now < ready_at_) return false;
  // The cool-down starts before anything is looked for, so a miss costs as much as a hit.
  ready_at_ = now + cooldown;
  ++attacks_;
  if (Animator* a = GetComponent<Animator>()) a->SetTrigger("MeleeAttack");

  Transform* self = transform();
  Vector3 center = self->position() + self->forward() * reach;
  // At most 16 colliders are taken per attack, the character's own included, so `struck` cannot
  // overflow.
  std::array<Collider*, 16> found{};
  int n = Physics::OverlapSphereNonAlloc(center, radius, found, Physics::AllLayers,
                                         QueryTriggerInteraction::Ignore);
  Transform* root = self->root();
  std::array<GameObject*, 16> struck{};
  int struckCount = 0;
  for (int i = 0; i < n; ++i) {
    Collider* c = found[static_cast<size_t>(i)];
    if (!c || c->transform()->IsChildOf(root)) continue;
    // Colliders sharing a rigidbody count as one target: a body with three colliders in the sphere
    // is damaged once, through the first one found.
    GameObject* target =
        c->attachedRigidbody() ? c->attachedRigidbody()->gameObject() : c->gameObject();
    auto end = struck.begin() + struckCount;
    if (std::find(struck.begin(), end, target) != end) continue;
    struck[static_cast<size_t>(struckCount++)] = target;
    CharacterDamage d;
    d.damageValue = damage;
    d.senderType = senderType;
    d.sender = self;
    // This is the origin of the collider's transform, not a contact point.
    d.hitPosition = c->transform()->position();
    d.damageType = "Melee";
    // A strike may land on anything; only some of it takes damage.
    c->gameObject()->SendMessageUpwards("ApplyDamage", std::any(d),
                                        SendMessageOptions::DontRequireReceiver);
  }
  return true;
}

}  // namespace cs
