/*
 * Holds an object above a surface with a one-sided spring: a downward ray measures the gap, and
 * the push grows as the gap shrinks.
 */
#include "vehicles/boat_physics_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void BoatPhysicsController::Awake() {
  rb_ = GetComponent<Rigidbody>();
}

void BoatPhysicsController::Update() {
  // Cleared first, so each early return below reports no lift.
  last_lift_ = 0.0f;
  Rigidbody* rb = rb_.get();
  if (!rb) return;
  RaycastHit hit;
  if (!Physics::Raycast(transform()->position(), Vector3::down(), hit, raycastDistance,
                        surfaceLayer))
    return;
  // With the defaults, a surface 1.5 below gives 10 x 0.5 = 5, while one 2.5 below gives -5, which
  // is dropped so the spring never pulls down.
  float force = floatingForce * (floatingHeight - hit.distance);
  if (force <= 0.0f) return;
  rb->AddForce(Vector3::up() * force, ForceMode::Acceleration);
  last_lift_ = force;
}

}  // namespace cs
