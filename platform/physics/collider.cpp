/*
 * Ties a collider's life and settings to the physics backend: enabling registers it, disabling or
 * destroying it withdraws it, and each setter stores its value first and then reports the change.
 * Without a backend the setters only store.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace cs {

Collider::Collider() = default;

Collider::~Collider() {
  if (backend_) backend_->Unregister(this);
}

void Collider::OnEnable() {
  Engine::Current().GetSystem<PhysicsWorld>().backend().Register(this);
}

void Collider::OnDisable() {
  if (backend_) backend_->Unregister(this);
}

void Collider::set_isTrigger(bool on) {
  if (on == trigger_) return;
  trigger_ = on;
  // The flag is false for trigger and surface changes and true only from ShapeChanged, when the
  // shape itself differs.
  if (backend_) backend_->ColliderChanged(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!sim_) return nullptr;
  // Only these roles move with a body; in any other the collider counts as having none.
  switch (sim_->role) {
    case physics_internal::Role::Part:
    case physics_internal::Role::Follower:
    case physics_internal::Role::Wheel:
      return sim_->body;
    default:
      return nullptr;
  }
}

int Collider::layer() const {
  return gameObject() ? gameObject()->layer() : 0;
}

void Collider::set_friction(float f) {
  friction_ = std::isfinite(f) && f > 0.0f ? f : 0.0f;
  if (backend_) backend_->ColliderChanged(this, false);
}

void Collider::set_bounciness(float b) {
  // Clamped to 0..1, so 1.5 becomes 1; NaN and infinities become 0.
  bounciness_ = std::isfinite(b) ? (b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b)) : 0.0f;
  if (backend_) backend_->ColliderChanged(this, false);
}

bool Collider::GetBounds(Vector3& min, Vector3& max) const {
  return backend_ && backend_->Bounds(this, min, max);
}

void Collider::ShapeChanged() {
  if (backend_) backend_->ColliderChanged(this, true);
}

}  // namespace cs
