#pragma once
// Moves its object toward a target point (the target's position plus a world-space offset that
// does not turn with the target), closing followSpeed x step of the remaining distance each
// physics step, so with a long enough step it snaps onto the point.
//
// Callbacks: FixedUpdate.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class FollowTarget : public Behaviour {
 public:
  Ref<Transform> target;
  Vector3 offset;
  float followSpeed = 5.0f;

  void FixedUpdate() override;
};

}  // namespace cs
