/*
 * Works out an officer's limb angles in code from the animator's current state, with no recorded
 * keyframes. Each frame takes one of three branches, seated, aiming or moving; the first two
 * return early, so the moving branch also catches a state with another name. Angles are set
 * outright, not added to the last ones, and stride_ is what carries over between frames.
 */
#include "content/police/officer_pose.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace cs {

namespace {

void Pose(const Ref<Transform>& part, float pitch, float yaw = 0.0f, float roll = 0.0f) {
  if (Transform* t = part.get()) t->set_localRotation(Quaternion::Euler(pitch, yaw, roll));
}

}  // namespace

void OfficerPose::LateUpdate() {
  Animator* anim = animator.get();
  if (!anim || !anim->enabled()) return;
  const AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo();
  Transform* h = hips.get();

  if (state.IsName("Seated")) {
    if (h) h->set_localPosition(Vector3(0, seatedHipHeight, 0));
    Pose(legLeft, -82.0f, -4.0f);
    Pose(legRight, -82.0f, 4.0f);
    Pose(armLeft, -55.0f, 10.0f);
    Pose(armRight, -55.0f, -10.0f);
    return;
  }
  if (h) h->set_localPosition(Vector3(0, standingHipHeight, 0));

  if (state.IsName("Aim") || state.IsName("Shoot")) {
    // A short kick up at the start of each shot.
    const float kick =
        state.IsName("Shoot") ? 14.0f * (1.0f - Mathf::Clamp01(state.normalizedTime)) : 0.0f;
    Pose(legLeft, 6.0f, 0.0f, -4.0f);
    Pose(legRight, -10.0f, 0.0f, 4.0f);
    if (twoHanded) {
      Pose(armRight, -72.0f + kick, -12.0f);
      Pose(armLeft, -88.0f + kick, 32.0f);
    } else {
      Pose(armRight, -90.0f + kick, -6.0f);
      Pose(armLeft, -78.0f + kick, 28.0f);
    }
    return;
  }

  // Standing or running: the swing grows with the speed and its pace with the stride.
  const float speed = anim->GetFloat("Velocity");
  // Full swing is reached at speed 4. Standing still gives amount 0, so the legs hang straight
  // whatever phase stride_ has.
  const float amount = Mathf::Clamp01(speed / 4.0f);
  // The phase is in radians: at speed 4 it gains 10.4 a second, about 1.7 full cycles.
  stride_ += Time::deltaTime() * (4.0f + speed * 1.6f);
  const float swing = std::sin(stride_) * 38.0f * amount;
  Pose(legLeft, swing);
  Pose(legRight, -swing);
  if (twoHanded) {
    // A rifle is carried across the chest.
    Pose(armRight, -40.0f - swing * 0.2f, -20.0f);
    Pose(armLeft, -60.0f + swing * 0.2f, 35.0f);
  } else {
    Pose(armLeft, -swing * 0.8f, 0.0f, -4.0f);
    Pose(armRight, swing * 0.8f - 10.0f * amount, 0.0f, 4.0f);
  }
}

}  // namespace cs
