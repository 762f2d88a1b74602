/*
 * Chases a target and punches it once in reach. Update picks the state each frame and hands
 * movement to the ThirdPersonController as input, while FixedUpdate turns the body only in the
 * Attack state. OnHurt supplies a target when there is none, and TargetGone lets it go.
 */
#include "platform/packages/third_person/melee_ai.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/packages/third_person/character_damage.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

Vector3 Flat(Vector3 v) {
  return Vector3(v.x, 0.0f, v.z);
}

}  // namespace

void MeleeAI::Awake() {
  controller_ = GetComponent<ThirdPersonController>();
  body_ = GetComponent<Rigidbody>();
  animator_ = GetComponent<Animator>();
  if (ThirdPersonController* c = controller_.get()) {
    // The listener looks the AI up through a Ref on each hit, so it does nothing once that reads
    // null.
    Ref<MeleeAI> self = this;
    c->onReceiveDamage.AddListener([self](const CharacterDamage& d) {
      if (MeleeAI* ai = self.get()) ai->OnHurt(d);
    });
  }
}

void MeleeAI::OnHurt(const CharacterDamage& d) {
  // A target already held is kept, whoever hits next. Roots are compared below so that a hit from
  // its own parts is ignored.
  if (target) return;
  Transform* from = d.sender.get();
  if (from && from->root() != transform()->root()) target = from->root();
}

bool MeleeAI::TargetGone() const {
  Transform* t = target.get();
  if (!t || !t->gameObject()->activeInHierarchy()) return true;
  if (auto* c = t->gameObject()->GetComponent<ThirdPersonController>(); c && c->isDead) return true;
  return Flat(t->position() - transform()->position()).magnitude() > giveUpRange;
}

void MeleeAI::Update() {
  ThirdPersonController* c = controller_.get();
  if (state_ == State::Dead) return;
  if (c && c->isDead) {
    state_ = State::Dead;
    return;
  }
  if (TargetGone()) {
    target.reset();
    state_ = State::Idle;
    // The controller keeps the last input it was given, so it must be zeroed or the body would
    // walk on.
    if (c) c->SetMoveInput(Vector2(), false);
    return;
  }
  const Vector3 to = Flat(target->position() - transform()->position());
  const float distance = to.magnitude();
  // Leaving Attack takes 1.3 times the range that enters it. With attackRange 1.1, a target at 1.3
  // m is still punched if already in Attack (limit 1.43) but still chased otherwise, which stops
  // flicker at the edge.
  if (state_ == State::Attack ? distance > attackRange * 1.3f : distance > attackRange) {
    state_ = State::Chase;
  } else {
    state_ = State::Attack;
  }

  if (state_ == State::Chase) {
    Vector3 dir = distance > 1e-4f ? to / distance : Vector3::forward();
    const float slow = distance < stopDistance * 2.0f ? 0.6f : 1.0f;
    if (c) c->SetMoveInput(Vector2(dir.x, dir.z) * (chaseInput * slow), false);
    return;
  }
  if (c) c->SetMoveInput(Vector2(), false);
  const double now = Time::timeAsDouble();
  // The timer runs on through a chase, so stepping out of range and back does not bring a punch
  // sooner.
  if (now < next_punch_) return;
  next_punch_ = now + attackInterval;
  ++punches_;
  if (Animator* a = animator_.get()) a->SetTrigger("MeleeAttack");
}

void MeleeAI::FixedUpdate() {
  if (state_ != State::Attack) return;
  Transform* t = target.get();
  Rigidbody* rb = body_.get();
  if (!t || !rb || rb->isKinematic()) return;
  const Vector3 to = Flat(t->position() - transform()->position());
  // Almost on top of the target there is no direction to face.
  if (to.sqrMagnitude() < 1e-6f) return;
  const Quaternion face = Quaternion::LookRotation(to.normalized());
  rb->MoveRotation(
      Quaternion::RotateTowards(rb->rotation(), face, turnSpeed * Time::fixedDeltaTime()));
}

}  // namespace cs
