/*
 * Keeps a camera behind and to one side of the node an AnimalCamera follows, easing it into place
 * after the frame's updates and aiming slightly above and ahead of the node.
 */
#include "content/vehicles/train_camera_rig.h"

#include "animals/animal_camera.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace cs {

void TrainCameraRig::LateUpdate() {
  AnimalCamera* cam = camera.get();
  Transform* target = cam ? cam->FollowNode.get() : nullptr;
  if (!target) {
    // Forgetting the placement makes the next target start with a jump to its spot and zero
    // velocity, not a long sweep.
    placed_ = false;
    return;
  }
  Vector3 ahead = target->forward();
  ahead.y = 0.0f;
  // A target pointing straight up or down has no level heading, so a fixed one is used.
  ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Vector3::forward();
  const Vector3 right = Vector3::Cross(Vector3::up(), ahead);
  const Vector3 focus = target->position() + Vector3::up() * 2.0f + ahead * 4.0f;
  const Vector3 want =
      target->position() - ahead * distance + right * side + Vector3::up() * height;
  Transform* t = transform();
  if (!placed_) {
    t->set_position(want);
    velocity_ = Vector3::zero();
    placed_ = true;
  } else {
    t->set_position(
        Vector3::SmoothDamp(t->position(), want, velocity_, smoothTime, 1e6f, Time::deltaTime()));
  }
  t->LookAt(focus);
}

}  // namespace cs
