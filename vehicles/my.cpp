/*
 * Integrates a speed from the input axes each frame and asks the physics body to move to the
 * resulting pose, carrying that pose over between physics steps.
 */
#include "vehicles/my.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void My::Awake() {
  rb_ = GetComponent<Rigidbody>();
}

void My::Update() {
  Rigidbody* rb = rb_.get();
  if (!rb) return;
  const float dt = Time::deltaTime();
  const float v = Input::GetAxis("Vertical");
  const float h = Input::GetAxis("Horizontal");
  if (v > 0.0f)
    current_speed_ += acceleration * dt;
  else if (v < 0.0f)
    current_speed_ -= acceleration * dt;
  else
    current_speed_ -= 0.5f * acceleration * dt;
  // Coasting subtracts even at rest, so the lower bound is what keeps an idle boat from creeping
  // backwards.
  current_speed_ = Mathf::Clamp(current_speed_, 0.0f, maxSpeed);

  // An unchanged fixed time means the body has not yet moved to the last requested pose, so this
  // frame builds on that request. At speed 20, two 0.01 s frames then add up to 0.4 instead of the
  // second replacing the first.
  const bool pending = asked_at_step_ == static_cast<double>(Time::fixedTime());
  Vector3 position = pending ? target_position_ : rb->position();
  Quaternion rotation = pending ? target_rotation_ : rb->rotation();
  target_position_ = position + (rotation * Vector3::forward()) * (current_speed_ * dt);
  rb->MovePosition(target_position_);
  target_rotation_ = rotation;
  if (h != 0.0f) {
    target_rotation_ = rotation * Quaternion::Euler(0.0f, h * turnSpeed * dt, 0.0f);
    rb->MoveRotation(target_rotation_);
  }
  asked_at_step_ = static_cast<double>(Time::fixedTime());
}

}  // namespace cs
