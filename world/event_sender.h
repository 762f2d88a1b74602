#pragma once
// Reports kills, crimes and pickups bound in the scene. Its trigger sends `eventName` to
// analytics when the player (or the player's vehicle body) enters and `useTriggerEvent` is set.
// Scene events call NPCKilledEvent (a pedestrian died), AddCrime (one crime) and SetParentNull
// (the dropped cash effect leaves its owner and shows).

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class Collider;

class EventSender : public Behaviour {
 public:
  bool useTriggerEvent = false;
  std::string eventName;
  Ref<GameObject> cashParticle;

  void OnTriggerEnter(Collider* other) override;

  // Counts a killed pedestrian; the first five of the run are reported.
  void NPCKilledEvent();
  void AddCrime();
  void SetParentNull();
};

}  // namespace cs
