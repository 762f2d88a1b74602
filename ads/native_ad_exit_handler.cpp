/*
 * Ties the board's holder to its trigger: Awake finds the holder, Start attaches the listeners,
 * and an exit by the player leads to a delayed reset of the holder's fetch condition.
 */
#include "ads/native_ad_exit_handler.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void NativeAdExitHandler::Awake() {
  nativeAdHolder = GetComponent<NativeAdHolder>();
}

void NativeAdExitHandler::Start() {
  NativeAdHolder* holder = nativeAdHolder.get();
  if (!holder) {
    Log::Warning("native ad exit handler on '" + name() + "' has no native ad holder beside it");
    return;
  }
  // The listeners capture nothing, so they do not depend on this handler's lifetime.
  holder->impressionEvent.AddListener([](NativeAdHolder*, const NativeAdImpressionArgs&) {
    Log::Info("Ad impression event received!");
  });
  holder->paidEvent.AddListener([](const AdValue&) {});
}

void NativeAdExitHandler::OnTriggerExit(Collider* other) {
  if (!other) return;
  // A vehicle's colliders sit on untagged parts below its tagged root, which holds the body.
  const Rigidbody* body = other->attachedRigidbody();
  if (!other->CompareTag("Player") && !(body && body->CompareTag("Player"))) return;
  StartSequence(RearmAfterExit());
}

Sequence NativeAdExitHandler::RearmAfterExit() {
  co_await WaitForSeconds{kRearmDelaySeconds};
  Log::Info("ResetTriggerByColliderAdFetchCondition");
  // The reference is read after the wait, not before it, since the holder may go away during the
  // delay.
  if (NativeAdHolder* holder = nativeAdHolder.get())
    holder->ResetTriggerByColliderAdFetchCondition();
}

}  // namespace cs
