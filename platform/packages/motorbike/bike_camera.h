#pragma once
// Motorbike package: the camera that follows a bike.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class BikeCamera : public Behaviour {
 public:
  Ref<Transform> target;
};

}  // namespace cs
