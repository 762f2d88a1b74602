#pragma once
// Third-person character package: punches and kicks. Attack() hits everything in a sphere in
// front of the character once the cool-down has passed: each object hit (counted once, with
// its parents) gets the "ApplyDamage" message with a CharacterDamage of type "Melee".

#include "platform/core/component.h"

namespace cs {

class MeleeManager : public Behaviour {
 public:
  float damage = 10.0f;
  float reach = 1.0f;
  float radius = 0.7f;
  float cooldown = 0.6f;
  int senderType = 0;

  // True when an attack was made (hit or not).
  bool Attack();
  int attacks() const { return attacks_; }

 private:
  double ready_at_ = 0.0;
  int attacks_ = 0;
};

}  // namespace cs
