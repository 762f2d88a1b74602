/*
 * Turns the closing speed of a collision into damage for the nearest Damager upwards.
 */
#include "world/crash_damage.h"

#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "world/damager.h"

namespace cs {

float CrashDamage::DamageFor(float speed) const {
  // With the defaults, 12 m/s gives (12 - 8) * 2.5 = 10, and exactly 8 gives 0.
  return speed > minSpeed ? (speed - minSpeed) * damagePerSpeed : 0.0f;
}

void CrashDamage::OnCollisionEnter(const Collision& collision) {
  const float damage = DamageFor(collision.relativeVelocity.magnitude());
  if (damage <= 0.0f) return;
  if (Damager* health = gameObject()->GetComponentInParent<Damager>()) health->ApplyDamage(damage);
}

}  // namespace cs
