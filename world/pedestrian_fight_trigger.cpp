/*
 * Swaps a struck walker for a fighting copy and passes the hit on to it. A message or a direct
 * OnHit leads to SwitchToFight, which lets the first hit through and starts the Fight sequence.
 * Fight creates the copy at once, waits, then delivers the damage and hides the walker. struck_by_
 * carries the striker from the message to the end of that sequence.
 */
#include "world/pedestrian_fight_trigger.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/game_session.h"
#include "platform/core/log.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/collider.h"

namespace cs {

void PedestrianFightTrigger::Awake() {
  RegisterHandler("ApplyDamage", [this](const std::any& arg) {
    float amount = 0.0f;
    if (!ApplyDamageAmount(arg, amount)) return;
    // Only a damage record names its sender; a plain number leaves struck_by_ untouched, and Fight
    // falls back to the player if it is empty.
    if (const CharacterDamage* d = std::any_cast<CharacterDamage>(&arg)) struck_by_ = d->sender;
    OnHit(amount);
  });
}

void PedestrianFightTrigger::OnEnable() {
  if (Collider* c = GetComponent<Collider>()) c->set_enabled(true);
}

void PedestrianFightTrigger::OnHit(float damage) {
  SwitchToFight(damage);
}

void PedestrianFightTrigger::SwitchToFight(float damage) {
  // The flag is not cleared again, so only the first hit's damage reaches the fighter, even if
  // OnEnable turns the collider back on.
  if (switched_) return;
  switched_ = true;
  if (Collider* c = GetComponent<Collider>()) c->set_enabled(false);
  StartSequence(Fight(damage));
}

Sequence PedestrianFightTrigger::Fight(float damage) {
  char value[32];
  // Logs the amount as it arrived; the fighter takes it without its fraction, so 12.5 is logged
  // but 12 is dealt.
  std::snprintf(value, sizeof value, "%g", static_cast<double>(damage));
  Log::Info(std::string("Applying damage with delay ") + value);
  const Transform* at = spawnPoint ? spawnPoint.get() : transform();
  GameObject* made = fightingPedestrian
                         ? Instantiate(fightingPedestrian, at->position(), at->rotation())
                         : nullptr;
  if (!made) Log::Warning("PedestrianFightTrigger: no fighting pedestrian template");
  fighter_ = made;
  // Held as a Ref across the waits below, so a fighter destroyed meanwhile reads as null.
  Ref<ThirdPersonController> melee =
      made ? made->GetComponentInChildren<ThirdPersonController>(true) : nullptr;

  co_await WaitForEndOfFrame{};
  co_await WaitForEndOfFrame{};

  // The fighter takes the hit first, knowing who dealt it (whoever struck, else the player),
  // so it goes for them: hiding the walker may end this sequence when this component sits on
  // the walker itself.
  CharacterDamage hit = MakeDamageRecord(std::trunc(damage));
  hit.sender = struck_by_;
  if (!hit.sender)
    if (GameSession* session = GameSession::Current())
      hit.sender = session->CurrentPlayerTransform();
  if (ThirdPersonController* ai = melee.get()) ai->TakeDamage(hit);
  if (GameObject* walker = parent.get()) walker->SetActive(false);
}

}  // namespace cs
