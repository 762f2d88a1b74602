#pragma once
// Copies one object's rotation onto this one every frame (a wheel arch following its wheel, a
// turret cover following the turret).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class Rotator : public Behaviour {
 public:
  Ref<Transform> target;

  void Update() override {
    if (Transform* t = target.get()) transform()->set_rotation(t->rotation());
  }
};

}  // namespace cs
