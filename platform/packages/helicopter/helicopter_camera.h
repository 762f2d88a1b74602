#pragma once
// Helicopter package: the camera that follows a helicopter.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class HelicopterCamera : public Behaviour {
 public:
  Ref<Transform> target;
};

}  // namespace cs
