/*
 * Works out a canvas's scale and size for a window and finds the canvas above a component.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace cs {

float Canvas::ScaleFactor(Vector2 screenSize) const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1.0f;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1.0f;
  // A zero or negative side falls back to the reference, giving that axis a ratio of 1 and a
  // finite logarithm.
  float sw = screenSize.x > 0 ? screenSize.x : rw;
  float sh = screenSize.y > 0 ? screenSize.y : rh;
  // Blend in log space so that a window twice as wide and half as high keeps scale 1 at 0.5.
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // With the 1920 x 1080 reference, a 3840 x 1080 window gives lw = 1 and lh = 0; at m = 0.5 the
  // scale is 2^0.5, about 1.41.
  float lw = std::log2(sw / rw);
  float lh = std::log2(sh / rh);
  return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::CanvasSize(Vector2 screenSize) const {
  if (renderMode == RenderMode::WorldSpace) return referenceResolution;
  float s = ScaleFactor(screenSize);
  return {screenSize.x / s, screenSize.y / s};
}

Canvas* Canvas::Of(const Component* c) {
  if (!c || !c->gameObject()) return nullptr;
  // A disabled canvas is passed over and the climb goes on to the parent.
  for (Transform* t = c->transform(); t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<Canvas>())
      if (canvas->enabled()) return canvas;
  return nullptr;
}

}  // namespace cs
