/*
 * Eases two door hinges towards the angles the door animator's state asks for, at a fixed rate per
 * second.
 */
#include "content/police/police_car_doors.h"

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace cs {

void PoliceCarDoors::LateUpdate() {
  Animator* anim = animator.get();
  if (!anim) return;
  const AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo();
  const bool both = state.IsName("OpenBoth");
  const float step = swingSpeed * Time::deltaTime();
  // MoveTowards never passes its target, and the angles are kept between frames, so a state that
  // changes halfway turns a door back from where it is.
  left_angle_ =
      Mathf::MoveTowards(left_angle_, both || state.IsName("Open") ? openAngle : 0.0f, step);
  right_angle_ = Mathf::MoveTowards(right_angle_, both ? openAngle : 0.0f, step);
  // The driver's door swings out to the left, the passenger's to the right.
  if (Transform* l = left.get()) l->set_localRotation(Quaternion::Euler(0, -left_angle_, 0));
  if (Transform* r = right.get()) r->set_localRotation(Quaternion::Euler(0, right_angle_, 0));
}

}  // namespace cs
