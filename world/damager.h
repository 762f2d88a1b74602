#pragma once
// Health of a destructible object, typically a vehicle. Damage shows smoke in three stages as
// health falls; at zero the object explodes once: the explosion effect appears, the run's and
// the police car counters go up (their first five values are reported to analytics), the object
// goes back to its pool or is destroyed, a player sitting in it is thrown out with 200 blast
// damage, and the police get 2 crimes.
//
//   currentHP   60..80   (35,60)   <35   >80 or exactly 35
//   stage shown    0        1        2          none
//
// Damage to the helicopter the player is flying is ignored. Damage also arrives as the
// "ApplyDamage" message (a float or a damage record).
//
// Callbacks: Awake finds the pool member and registers the message; OnEnable restores health.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "world/damage.h"

namespace cs {

class PoolMember;

class Damager : public Behaviour, public IDamageable {
 public:
  // Smoke stages 0, 1, 2.
  std::vector<Ref<GameObject>> damageParticles;
  // Explosion created on death; without it death creates no effect and reports nothing.
  TemplateRef Effect;
  // The whole vehicle: compared with the player's vehicle, destroyed on death (DestroyOnDead).
  Ref<GameObject> originalObject;
  float HP = 100.0f;
  // Found on creation; when present death hands the object back to its pool.
  Ref<PoolMember> objPool;
  bool DestroyOnDead = true;
  // Raised last on death.
  Event<> onDead;
  float currentHP = 100.0f;

  void Awake() override;
  void OnEnable() override;

  void ApplyDamage(float damage) override;
  bool Damaged() const override { return currentHP < HP; }
  // Full health, every stage hidden.
  void ResetHealth();

  bool isDead() const { return currentHP <= 0.0f; }
  // The stage a health value shows, or -1 for none.
  static int StageFor(float hp);

 private:
  void ShowStage(int stage);
  void Dead();
};

}  // namespace cs
