/*
 * Turns touch input into the camera's pose once per frame, in a fixed order: heading, vertical
 * angle, rotation, wanted distance, follow point, obstruction cast, position. The cast starts at
 * the follow point and runs along the rotation just set, and the position uses the distance the
 * cast leads to, so these steps cannot be swapped. TargetDistance is the wanted distance and
 * current_distance_ the one in use, so an obstruction alone leaves the player's zoom untouched.
 */
#include "animals/animal_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"

namespace cs {

namespace {

// Share of the remaining gap to close this frame. Sharpness 10 with dt 0.02 gives 1 - e^-0.2,
// about 0.18; two frames of 0.01 leave the same remainder as one of 0.02.
float Approach(float sharpness, float dt) {
  return Mathf::Clamp01(1.0f - std::exp(-sharpness * dt));
}

}  // namespace

void AnimalCamera::ValidateSettings() {
  // Reversed limits are swapped before the clamp that relies on them: 10 and 0 become the range 0
  // to 10.
  if (MinDistance > MaxDistance) std::swap(MinDistance, MaxDistance);
  DefaultDistance = Mathf::Clamp(DefaultDistance, MinDistance, MaxDistance);
  if (MinVerticalAngle > MaxVerticalAngle) std::swap(MinVerticalAngle, MaxVerticalAngle);
  DefaultVerticalAngle = Mathf::Clamp(DefaultVerticalAngle, MinVerticalAngle, MaxVerticalAngle);
}

void AnimalCamera::Awake() {
  ValidateSettings();
  CameraNode = transform();
  if (!Camera) Camera = GetComponent<cs::Camera>();
  TargetDistance = DefaultDistance;
  // Both distances start equal, so the camera does not glide in or out on its first frames.
  current_distance_ = DefaultDistance;
  target_vertical_angle_ = DefaultVerticalAngle;
  PlanarDirection = Vector3::forward();
}

void AnimalCamera::SetTarget(Transform* target) {
  FollowNode = target;
  // Cleared before the null check, so a null target also lets go of the previous target's
  // colliders.
  IgnoredColliders.clear();
  if (!target) return;
  PlanarDirection = target->forward();
  current_follow_position_ = target->position();
  for (Collider* c : target->gameObject()->GetComponentsInChildren<Collider>(true))
    IgnoredColliders.emplace_back(c);
}

void AnimalCamera::LateUpdate() {
  Vector3 orbit(TouchInput::GetAxisRaw("Horizontal1"), TouchInput::GetAxisRaw("Vertical1"), 0.0f);
  UpdateWithInput(Time::deltaTime(), scrollInput, orbit);
}

void AnimalCamera::UpdateWithInput(float deltaTime, float zoomInput, Vector3 rotationInput) {
  Transform* target = FollowNode.get();
  Transform* self = CameraNode.get();
  if (!target || !self) return;
  const Vector3 up = target->up();

  // Heading about the target's up axis.
  float x = InvertX ? -rotationInput.x : rotationInput.x;
  float y = InvertY ? -rotationInput.y : rotationInput.y;
  PlanarDirection = Quaternion::AngleAxis(x * RotationSpeed, up) * PlanarDirection;
  // The double cross product removes the part of the heading along up, so it stays perpendicular
  // even when the target tilts.
  PlanarDirection = Vector3::Cross(up, Vector3::Cross(PlanarDirection, up));
  Quaternion planarRotation = Quaternion::LookRotation(PlanarDirection, up);

  // Pushing the axis up lowers the angle: the camera looks more from below.
  target_vertical_angle_ =
      Mathf::Clamp(target_vertical_angle_ - y * RotationSpeed, MinVerticalAngle, MaxVerticalAngle);
  Quaternion verticalRotation = Quaternion::Euler(target_vertical_angle_, 0.0f, 0.0f);

  Quaternion targetRotation = Quaternion::Slerp(self->rotation(), planarRotation * verticalRotation,
                                                Approach(RotationSharpness, deltaTime));
  self->set_rotation(targetRotation);

  // Zooming while blocked starts from where the camera really is.
  float start = distance_is_obstructed_ && zoomInput != 0.0f ? current_distance_ : TargetDistance;
  // With a wanted distance of 8, a blocked camera at 3, zoom input 0.2 and speed 5, the new wanted
  // distance is 3 + 1 = 4, not 9.
  TargetDistance =
      Mathf::Clamp(start + zoomInput * DistanceMovementSpeed, MinDistance, MaxDistance);

  current_follow_position_ = Vector3::Lerp(current_follow_position_, target->position(),
                                           Approach(FollowingSharpness, deltaTime));

  // The nearest blocker behind the follow point that is not the target itself.
  obstruction_count_ = Physics::SphereCastNonAlloc(
      current_follow_position_, ObstructionCheckRadius, -self->forward(), obstructions_,
      TargetDistance, ObstructionLayers, QueryTriggerInteraction::Ignore);
  const RaycastHit* closest = nullptr;
  for (int i = 0; i < obstruction_count_; ++i) {
    const RaycastHit& hit = obstructions_[i];
    if (!(hit.distance > 0.0f)) continue;
    if (closest && hit.distance >= closest->distance) continue;
    // Ignored colliders never become the closest hit, so one near the follow point cannot hide
    // scenery behind it.
    bool ignored = std::any_of(IgnoredColliders.begin(), IgnoredColliders.end(),
                               [&](const Ref<Collider>& c) { return c.get() == hit.collider; });
    if (!ignored) closest = &hit;
  }
  if (closest) {
    distance_is_obstructed_ = true;
    current_distance_ = Mathf::Lerp(current_distance_, closest->distance,
                                    Approach(ObstructionSharpness, deltaTime));
  } else {
    distance_is_obstructed_ = false;
    current_distance_ = Mathf::Lerp(current_distance_, TargetDistance,
                                    Approach(DistanceMovementSharpness, deltaTime));
  }

  Vector3 position =
      current_follow_position_ - (targetRotation * Vector3::forward()) * current_distance_;
  // The framing offset is added last, so it shifts the camera without moving the point it orbits.
  position += self->right() * FollowPointFraming.x + self->up() * FollowPointFraming.y;
  self->set_position(position);
}

}  // namespace cs
