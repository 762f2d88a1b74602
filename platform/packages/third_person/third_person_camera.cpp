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

Vector3 ThirdPersonCamera::Desired(Vector3 pivot) const {
  Quaternion orbit = Quaternion::Euler(pitch, yaw, 0.0f);
  Vector3 back = orbit * Vector3::back();
  Vector3 wanted = pivot + back * distance;

  // Walls between the pivot and the camera pull it in (the target's own colliders do not).
  std::array<RaycastHit, 8> hits;
  int n =
      Physics::SphereCastNonAlloc(pivot, 0.2f, back, hits, distance, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore);
  Transform* root = target ? target->root() : nullptr;
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    if (!h.collider || h.distance <= 0.0f) continue;
    if (root && h.collider->transform()->IsChildOf(root)) continue;
    float d = Mathf::Max(0.3f, h.distance - wallMargin);
    if (d < distance) wanted = pivot + back * d;
    break;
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
