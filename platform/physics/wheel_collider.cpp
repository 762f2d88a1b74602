/*
 * Answers from the state the last fixed step left in the wheel: its ground contact, and the pose
 * to draw it in.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/game_object.h"

namespace cs {

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& rot) const {
  Transform* t = transform();
  // Until the first step the length is -1 and the rest length stands in, by default 0.3 * 0.5 =
  // 0.15.
  float length = suspension_length_ >= 0.0f ? suspension_length_
                                            : suspension_distance_ * spring_.targetPosition;
  pos = t->TransformPoint(center_) - t->up() * length;
  rot = t->rotation() * Quaternion::AngleAxis(steer_angle_, Vector3::up()) *
        Quaternion::AngleAxis(spin_degrees_, Vector3::right());
}

}  // namespace cs
