/*
 * Animates a creature from how far it really moved since the last frame, not from a requested
 * speed. Start records the rest pose, and each LateUpdate sets limbs and body relative to it, so
 * errors do not build up. Limbs must be filled in before Start, because rest_ is matched to them
 * by index.
 */
#include "content/animals/animal_gait.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace cs {

void AnimalGait::Start() {
  if (!animator) animator = GetComponentInChildren<Animator>(true);
  last_position_ = transform()->position();
  if (Transform* m = model.get()) {
    model_rest_position_ = m->localPosition();
    model_rest_rotation_ = m->localRotation();
  }
  rest_.clear();
  // A missing pivot still adds an entry, which keeps the indices aligned.
  for (const Limb& l : limbs) rest_.push_back(l.pivot ? l.pivot->localRotation() : Quaternion());
  started_ = true;
}

void AnimalGait::LateUpdate() {
  if (!started_) return;
  const float dt = Time::deltaTime();
  Transform* self = transform();
  Vector3 now = self->position();
  Vector3 moved = now - last_position_;
  last_position_ = now;
  // The position is already stored, so movement during a paused frame is not counted as a burst
  // later.
  if (dt <= 0.0f) return;

  Vector3 flat(moved.x, 0.0f, moved.z);
  // Teleports (a spawn, a pool hand-out) are not strides.
  float measured = flat.magnitude() / dt;
  if (measured > 40.0f) measured = 0.0f;
  // Smoothing that does not depend on frame rate: with dt = 0.1 the speed closes 63% of the gap.
  speed_ = Mathf::Lerp(speed_, measured, 1.0f - std::exp(-10.0f * dt));
  const bool airborne = std::fabs(moved.y / dt) > 2.0f;

  Animator* anim = animator.get();
  const bool dead = anim && anim->GetCurrentAnimatorStateInfo().IsName("Die");
  // A full fall takes 1 / 1.5, about 0.67 seconds.
  fall_ = Mathf::MoveTowards(fall_, dead ? 1.0f : 0.0f, dt * 1.5f);

  const float amount = Mathf::Clamp01(speed_ / fullSwingSpeed);
  cycle_ = Mathf::Repeat(cycle_ + speed_ * dt / std::max(strideLength, 0.1f), 1.0f);
  for (size_t i = 0; i < limbs.size(); ++i) {
    Transform* pivot = limbs[i].pivot.get();
    if (!pivot) continue;
    float angle;
    if (dead) {
      angle = 0.0f;
    } else if (airborne) {
      angle = -35.0f * limbs[i].swing;
    } else {
      angle = std::sin((cycle_ + limbs[i].phase) * 2.0f * Mathf::PI) * maxSwing * amount *
              limbs[i].swing;
    }
    pivot->set_localRotation(rest_[i] * Quaternion::Euler(angle, 0.0f, 0.0f));
  }

  if (Transform* m = model.get()) {
    float lift = std::fabs(std::sin(cycle_ * 2.0f * Mathf::PI)) * bob * amount * (dead ? 0 : 1);
    m->set_localPosition(model_rest_position_ + Vector3(0.0f, lift, 0.0f));
    m->set_localRotation(model_rest_rotation_ *
                         Quaternion::Euler(0.0f, 0.0f, fallAngle * Mathf::SmoothStep(0, 1, fall_)));
  }
}

}  // namespace cs
