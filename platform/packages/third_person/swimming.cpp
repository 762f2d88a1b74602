/*
 * Switches a character between walking and swimming by water depth, and drives its body while it
 * swims. The trigger callbacks remember the current WaterVolume, and FixedUpdate measures depth
 * against it. While `isSwimming` is set the ThirdPersonController leaves velocity alone, so the
 * two do not fight over the body.
 */
#include "platform/packages/third_person/swimming.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void Swimming::Awake() {
  controller_ = GetComponent<ThirdPersonController>();
  body_ = GetComponent<Rigidbody>();
}

void Swimming::OnDisable() {
  // Gives gravity back; otherwise the body would stay weightless with nothing driving it.
  if (isSwimming) StopSwimming();
}

void Swimming::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (auto* w = other->GetComponent<WaterVolume>()) water_ = w;
}

void Swimming::OnTriggerExit(Collider* other) {
  if (!other) return;
  // Only leaving the remembered volume counts. After moving from one volume into an overlapping
  // one, the exit from the first changes nothing.
  if (water_ && other->GetComponent<WaterVolume>() == water_.get()) {
    water_ = nullptr;
    if (isSwimming) StopSwimming();
  }
}

void Swimming::StartSwimming() {
  isSwimming = true;
  if (Rigidbody* rb = body_.get()) rb->set_useGravity(false);
  if (Animator* a = GetComponent<Animator>()) a->SetBool("IsSwimming", true);
}

void Swimming::StopSwimming() {
  isSwimming = false;
  if (Rigidbody* rb = body_.get()) rb->set_useGravity(true);
  if (Animator* a = GetComponent<Animator>()) a->SetBool("IsSwimming", false);
}

void Swimming::FixedUpdate() {
  Rigidbody* rb = body_.get();
  WaterVolume* w = water_.get();
  if (!w || !rb || rb->isKinematic()) {
    if (isSwimming && !w) StopSwimming();
    return;
  }
  float surface = w->surfaceHeight();
  // With the surface at 10, the body at 9.5 and feetOffset 1, the feet are at 8.5 and the depth is
  // 1.5, enough to pass the default swimDepth of 1.3.
  float depth = surface - (rb->position().y - feetOffset);
  if (!isSwimming && depth > swimDepth) StartSwimming();
  // Between 1.1 and 1.3 (defaults) the state stays as it was, so small waves of height do not
  // toggle it.
  if (isSwimming && depth < swimDepth - exitMargin) StopSwimming();
  if (!isSwimming) return;

  Vector3 dir = controller_ ? controller_->MoveDirection() : Vector3::zero();
  Vector3 horizontal = dir * swimSpeed;
  // Float with the feet `swimDepth` under the surface: a stiff spring on the height.
  float floatY = surface - swimDepth + feetOffset;
  // With the surface at 10, floatY is 9.7 by default; a body at 9.5 rises at 0.8 m/s. Errors
  // beyond 0.5 m are held to 2 m/s.
  float vertical = Mathf::Clamp((floatY - rb->position().y) * 4.0f, -2.0f, 2.0f);
  rb->set_velocity(Vector3(horizontal.x, vertical, horizontal.z));
  if (dir.sqrMagnitude() > 0.0025f) {
    Quaternion face = Quaternion::LookRotation(Vector3(dir.x, 0.0f, dir.z));
    float step = (controller_ ? controller_->rotationSpeed : 360.0f) * Time::fixedDeltaTime();
    rb->MoveRotation(Quaternion::RotateTowards(rb->rotation(), face, step));
  }
}

}  // namespace cs
