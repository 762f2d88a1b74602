/*
 * Picks which enabled virtual camera is live and moves its view behind the followed target.
 * Cameras join the engine's VirtualCameraSystem in OnEnable and leave it in OnDisable, so its raw
 * pointers are held while they are enabled. UpdateView() keeps smoothing state between calls, so
 * it expects one call per frame.
 */
#include "platform/packages/virtual_camera/virtual_camera.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace cs {

void VirtualCameraSystem::Add(VirtualCamera* v) {
  // Removing first keeps a camera that is added again from being listed twice.
  Remove(v);
  v->enable_serial_ = ++serial_;
  cameras_.push_back(v);
}

void VirtualCameraSystem::Remove(VirtualCamera* v) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), v), cameras_.end());
}

VirtualCamera* VirtualCameraSystem::Live() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : cameras_)
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->enable_serial_ > best->enable_serial_))
      best = v;
  return best;
}

VirtualCamera* VirtualCamera::Live() {
  if (!Engine::HasCurrent()) return nullptr;
  auto* system = Engine::Current().FindSystem<VirtualCameraSystem>();
  return system ? system->Live() : nullptr;
}

void VirtualCamera::OnEnable() {
  if (Engine::HasCurrent()) Engine::Current().GetSystem<VirtualCameraSystem>().Add(this);
}

void VirtualCamera::OnDisable() {
  if (!Engine::HasCurrent()) return;
  if (auto* system = Engine::Current().FindSystem<VirtualCameraSystem>()) system->Remove(this);
}

void VirtualCamera::UpdateView(float dt) {
  Transform* t = follow.get();
  if (!t) return;
  float wanted = t->eulerAngles().y;
  // A changed target resets the heading and both velocities, so no leftover motion from the old
  // target swings the view.
  bool snap = followed_.get() != t;
  if (snap) {
    followed_ = t;
    heading_ = wanted;
    heading_velocity_ = 0.0f;
    velocity_ = {};
  } else if (dt > 0.0f) {
    heading_ = Mathf::SmoothDampAngle(heading_, wanted, heading_velocity_, headingSmoothTime,
                                      Mathf::Infinity, dt);
  }
  // Just the smoothed yaw turns the offset: at a heading of 180 degrees, (0, 4, -10) becomes (0,
  // 4, 10).
  Vector3 desired = t->position() + Quaternion::Euler(0.0f, heading_, 0.0f) * followOffset;
  Vector3 p = snap || dt <= 0.0f ? desired
                                 : Vector3::SmoothDamp(transform()->position(), desired, velocity_,
                                                       positionSmoothTime, dt);
  transform()->set_position(p);
  transform()->LookAt(t->position() + Vector3::up() * lookHeight);
}

}  // namespace cs
