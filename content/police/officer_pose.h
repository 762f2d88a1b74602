#pragma once
// Poses an officer's parts from its animator each frame, after the animation pass: seated in
// the car (hips low, legs forward, hands on the dashboard), standing and running (legs and arms
// swing with "Velocity"), aiming (the gun arm straight at the target, the other supporting it;
// both arms for a rifle) with a kick on each shot. Once the animator is off (the officer died)
// it leaves the parts to the ragdoll.
//
// Callbacks: LateUpdate poses the parts.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class Animator;

class OfficerPose : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<Transform> hips;
  Ref<Transform> armLeft;
  Ref<Transform> armRight;
  Ref<Transform> legLeft;
  Ref<Transform> legRight;
  // Holds a rifle with both hands.
  bool twoHanded = false;
  // Height of the hips above the feet when standing and when seated.
  float standingHipHeight = 0.95f;
  float seatedHipHeight = 0.42f;

  void LateUpdate() override;

 private:
  float stride_ = 0.0f;
};

}  // namespace cs
