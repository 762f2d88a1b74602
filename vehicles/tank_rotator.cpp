/*
 * Turns the turret from touch input and makes the tracks follow one driving wheel. WheelTurn
 * reduces that wheel's rotation to a single angle, which Update uses for both the copied wheels
 * and the texture scroll, keeping them in step.
 */
#include "vehicles/tank_rotator.h"

#include <cmath>

#include "platform/graphics/material.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"

namespace cs {

float TankRotator::WheelTurn(const Transform& wheel) {
  // A turn about X by a carries the forward axis to (0, -sin a, cos a).
  Vector3 f = wheel.localRotation() * Vector3::forward();
  // A wheel turned by 270 degrees has its forward axis at (0, 1, 0), so atan2 gives -90 and the
  // next line brings it back to 270.
  float degrees = std::atan2(-f.y, f.z) * Mathf::Rad2Deg;
  return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void TankRotator::Update() {
  horizontalValue = TouchInput::GetAxis("Horizontal1");
  if (Transform* turret = rotator.get()) turret->Rotate(Vector3(0.0f, horizontalValue, 0.0f));

  Transform* source = wheelModelSource.get();
  // The turret has already turned by now, so it works without a source wheel.
  if (!source) return;
  const float turn = WheelTurn(*source);
  const Quaternion spin = Quaternion::Euler(turn, 0.0f, 0.0f);
  for (const Ref<Transform>& wheel : wheelModels)
    if (Transform* w = wheel.get()) w->set_localRotation(spin);
  if (ShapeRenderer* body = bodyRenderer.get())
    if (Material* material = body->sharedMaterial.get())
      material->SetTextureOffset(Material::kMainTexture, Vector2(0.0f, turn * 0.01f));
}

}  // namespace cs
