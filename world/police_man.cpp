/*
 * Carries one officer from seated passenger to limp body. Awake collects the parts, fits them to
 * the gun and leaves the officer idle unless Active is set. After ActivateAgent, Update chooses
 * each frame between running and aiming, and a long enough aim leads to Shoot. Fatal damage and
 * the run-over trigger both end in Die, which swaps the animated body for the ragdoll. The isdead
 * flag stops Update and further damage, while counted_ pairs the count added in Awake with the one
 * taken off in OnDestroy.
 */
#include "world/police_man.h"

#include <any>

#include "game/game_session.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"
#include "platform/math/quaternion.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/player_vehicle.h"
#include "world/damager.h"
#include "world/police_car.h"
#include "world/police_system.h"

namespace cs {

namespace {

// Shorter than the shortest shot interval, 0.3 s, so one flash is normally over before the next
// begins.
constexpr float kMuzzleFlashTime = 0.06f;
// A dead officer's body stays this long.
constexpr float kBodyStays = 5.0f;
constexpr int kCrimesForAnOfficer = 3;

Sequence FlashMuzzle(Ref<GameObject> flash) {
  if (GameObject* f = flash.get()) f->SetActive(true);
  co_await WaitForSeconds{kMuzzleFlashTime};
  // The officer may be destroyed during the wait, so the reference is resolved again instead of
  // keeping the first pointer.
  if (GameObject* f = flash.get()) f->SetActive(false);
}

}  // namespace

Collider* PoliceMan::OwnCollider() const {
  return GetComponent<Collider>();
}

float PoliceMan::DrawShotInterval() const {
  return Random::Range(minTimeToShoot, maxTimeToShoot);
}

void PoliceMan::Awake() {
  policeSystem = PoliceSystem::Instance;
  agent = GetComponent<NavMeshAgent>();
  if (!animator) animator = GetComponentInChildren<Animator>(true);
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  rbs.clear();
  colliders.clear();
  // The search also returns components on the officer's own object; they are left out so that
  // SetRagdoll does not touch the capsule or the body the agent moves.
  for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>(true))
    if (rb->gameObject() != gameObject()) rbs.emplace_back(rb);
  for (Collider* c : GetComponentsInChildren<Collider>(true))
    if (c->gameObject() != gameObject()) colliders.emplace_back(c);

  SetRagdoll(false);
  if (Collider* own = OwnCollider()) own->set_enabled(Active);
  if (NavMeshAgent* a = agent.get()) a->set_enabled(Active);

  const bool pistol = gunType == PoliceGunType::Pistol;
  if (GameObject* p = pistolHolder.get()) p->SetActive(pistol);
  if (GameObject* r = rifleHolder.get()) r->SetActive(!pistol);
  if (Animator* anim = animator.get()) {
    const auto& set = pistol ? pistolAnimationSet : rifleAnimationSet;
    if (set) anim->set_runtimeAnimatorController(set);
  }
  minTimeToShoot = pistol ? 0.5f : 0.3f;
  maxTimeToShoot = pistol ? 4.0f : 1.0f;
  GameObject* holder = pistol ? pistolHolder.get() : rifleHolder.get();
  if (holder)
    if (Transform* flash = holder->transform()->Find("Muzzle")) {
      muzzle = flash->gameObject();
      flash->gameObject()->SetActive(false);
    }
  // Needs the bounds set above; drawn earlier, it would use the field defaults.
  timeToShoot = DrawShotInterval();

  if (PoliceSystem* system = policeSystem.get()) {
    ++system->activePoliceMan;
    system->listOfPoliceMan.emplace_back(gameObject());
    counted_ = true;
  }
  distanceToFollow = static_cast<float>(Random::Range(4, 12));

  // The handler holds a reference, so a message arriving after the officer is gone finds null and
  // does nothing.
  Ref<PoliceMan> self = this;
  RegisterHandler("ApplyDamage", [self](const std::any& arg) {
    float amount = 0.0f;
    if (PoliceMan* p = self.get(); p && ApplyDamageAmount(arg, amount)) p->ApplyDamage(amount);
  });
}

void PoliceMan::OnDestroy() {
  // If Awake found no system, nothing was added, so nothing is taken off.
  if (!counted_) return;
  counted_ = false;
  if (PoliceSystem* system = policeSystem.get()) --system->activePoliceMan;
}

void PoliceMan::SetRagdoll(bool on) {
  for (const Ref<Rigidbody>& r : rbs)
    if (Rigidbody* rb = r.get()) rb->set_isKinematic(!on);
  for (const Ref<Collider>& c : colliders)
    if (Collider* col = c.get()) col->set_enabled(on);
}

void PoliceMan::ActivateAgent() {
  if (NavMeshAgent* a = agent.get()) a->set_enabled(true);
  if (Collider* own = OwnCollider()) own->set_enabled(true);
  Active = true;
}

void PoliceMan::Update() {
  if (isdead || !Active) return;
  PoliceSystem* system = policeSystem.get();
  Transform* target = system ? system->target.get() : nullptr;
  if (!target) return;
  Transform* self = transform();
  const Vector3 position = self->position();
  const Vector3 goal = target->position();
  distanceFromTarget = Vector3::Distance(position, goal);
  // Left far behind: gone at the end of the frame; the rest of this frame still runs.
  if (distanceFromTarget > kRemoveDistance) Destroy(gameObject());

  // A running frame clears this below, so only unbroken standing time adds up. With an interval of
  // 2 s, 1.5 s of aiming followed by one running frame starts again from 0.
  timer += Time::deltaTime();
  NavMeshAgent* a = agent.get();
  Animator* anim = animator.get();
  if (distanceFromTarget > distanceToFollow) {
    if (a) {
      a->set_enabled(true);
      a->SetDestination(goal);
    }
    if (anim) anim->SetFloat("Velocity", a ? a->velocity().magnitude() : 0.0f);
  } else {
    if (a) a->set_enabled(false);
    if (anim) anim->SetFloat("Velocity", 0.0f);
  }
  // Without an agent the officer never counts as running, so it aims and shoots whatever the
  // distance.
  const bool running = a && a->enabled();
  if (anim) anim->SetBool("Aim", !running);

  Vector3 flat = goal - position;
  // Dropping the height difference keeps the officer upright. A target within about 0.32 units
  // horizontally (0.1 squared) gives too short a direction, so the heading stays.
  flat.y = 0.0f;
  if (flat.sqrMagnitude() > 0.1f) {
    const float turnRate = a ? a->angularSpeed() : 120.0f;
    self->set_rotation(Quaternion::Slerp(self->rotation(), Quaternion::LookRotation(flat),
                                         turnRate * Time::deltaTime()));
  }

  if (running) {
    timer = 0.0f;
    return;
  }
  if (timer <= timeToShoot) return;
  Shoot(target);
}

void PoliceMan::Shoot(Transform* target) {
  timeToShoot = DrawShotInterval();
  ++shots_fired_;
  if (muzzle) StartSequence(FlashMuzzle(muzzle));
  // The player on foot is tried first, then a Damager on or below the target, inactive ones
  // included. With neither, the shot still flashes, sounds and restarts the interval but hurts
  // nothing.
  if (auto* character = target->GetComponent<ThirdPersonController>()) {
    CharacterDamage shot = MakeDamageRecord(damageValue, DamageSenderType::Police);
    shot.sender = transform();
    shot.hitPosition = target->position();
    shot.damageType = "Bullet";
    character->TakeDamage(shot);
  } else if (auto* damager = target->gameObject()->GetComponentInChildren<Damager>(true)) {
    damager->ApplyDamage(damageValue);
  }
  if (AudioSource* s = audioSource.get()) s->Play();
  if (Animator* anim = animator.get()) anim->SetTrigger("Shoot");
  timer = 0.0f;
}

void PoliceMan::ApplyDamage(float damage) {
  if (isdead) return;
  health -= damage;
  if (health <= 0.0f) Die();
}

void PoliceMan::Die() {
  if (isdead) return;
  // Set first, so a repeated call cannot drop a second pickup or add the crimes twice.
  isdead = true;
  if (NavMeshAgent* a = agent.get()) a->set_enabled(false);
  // An enabled animator would keep posing the limbs against the ragdoll's physics.
  if (Animator* anim = animator.get()) anim->set_enabled(false);
  if (gunType == PoliceGunType::Pistol)
    if (GameSession* game = GameSession::Current())
      if (TemplateRef pickup = game->PistolPickup())
        Instantiate(pickup, transform()->position(), transform()->rotation());
  SetRagdoll(true);
  if (Collider* own = OwnCollider()) own->set_enabled(false);
  // From zero, one officer gives 3 crimes and one star; four killed in quick succession give 12
  // and two stars.
  if (PoliceSystem* system = policeSystem.get()) system->AddCrime(kCrimesForAnOfficer);
  Destroy(gameObject(), kBodyStays);
}

void PoliceMan::OnTriggerEnter(Collider* other) {
  Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  if (!body || !body->CompareTag(kPlayerVehicleTag) ||
      body->gameObject()->layer() != kPlayerVehicleLayer)
    return;
  Log::Info("Enter police trigger");
  auto* car = body->GetComponent<CarController>();
  auto* unit = body->GetComponent<PoliceCar>();
  // The disabled component shows that the crew has left, and the two control flags that the player
  // is driving. At exactly 10 the officer survives.
  if (car && unit && !unit->enabled() && car->speed > kRunOverSpeed && car->canControl &&
      !car->externalController)
    Die();
}

}  // namespace cs
