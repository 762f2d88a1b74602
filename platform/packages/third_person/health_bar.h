#pragma once
// Third-person character package: a HUD bar that shows a character's health. `fill` is a filled
// image whose amount follows currentHealth / maxHealth; it turns from `healthy` to `low` below a
// quarter.
//
// Callbacks: LateUpdate follows the health (after the frame's hits).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/color.h"

namespace cs {

class Image;
class ThirdPersonController;

class HealthBar : public Behaviour {
 public:
  Ref<ThirdPersonController> character;
  Ref<Image> fill;
  Color healthy{0.30f, 0.85f, 0.35f, 1.0f};
  Color low{0.95f, 0.25f, 0.20f, 1.0f};

  void LateUpdate() override;
};

}  // namespace cs
