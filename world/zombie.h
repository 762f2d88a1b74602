#pragma once
// One zombie of zombie mode. It wanders, turning to a random heading every `rotateDelay`
// seconds, until its target comes within `playerDetectionRadius` (or something hurts it); then
// it chases the target over the navigation mesh. Within 1 unit it attacks, at most once every
// `attackDelay` seconds, in either state: the "Attack" animation state switches `hitBoxes` on
// while it plays (AnimationEvents), and what the hit boxes carry hurts the player.
//
// The body moves by the root motion of its animations; the navigation agent only plans the path
// (it still turns the body along it) and is kept within its radius of the body.
//
// Damage: "Hit", and the zombie chases; at 0 health "Die", the agent stops, the run's kill
// counter goes up (the events "Zombie_<n>_Killed" for n = 1..4 and every fifth up to 50), and 3 s
// later the zombie goes back to the pool. A player vehicle (layer 10) driving into it leaves its
// ragdoll in its place and sends it back to the pool at once, with no kill counted.
//
// Callbacks: Start finds the agent and animation controller; OnEnable (each activation from the
// pool) restores health and wandering and lets the agent move again; Update wanders, chases and
// attacks; OnAnimatorMove applies root motion; OnTriggerEnter notices the vehicle.

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh_agent.h"
#include "world/damage.h"

namespace cs {

class Collider;

class Zombie : public Behaviour, public IDamageable {
 public:
  // Replaces a zombie run over by a vehicle.
  TemplateRef zombieRagdoll;
  // The target, copied from the manager once when the pool was made.
  Ref<Transform> player;
  // Bools "Walking", "Chasing"; triggers "Attack", "Hit", "Die".
  Ref<Animator> animator;
  Ref<NavMeshAgent> agent;
  float attackDelay = 3.0f;
  float rotateDelay = 5.0f;
  float health = 100.0f;
  // Game time of the earliest next attack and of the next random turn.
  float attackTime = 0.0f;
  float rotateTime = 0.0f;
  Vector3 worldDeltaPosition;
  Vector3 position;
  // Switched on while the attack state plays.
  std::vector<Ref<GameObject>> hitBoxes;
  // Wandering (true) or chasing (false).
  bool isWanding = true;
  float playerDetectionRadius = 10.0f;

  // Layer of the vehicle the player drives.
  static constexpr int kPlayerVehicleLayer = 10;

  // IDamageable; also the "ApplyDamage" message.
  void ApplyDamage(float damage) override;
  // Whether the kill counter value `n` sends its event.
  static bool KillEventQualifies(int n);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnAnimatorMove() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  Sequence DisableAfterDeath();
  void FindParts();
};

}  // namespace cs
