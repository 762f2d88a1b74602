#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle (the parent's
// RectLayout, or the canvas itself) as a mainstream engine's rect transform does:
//   anchorMin / anchorMax  corners of the anchor box, as fractions of the parent rectangle;
//   pivot                  the point of the element that anchoredPosition places (fractions);
//   anchoredPosition       offset of the pivot from the anchor reference point, canvas units;
//   sizeDelta              size beyond the anchor box (the full size when the anchors meet).
// Canvas units are those of the canvas's reference resolution, with y pointing UP and the
// origin at the parent's bottom-left corner.
//
// ScreenRect converts to window pixels with the origin at the TOP-left and y pointing down,
// which is what the front end draws with.

#include "platform/core/component.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace cs {

class Canvas;

class RectLayout : public Behaviour {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};

  // Convenience for content: anchors and pivot at the same fraction, then position and size.
  RectLayout* Place(Vector2 anchor, Vector2 position, Vector2 size);
  // Anchors spread over the whole parent, inset by `inset` canvas units on each side.
  RectLayout* Stretch(float inset = 0.0f);

  // This element's rectangle inside `parentRect` (both in canvas units, y up).
  Rect LocalRect(const Rect& parentRect) const;
  // The rectangle in canvas units, y up, origin at the canvas's bottom-left, for a window of
  // `screenSize` pixels (the canvas size depends on the window's aspect).
  Rect CanvasRect(Vector2 screenSize) const;
  // The rectangle in window pixels, origin top-left, y down. An element with no canvas above it
  // is laid out against the whole window at scale 1.
  Rect ScreenRect(Vector2 screenSize) const;
  // True when a window pixel (origin top-left) falls inside ScreenRect.
  bool ContainsScreenPoint(Vector2 screenPoint, Vector2 screenSize) const;
};

}  // namespace cs
