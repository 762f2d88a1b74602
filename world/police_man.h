#pragma once
// A police officer of a police car's crew. Seated (`Active` off) the officer rides in the car
// with its navigation agent and its own collider off. Once out (ActivateAgent) it pursues the
// police system's target on foot: it runs after it over the navigation mesh while farther than
// `distanceToFollow`, and nearer it stands, turns to the target, aims and, after aiming without
// a break for longer than `timeToShoot`, shoots: a damage record from the police to the player
// on foot, or damage to the vehicle the player is in. Running resets the aim, so an officer who
// keeps running never shoots. A fresh interval is drawn after each shot:
//
//   gunType   animation set        interval (s)
//   Pistol    pistolAnimationSet   0.5 .. 4
//   Rifle     rifleAnimationSet    0.3 .. 1
//
// Shots and melee hits land through ApplyDamage (also the "ApplyDamage" message). At no health
// the officer dies: a pistol officer drops the session's pistol pickup, the body goes limp (the
// ragdoll), the police get 3 crimes, and the object goes 5 s later. Running over an officer with
// a stolen police car faster than 10 (km/h) under the player's control kills it too. An officer
// more than 150 units from the target is removed at once.
//
// The officer's own object carries its solid capsule (what shots hit while it is alive), a
// kinematic body the agent moves, the agent and the animator. The ragdoll is every other body
// and collider below it: kinematic and switched off while alive, physical once dead.
//
// Bookkeeping for the wanted level: on creation the officer joins the registered police system
// (`activePoliceMan` and `listOfPoliceMan`); it leaves the count when destroyed, so a dead
// officer counts until it is removed.
//
// Callbacks: Awake sets the officer up; Update pursues, aims and shoots (while on foot and
// alive); OnTriggerEnter applies the run-over rule; OnDestroy leaves the count.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "world/damage.h"

namespace cs {

class Animator;
class AnimatorController;
class AudioSource;
class Collider;
class NavMeshAgent;
class PoliceSystem;
class Rigidbody;

enum class PoliceGunType { Pistol = 0, Rifle = 1 };

class PoliceMan : public Behaviour, public IDamageable {
 public:
  static constexpr float kRemoveDistance = 150.0f;
  // A stolen police car kills an officer only faster than this (km/h).
  static constexpr float kRunOverSpeed = 10.0f;

  PoliceGunType gunType = PoliceGunType::Pistol;
  // The visible weapons; only the one matching `gunType` is shown.
  Ref<GameObject> pistolHolder;
  Ref<GameObject> rifleHolder;
  std::shared_ptr<AnimatorController> pistolAnimationSet;
  std::shared_ptr<AnimatorController> rifleAnimationSet;
  // Stop-and-aim distance, drawn on creation as a whole number from 4 to 11.
  float distanceToFollow = 0.0f;
  float health = 100.0f;
  // Damage of one shot.
  float damageValue = 10.0f;
  // Seconds spent aiming since the last shot.
  float timer = 0.0f;
  // The system registered when the officer was created; may be empty.
  Ref<PoliceSystem> policeSystem;
  Ref<NavMeshAgent> agent;
  // The muzzle flash of the weapon in hand ("Muzzle" below its holder); shown briefly per shot.
  Ref<GameObject> muzzle;
  // Parameters: float "Velocity", bool "Aim", triggers "Shoot" and "Exit".
  Ref<Animator> animator;
  // The shot sound.
  Ref<AudioSource> audioSource;
  // Bounds of the shot interval; set on creation by the gun type.
  float minTimeToShoot = 0.5f;
  float maxTimeToShoot = 3.0f;
  bool isdead = false;
  // The current shot interval.
  float timeToShoot = 0.0f;
  // Distance to the pursued target, updated each frame on foot.
  float distanceFromTarget = 0.0f;
  // The ragdoll's bodies and colliders (everything below the officer's own object).
  std::vector<Ref<Rigidbody>> rbs;
  std::vector<Ref<Collider>> colliders;
  // On foot and pursuing; false while seated in a car.
  bool Active = false;

  // Out of the car: agent and own collider on, pursuing.
  void ActivateAgent();
  void ApplyDamage(float damage) override;
  void Die();
  // Physical limbs and their colliders (on), or kinematic and off (off).
  void SetRagdoll(bool on);
  int shotsFired() const { return shots_fired_; }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnDestroy() override;

 private:
  void Shoot(Transform* target);
  float DrawShotInterval() const;
  Collider* OwnCollider() const;

  int shots_fired_ = 0;
  bool counted_ = false;
};

}  // namespace cs
