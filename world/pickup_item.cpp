#include "world/pickup_item.h"

#include "abilities/weapon_selection.h"
#include "game/game_session.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace cs {

void PickupItem::Start() {
  if (type != PickupType::Cash) return;
  if (Collider* c = GetComponent<Collider>()) c->set_enabled(false);
  StartSequence(EnableColliderLater());
}

Sequence PickupItem::EnableColliderLater() {
  co_await WaitForSeconds{1.0f};
  if (Collider* c = GetComponent<Collider>()) c->set_enabled(true);
}

void PickupItem::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (type == PickupType::Weapon) {
    if (!other->gameObject()->GetComponent<WeaponSelection>()) return;
    if (GameSession* game = GameSession::Current())
      game->OfferWorldWeapon(gameObject(), weaponIndex, sendEvent, eventName);
    return;
  }
  if (taken_) return;
  taken_ = true;
  if (cashValue > 0) SaveData::Cash.Set(SaveData::Cash.Get() + cashValue);
  Destroy(gameObject());
}

}  // namespace cs
