#include "world/pickup_item.h"

#include "abilities/weapon_selection.h"
#include "game/game_session.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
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

namespace {

// Whether `other` is the player on foot. The session names its character; the weapons that
// character uses may sit on any object (in the gameplay scene they live with the on-foot
// controls), so the test is who entered, not what it carries. A vehicle tagged "Player" is not
// the character, nor is the character while it rides one.
bool IsCharacterOnFoot(const Collider* other) {
  GameSession* session = GameSession::Current();
  Transform* character = session ? session->CharacterTransform() : nullptr;
  if (!character) return other->gameObject()->GetComponent<WeaponSelection>() != nullptr;
  return session->CurrentControlMode() == ControlMode::Character &&
         other->transform()->IsChildOf(character);
}

}  // namespace

void PickupItem::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (type == PickupType::Weapon) {
    if (!IsCharacterOnFoot(other)) return;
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
