#pragma once
// The orbit-and-follow camera of a ridden animal (and of the train). Only the target hand-over
// is here so far.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class AnimalCamera : public Behaviour {
 public:
  // The target; nothing happens until it is set.
  Ref<Transform> FollowNode;

  void SetTarget(Transform* target);
};

}  // namespace cs
