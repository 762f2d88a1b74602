/*
 * Keeps a set of limb points and, on each IK pass of the animator, turns it into weights and
 * goals. ActiveIK and DeActiveIK only change the stored state; the pose follows when OnAnimatorIK
 * next runs.
 */
#include "world/simple_ik.h"

#include <utility>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

namespace cs {

void SimpleIK::Awake() {
  if (!animator) animator = GetComponent<Animator>();
}

void SimpleIK::ActiveIK(IKPoints newPoints) {
  // Replaces all four points together, so a limb left empty here loses its earlier point.
  IkPoints = std::move(newPoints);
  ikActive = true;
}

void SimpleIK::DeActiveIK() {
  ikActive = false;
}

void SimpleIK::OnAnimatorIK(int) {
  Animator* a = animator.get();
  if (!a) return;
  struct Limb {
    AvatarIKGoal goal;
    const Ref<Transform>* point;
  };
  // Weights first, then the targets in the order left hand, right hand, right foot, left foot.
  const Limb weights[] = {{AvatarIKGoal::RightHand, &IkPoints.rightHand},
                          {AvatarIKGoal::LeftHand, &IkPoints.leftHand},
                          {AvatarIKGoal::RightFoot, &IkPoints.rightFoot},
                          {AvatarIKGoal::LeftFoot, &IkPoints.leftFoot}};
  // Zero weights hand the limbs back to the animation, whatever points are still stored.
  if (!ikActive) {
    for (const Limb& l : weights) {
      a->SetIKPositionWeight(l.goal, 0.0f);
      a->SetIKRotationWeight(l.goal, 0.0f);
    }
    return;
  }
  for (const Limb& l : weights)
    if (*l.point) {
      a->SetIKPositionWeight(l.goal, 1.0f);
      a->SetIKRotationWeight(l.goal, 1.0f);
    }
  const Limb targets[] = {{AvatarIKGoal::LeftHand, &IkPoints.leftHand},
                          {AvatarIKGoal::RightHand, &IkPoints.rightHand},
                          {AvatarIKGoal::RightFoot, &IkPoints.rightFoot},
                          {AvatarIKGoal::LeftFoot, &IkPoints.leftFoot}};
  for (const Limb& l : targets)
    if (Transform* t = l.point->get()) {
      // Read afresh on each pass, so a hand keeps up with a point that moves with its vehicle.
      a->SetIKPosition(l.goal, t->position());
      a->SetIKRotation(l.goal, t->rotation());
    }
}

}  // namespace cs
