#include "world/destroy_after_distance.h"

#include "game/game_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace cs {

void DestroyAfterDistance::Start() {
  StartSequence(Checks());
}

Sequence DestroyAfterDistance::Checks() {
  co_await WaitForSeconds{1.0f};
  while (true) {
    Check();
    co_await WaitForSeconds{1.0f};
  }
}

void DestroyAfterDistance::Check() {
  if (isVisibile) return;
  GameSession* session = GameSession::Current();
  Transform* character = session ? session->CharacterTransform() : nullptr;
  if (!character) return;
  if (Vector3::Distance(transform()->position(), character->position()) <=
      session->DistanceToDestroyVehicles())
    return;
  if (GameObject* whole = parent.get()) {
    Log::Info("world vehicle " + whole->name() + " removed: out of sight and far from the player");
    Destroy(whole);
  }
}

}  // namespace cs
