#pragma once
// Camera package: puts the Camera on its object where the live virtual camera is, looking the
// way it looks, with its lens, every frame; with no live virtual camera it leaves the camera as
// it is.
//
// Callbacks: LateUpdate, after whatever the virtual cameras follow has moved.

#include "platform/core/component.h"

namespace cs {

class CameraBrain : public Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace cs
