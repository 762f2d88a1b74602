#pragma once
// The root of a UI tree. Elements below it lay themselves out with RectLayout in the canvas's
// reference resolution (1920 x 1080 by default); the front end scales that to the window the way
// a "scale with screen size" canvas scaler does, blending width and height by matchWidthOrHeight.
// Canvases are drawn in sortingOrder (higher on top).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace cs {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // The camera a ScreenSpaceCamera or WorldSpace canvas renders with (a camera component of the
  // graphics layer); empty for overlays.
  Ref<Component> worldCamera;
  float planeDistance = 100.0f;
  Vector2 referenceResolution{1920.0f, 1080.0f};
  // 0 scales with the width, 1 with the height, between blends logarithmically.
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit for a window of `screenSize` pixels.
  float ScaleFactor(Vector2 screenSize) const;
  // The canvas's own size in canvas units for that window (the window divided by the scale).
  Vector2 CanvasSize(Vector2 screenSize) const;

  // The nearest enabled Canvas on the object or above it, or null.
  static Canvas* Of(const Component* c);
};

}  // namespace cs
