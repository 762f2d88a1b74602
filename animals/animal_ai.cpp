#include "animals/animal_ai.h"

#include <any>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"

namespace cs {

namespace {

// A dead animal is removed this long after it died.
constexpr float kRemoveAfterDeath = 4.0f;
// Closer than this to its destination the animal counts as standing.
constexpr float kArrived = 0.1f;

}  // namespace

void AnimalAI::Awake() {
  RegisterHandler("ApplyDamage", [this](const std::any& arg) {
    float amount = 0.0f;
    if (ApplyDamageAmount(arg, amount)) ApplyDamage(amount);
  });
}

void AnimalAI::Start() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
  if (!animator) animator = GetComponentInChildren<Animator>(true);
  if (!audioSource) audioSource = GetComponentInChildren<AudioSource>(true);
  currentHealth_ = maxHealth;
  // The first timed change comes on the first frame.
  timer_ = wanderTimer;
  Wander();
  StartSequence(CallOnce());
}

Sequence AnimalAI::CallOnce() {
  call_delay_ = Random::Range(10, 15);
  co_await WaitForSeconds{static_cast<float>(call_delay_)};
  if (AudioSource* source = audioSource.get()) source->Play();
}

void AnimalAI::Wander() {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  Vector3 point = transform()->position() + Random::insideUnitSphere() * wanderRadius;
  NavMeshHit hit;
  // Without a mesh point in reach the animal keeps the way it was going.
  if (NavMesh::SamplePosition(point, hit, wanderRadius, NavMesh::AllAreas))
    a->SetDestination(hit.position);
}

void AnimalAI::Update() {
  if (currentHealth_ <= 0.0f && !isDead_) Die();
  NavMeshAgent* a = agent.get();
  if (isRunning_ || !a || !a->enabled()) return;
  timer_ += Time::deltaTime();
  if (timer_ >= wanderTimer) {
    Wander();
    timer_ = 0.0f;
  }
  if (Animator* anim = animator.get())
    anim->SetFloat("Movement", a->remainingDistance() > kArrived ? 1.0f : 0.0f);
  a->set_speed(speed);
}

void AnimalAI::ApplyDamage(float damage) {
  currentHealth_ -= damage;
  if (currentHealth_ <= 0.0f && !isDead_) Die();
}

void AnimalAI::Die() {
  isDead_ = true;
  if (NavMeshAgent* a = agent.get()) a->set_enabled(false);
  if (Animator* anim = animator.get()) anim->SetTrigger("Die");
  Destroy(gameObject(), kRemoveAfterDeath);
}

}  // namespace cs
