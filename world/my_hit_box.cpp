/*
 * Deals a fixed amount of damage to a character whose collider enters the trigger with a listed
 * tag.
 */
#include "world/my_hit_box.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/collider.h"
#include "world/damage.h"

namespace cs {

void MyHitBox::OnTriggerEnter(Collider* other) {
  if (!other) return;
  Log::Info("Enter: " + other->gameObject()->name());
  for (const std::string& tag : targetTags) {
    if (!other->CompareTag(tag)) continue;
    // Looks on the collider's own object only, so a tagged child without the controller takes
    // nothing.
    if (auto* character = other->gameObject()->GetComponent<ThirdPersonController>())
      character->TakeDamage(MakeDamageRecord(static_cast<float>(damageValue)));
  }
}

}  // namespace cs
