#include "platform/packages/third_person/third_person_camera.h"

#include <array>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace cs {

void ThirdPersonCamera::Start() {
  SnapBehindTarget();
}

void ThirdPersonCamera::OnEnable() {
  SnapBehindTarget();
}

void ThirdPersonCamera::SnapBehindTarget() {
  Transform* t = target.get();
  if (!t) return;
  yaw = t->eulerAngles().y;
  Vector3 pivot = t->position() + Vector3::up() * height;
  transform()->set_position(Desired(pivot));
  transform()->LookAt(pivot);
  velocity_ = {};
}

namespace {

// Whether a camera at `p` would be inside something that moves (a vehicle, a body) other than
// the target itself.
bool InsideABody(Vector3 p, const Transform* root) {
  std::array<Collider*, 8> found{};
  int n = Physics::OverlapSphereNonAlloc(p, 0.25f, found, Physics::DefaultRaycastLayers,
                                         QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i) {
    const Collider* c = found[static_cast<size_t>(i)];
    if (!c || !c->attachedRigidbody()) continue;
    if (root && c->transform()->IsChildOf(root)) continue;
    return true;
  }
  return false;
}

}  // namespace

Vector3 ThirdPersonCamera::Desired(Vector3 pivot) const {
  Transform* root = target ? target->root() : nullptr;
  Vector3 wanted;
  // Walls (static scenery) between the pivot and the camera pull it in; a vehicle or another
  // body where the camera would be lifts it over instead, so it never ends up inside one (the
  // character boarding a car has the car all around it).
  for (float lift = 0.0f; lift <= 60.0f; lift += 6.0f) {
    Quaternion orbit = Quaternion::Euler(Mathf::Min(85.0f, pitch + lift), yaw, 0.0f);
    Vector3 back = orbit * Vector3::back();
    wanted = pivot + back * distance;
    std::array<RaycastHit, 8> hits;
    int n =
        Physics::SphereCastNonAlloc(pivot, 0.2f, back, hits, distance,
                                    Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    float nearest = distance;
    for (int i = 0; i < n; ++i) {
      const RaycastHit& h = hits[static_cast<size_t>(i)];
      if (!h.collider || h.distance <= 0.0f || h.collider->attachedRigidbody()) continue;
      if (root && h.collider->transform()->IsChildOf(root)) continue;
      nearest = Mathf::Min(nearest, Mathf::Max(0.3f, h.distance - wallMargin));
    }
    wanted = pivot + back * nearest;
    if (!InsideABody(wanted, root)) break;
  }
  return wanted;
}

void ThirdPersonCamera::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  float dt = Time::deltaTime();
  yaw = Mathf::Repeat(yaw + TouchInput::GetAxis(yawAxis) * lookSpeed * dt, 360.0f);
  pitch = Mathf::Clamp(pitch - TouchInput::GetAxis(pitchAxis) * lookSpeed * dt, minPitch, maxPitch);
  Vector3 pivot = t->position() + Vector3::up() * height;
  Vector3 wanted = Desired(pivot);
  Vector3 p = dt > 0.0f ? Vector3::SmoothDamp(transform()->position(), wanted, velocity_,
                                              smoothTime, Mathf::Infinity, dt)
                        : wanted;
  transform()->set_position(p);
  transform()->LookAt(pivot);
}

}  // namespace cs
