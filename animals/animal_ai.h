#pragma once
// A wild animal roaming the navigation mesh. Every `wanderTimer` seconds it picks a random
// reachable point within `wanderRadius` of itself and walks there (the first pick comes on its
// first frame); the animation float "Movement" is 1 while it still has more than 0.1 units to
// go. It makes its call (its audio source's clip) once, a whole number of 10 to 14 seconds of
// game time after it starts. Weapons hurt it; the first time its health reaches 0 it dies:
// trigger "Die", the agent stops, and the animal is removed 4 s later.
//
// Callbacks: Start takes the agent, animation controller and audio source and sends the animal
// off; Update wanders (and dies when health was set to 0 or below).

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "platform/nav/nav_mesh_agent.h"
#include "world/damage.h"

namespace cs {

class AnimalAI : public Behaviour, public IDamageable {
 public:
  // Agent speed (units/s), applied every frame.
  float speed = 2.0f;
  float wanderRadius = 10.0f;
  // Seconds between destination changes.
  float wanderTimer = 5.0f;
  float maxHealth = 100.0f;
  Ref<NavMeshAgent> agent;
  Ref<Animator> animator;
  Ref<AudioSource> audioSource;

  // IDamageable; also the "ApplyDamage" message.
  void ApplyDamage(float damage) override;

  float currentHealth() const { return currentHealth_; }
  void set_currentHealth(float h) { currentHealth_ = h; }
  bool isDead() const { return isDead_; }
  float timer() const { return timer_; }
  // Seconds after start at which the call plays (drawn once at start).
  int callDelay() const { return call_delay_; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Sequence CallOnce();
  void Wander();
  void Die();

  float timer_ = 0.0f;
  float currentHealth_ = 100.0f;
  // While set, wandering is suspended; nothing sets it yet.
  bool isRunning_ = false;
  bool isDead_ = false;
  int call_delay_ = 0;
};

}  // namespace cs
