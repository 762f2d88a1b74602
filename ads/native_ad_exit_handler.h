#pragma once
// Sits on each in-world ad board next to its NativeAdHolder and re-arms the board after the
// player has left it: every exit of a collider tagged "Player" (on its own object or on the body
// it belongs to, as a car's body and cabin do) from the board's trigger starts a
// sequence that waits 15 s of game time (scaled, so it stands still while the game is paused)
// and then lets the holder fetch again at the next contact. Each exit has its own sequence;
// several may run at once.
//
//   Awake   nativeAdHolder <- the holder on the same object
//   Start   listens to the holder: an impression logs "Ad impression event received!", a paid
//           event does nothing here (the network reports its revenue itself)

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/ads/native_ad_holder.h"

namespace cs {

class NativeAdExitHandler : public Behaviour {
 public:
  static constexpr float kRearmDelaySeconds = 15.0f;

  Ref<NativeAdHolder> nativeAdHolder;

  void Awake() override;
  void Start() override;
  void OnTriggerExit(Collider* other) override;

 private:
  Sequence RearmAfterExit();
};

}  // namespace cs
