#pragma once
// Places the train's camera behind, above and to one side of whatever its AnimalCamera follows
// (FollowNode), so the train's length shows beside the view, looking a little ahead of it, and
// closes in smoothly on the game clock. The train camera is an AnimalCamera; while that camera
// only records its target, this rig does the following.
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
  float distance = 20.0f;
  float height = 9.0f;
  // To the right of the train (negative: to its left, away from the station's platform).
  float side = -11.0f;
  // Seconds to catch up with the target.
  float smoothTime = 0.25f;

  void LateUpdate() override;

 private:
  Vector3 velocity_;
  bool placed_ = false;
};

}  // namespace cs
