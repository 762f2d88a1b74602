/*
 * Turns a camera to its offset angles each frame and then eases it towards a point beside its
 * target; without a target it still turns but stays in place.
 */
#include "vehicles/aero_plane_camera.h"

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace cs {

void AeroPlaneCamera::LateUpdate() {
  // The look input is held at zero: the offsets alone set the view.
  constexpr float kLookInput = 0.0f;
  rotationOffset.x += rotationSpeed * kLookInput;
  // The clamp works even with no look input: a pitch left at 0 becomes 10.
  rotationOffset.y = Mathf::Clamp(rotationOffset.y - rotationSpeed * kLookInput, 10.0f, 80.0f);
  transform()->set_rotation(Quaternion::Euler(rotationOffset.y, rotationOffset.x, 0.0f));

  Transform* t = target.get();
  if (!t) return;
  Vector3 desired = t->position() + t->rotation() * positionOffset;
  transform()->set_position(Vector3::SmoothDamp(transform()->position(), desired, currentVelocity,
                                                smoothTime, Mathf::Infinity, Time::deltaTime()));
}

}  // namespace cs
