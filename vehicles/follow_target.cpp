/*
 * Eases an object toward an offset target by a clamped share of the remaining gap.
 */
#include "vehicles/follow_target.h"

#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace cs {

void FollowTarget::FixedUpdate() {
  Transform* t = target.get();
  if (!t) return;
  // Speed 5 with a 0.02 s step closes a tenth of the gap; the upper clamp prevents overshooting.
  float step = Mathf::Clamp(followSpeed * Time::fixedDeltaTime(), 0.0f, 1.0f);
  Vector3 p = transform()->position();
  transform()->set_position(p + (t->position() + offset - p) * step);
}

}  // namespace cs
