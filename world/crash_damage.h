#pragma once
// Hard knocks hurt a vehicle: a contact whose closing speed is above `minSpeed` deals
// (speed - minSpeed) * `damagePerSpeed` to the Damager on this object or above it. Each side of
// a crash carries its own, so ramming a police car also hurts the car that rams.
//
// Callbacks: OnCollisionEnter measures the knock.

#include "platform/core/component.h"

namespace cs {

struct Collision;

class CrashDamage : public Behaviour {
 public:
  // Metres per second of closing speed that do no harm.
  float minSpeed = 8.0f;
  // Damage per metre per second above minSpeed.
  float damagePerSpeed = 2.5f;

  void OnCollisionEnter(const Collision& collision) override;

  // The damage a knock at `speed` deals.
  float DamageFor(float speed) const;
};

}  // namespace cs
