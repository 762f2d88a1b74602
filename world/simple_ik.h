#pragma once
// Pins a humanoid character's hands and feet to given points through the animation system's
// inverse kinematics: the boarding layer points them at a vehicle's seat targets once the
// character is seated and lets go when it leaves.
//
// Callbacks: Awake finds the animator; OnAnimatorIK (the animator's IK pass) sets the goals.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class Animator;

// Where each limb goes; any may be left empty.
struct IKPoints {
  Ref<Transform> rightHand;
  Ref<Transform> leftHand;
  Ref<Transform> rightFoot;
  Ref<Transform> leftFoot;
};

class SimpleIK : public Behaviour {
 public:
  IKPoints IkPoints;
  Ref<Animator> animator;
  bool ikActive = false;

  // Takes the points and switches IK on.
  void ActiveIK(IKPoints newPoints);
  // Switches IK off; the points stay stored.
  void DeActiveIK();

  void Awake() override;
  void OnAnimatorIK(int layerIndex) override;
};

}  // namespace cs
