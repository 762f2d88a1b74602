#include "world/zombie.h"

#include <any>
#include <string>

#include "ads/ads_manager.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"

namespace cs {

namespace {

// A dead zombie goes back to the pool this long after it died.
constexpr float kDeathTime = 3.0f;
// Within this distance of its target a zombie attacks; farther along its path it runs.
constexpr float kReach = 1.0f;
// Seconds a random turn takes.
constexpr float kTurnTime = 1.0f;
// The agent is pulled back to this share of the way to the body.
constexpr float kAgentPull = 0.9f;

}  // namespace

bool Zombie::KillEventQualifies(int n) {
  return (n >= 1 && n <= 4) || (n >= 5 && n <= 50 && n % 5 == 0);
}

void Zombie::Awake() {
  // Root motion moves the body; the agent plans the path and turns the body along it. Off from
  // the start, so a zombie placed by a spawn pass stands where it was put.
  FindParts();
  if (NavMeshAgent* a = agent.get()) a->set_updatePosition(false);
  RegisterHandler("ApplyDamage", [this](const std::any& arg) {
    float amount = 0.0f;
    if (ApplyDamageAmount(arg, amount)) ApplyDamage(amount);
  });
}

void Zombie::FindParts() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
  if (!animator) animator = GetComponentInChildren<Animator>(true);
}

void Zombie::Start() {
  FindParts();
  if (NavMeshAgent* a = agent.get()) a->set_updatePosition(false);
}

void Zombie::OnEnable() {
  health = 100.0f;
  isWanding = true;
  FindParts();
  if (Animator* anim = animator.get()) anim->SetBool("Chasing", false);
  // Death stopped the agent; a zombie back from the pool walks again.
  if (NavMeshAgent* a = agent.get()) a->set_isStopped(false);
}

void Zombie::Update() {
  NavMeshAgent* a = agent.get();
  Animator* anim = animator.get();
  Transform* self = transform();
  Transform* target = player.get();
  const float now = Time::time();

  if (isWanding) {
    if (target && Vector3::Distance(self->position(), target->position()) < playerDetectionRadius)
      isWanding = false;  // the chase starts next frame
    if (now > rotateTime) {
      const int heading = Random::Range(0, 360);
      Tweens::Rotate(self, Vector3(0.0f, static_cast<float>(heading), 0.0f), kTurnTime);
      rotateTime = now + rotateDelay;
    }
    if (anim) anim->SetBool("Walking", true);
  } else {
    if (anim) anim->SetBool("Walking", false);
    if (a && target) {
      Tweens::Kill(self);
      a->SetDestination(target->position());
    }
    if (anim && a) anim->SetBool("Chasing", a->remainingDistance() > kReach);
  }

  if (a) worldDeltaPosition = a->nextPosition() - self->position();

  if (now > attackTime && target &&
      Vector3::Distance(self->position(), target->position()) < kReach) {
    if (anim) anim->SetTrigger("Attack");
    attackTime = now + attackDelay;
  }

  if (a && worldDeltaPosition.magnitude() > a->radius())
    a->set_nextPosition(self->position() + worldDeltaPosition * kAgentPull);
}

void Zombie::OnAnimatorMove() {
  Animator* anim = animator.get();
  NavMeshAgent* a = agent.get();
  if (!anim) return;
  position = anim->rootPosition();
  if (a && a->isOnNavMesh()) position.y = a->nextPosition().y;
  transform()->set_position(position);
}

void Zombie::ApplyDamage(float damage) {
  if (health <= 0.0f) return;
  // A hit zombie chases.
  isWanding = false;
  if (Animator* anim = animator.get()) anim->SetTrigger("Hit");
  health -= damage;
  if (health > 0.0f) return;
  if (Animator* anim = animator.get()) anim->SetTrigger("Die");
  if (NavMeshAgent* a = agent.get()) a->set_isStopped(true);
  SaveData::zombieKilled += 1;
  if (KillEventQualifies(SaveData::zombieKilled))
    AdsManager::SendFirebaseEevents("Zombie_" + std::to_string(SaveData::zombieKilled) + "_Killed");
  StartSequence(DisableAfterDeath());
}

Sequence Zombie::DisableAfterDeath() {
  co_await WaitForSeconds{kDeathTime};
  gameObject()->SetActive(false);
}

void Zombie::OnTriggerEnter(Collider* other) {
  if (!other || !gameObject()->activeInHierarchy()) return;
  Rigidbody* body = other->attachedRigidbody();
  if (!body || body->gameObject()->layer() != kPlayerVehicleLayer) return;
  Transform* self = transform();
  if (zombieRagdoll) Instantiate(zombieRagdoll, self->position(), self->rotation());
  gameObject()->SetActive(false);
}

}  // namespace cs
