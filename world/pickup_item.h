#pragma once
// Something lying in the world for the player to pick up. A weapon touched by the session's
// character on foot goes to the session controller's weapon dialog (selected at once when
// unlocked, else offered for an ad); vehicles tagged "Player" do not take weapons.
// A cash pickup can be taken only one second after it appears; taking it adds `cashValue` to
// the stored cash (which refreshes the HUD label) and removes the pickup.
//
// Callbacks: Start begins the cash pickup's one-second wait; OnTriggerEnter takes the pickup.

#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "world/damage.h"

namespace cs {

class Collider;

class PickupItem : public Behaviour {
 public:
  PickupType type = PickupType::Weapon;
  // The weapon slot a weapon pickup offers.
  int weaponIndex = 0;
  bool sendEvent = false;
  std::string eventName;
  // Cash credited when a cash pickup is taken (0: it only disappears).
  int cashValue = 0;

  void Start() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  Sequence EnableColliderLater();
  bool taken_ = false;
};

}  // namespace cs
