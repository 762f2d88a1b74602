#pragma once
// Moving parts of an aircraft's or a boat's model that only show what the vehicle does: a
// propeller that spins with the aeroplane's throttle (idling slowly while its pilot is aboard),
// wheel models kept at their wheel colliders' poses, and spray whose size follows the boat's
// speed and flickers.
//
// Callbacks: LateUpdate, after the physics has placed the vehicle this frame.

#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class AeroPlane;
class BoatEngine;
class WheelCollider;

class CraftLook : public Behaviour {
 public:
  Ref<AeroPlane> plane;
  Ref<Transform> propeller;
  std::vector<std::pair<Ref<WheelCollider>, Ref<Transform>>> wheels;

  Ref<BoatEngine> boat;
  Ref<Transform> spray;

  void LateUpdate() override;

 private:
  float phase_ = 0.0f;
};

}  // namespace cs
