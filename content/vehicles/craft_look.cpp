/*
 * Turns throttle, wheel poses and boat speed into model movement once a frame, writing only to
 * transforms. Each block is skipped when its references are null, so one component serves both
 * planes and boats.
 */
#include "content/vehicles/craft_look.h"

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/packages/water/boat_engine.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/aero_plane.h"

namespace cs {

void CraftLook::LateUpdate() {
  const float dt = Time::deltaTime();
  phase_ += dt;
  if (AeroPlane* p = plane.get()) {
    if (Transform* prop = propeller.get()) {
      float speed = p->activeControl ? 600.0f + 2400.0f * p->Throttle() : 1800.0f * p->Throttle();
      prop->Rotate(Vector3::forward(), speed * dt, false);
    }
  }
  for (auto& [wheel, model] : wheels) {
    WheelCollider* w = wheel.get();
    Transform* m = model.get();
    if (!w || !m) continue;
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    m->SetPositionAndRotation(pos, rot);
  }
  if (BoatEngine* e = boat.get()) {
    if (Transform* s = spray.get()) {
      float size = Mathf::Clamp01(e->VelocityMag() / 15.0f);
      float flicker = 1.0f + 0.15f * Mathf::Sin(phase_ * 23.0f);
      // At speed 7.5, size is 0.5 and k is 0.625, give or take 15 percent flicker; the length,
      // 1.25, does not flicker.
      float k = (0.25f + 0.75f * size) * flicker;
      s->set_localScale(Vector3(k, k, 0.5f + 1.5f * size));
    }
  }
}

}  // namespace cs
