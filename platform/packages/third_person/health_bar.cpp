/*
 * Copies the character's health into the fill image each frame; a maximum of zero or less shows an
 * empty bar in the low colour.
 */
#include "platform/packages/third_person/health_bar.h"

#include "platform/math/mathf.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/ui/image.h"

namespace cs {

void HealthBar::LateUpdate() {
  ThirdPersonController* c = character.get();
  Image* bar = fill.get();
  if (!c || !bar) return;
  const float share = c->maxHealth > 0.0f ? Mathf::Clamp01(c->currentHealth / c->maxHealth) : 0.0f;
  bar->set_fillAmount(share);
  bar->set_color(share < 0.25f ? low : healthy);
}

}  // namespace cs
