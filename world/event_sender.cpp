/*
 * Passes scene events on to analytics, the run's kill counter and the police system, and frees the
 * cash effect from its owner.
 */
#include "world/event_sender.h"

#include "ads/ads_manager.h"
#include "game/save_data.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "world/police_system.h"

namespace cs {

void EventSender::OnTriggerEnter(Collider* other) {
  if (!other) return;
  Rigidbody* body = other->attachedRigidbody();
  // The tag may sit on the collider or only on the rigidbody it belongs to, so both are tested.
  const bool player = other->CompareTag("Player") || (body && body->CompareTag("Player"));
  if (player && useTriggerEvent) AdsManager::SendFirebaseEevents(eventName);
}

void EventSender::NPCKilledEvent() {
  SaveData::npcKilled += 1;
  const int n = SaveData::npcKilled;
  if (n >= 1 && n <= 5) AdsManager::SendFirebaseEevents("npc_" + std::to_string(n) + "_killed");
}

void EventSender::AddCrime() {
  if (PoliceSystem* police = PoliceSystem::Instance.get()) police->AddCrime(1);
}

void EventSender::SetParentNull() {
  GameObject* particle = cashParticle.get();
  if (!particle) return;
  // Detached before it is switched on, so the effect no longer depends on its former parent.
  particle->transform()->SetParent(nullptr, true);
  particle->SetActive(true);
}

}  // namespace cs
