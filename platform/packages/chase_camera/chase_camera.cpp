/*
 * Smooths a heading first, then a position placed from that heading, so the camera swings round
 * behind the target; the velocities carried between frames belong to one target and are zeroed
 * when it changes.
 */
#include "platform/packages/chase_camera/chase_camera.h"

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace cs {

void ChaseCamera::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  float dt = Time::deltaTime();
  float wanted = t->eulerAngles().y;
  bool snap = followed_.get() != t;
  if (snap) {
    followed_ = t;
    heading_ = wanted;
    heading_velocity_ = 0.0f;
    velocity_ = {};
  } else if (dt > 0.0f) {
    // SmoothDampAngle works across the 360 wrap, so going from 350 to 10 turns 20 degrees, not 340
    // the other way.
    heading_ = Mathf::SmoothDampAngle(heading_, wanted, heading_velocity_, headingSmoothTime,
                                      Mathf::Infinity, dt);
  }
  Quaternion yaw = Quaternion::Euler(0.0f, heading_, 0.0f);
  Vector3 desired = t->position() + yaw * Vector3(0.0f, height, -distance);
  Vector3 p = snap || dt <= 0.0f ? desired
                                 : Vector3::SmoothDamp(transform()->position(), desired, velocity_,
                                                       positionSmoothTime, dt);
  transform()->set_position(p);
  transform()->LookAt(t->position() + Vector3::up() * lookHeight);
}

}  // namespace cs
