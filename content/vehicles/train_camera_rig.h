#pragma once
// Places the train's camera behind and above whatever its AnimalCamera follows (FollowNode),
// looking a little ahead of it, closing in smoothly on the game clock. The train camera is an
// AnimalCamera; while that camera only records its target, this rig does the following.
//
// Callbacks: LateUpdate.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace cs {

class AnimalCamera;

class TrainCameraRig : public Behaviour {
 public:
  Ref<AnimalCamera> camera;
  float distance = 24.0f;
  float height = 9.0f;
  // Seconds to catch up with the target.
  float smoothTime = 0.25f;

  void LateUpdate() override;

 private:
  Vector3 velocity_;
  bool placed_ = false;
};

}  // namespace cs
