#include "platform/ui/rect_layout.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace cs {

RectLayout* RectLayout::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  return this;
}

RectLayout* RectLayout::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  sizeDelta = {-2 * inset, -2 * inset};
  return this;
}

Rect RectLayout::LocalRect(const Rect& p) const {
  float ax0 = p.x + p.width * anchorMin.x;
  float ay0 = p.y + p.height * anchorMin.y;
  float ax1 = p.x + p.width * anchorMax.x;
  float ay1 = p.y + p.height * anchorMax.y;
  float w = (ax1 - ax0) + sizeDelta.x;
  float h = (ay1 - ay0) + sizeDelta.y;
  // The anchor reference point is where the pivot sits inside the anchor box.
  float refx = ax0 + (ax1 - ax0) * pivot.x;
  float refy = ay0 + (ay1 - ay0) * pivot.y;
  float px = refx + anchoredPosition.x;
  float py = refy + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectLayout::CanvasRect(Vector2 screenSize) const {
  // Walk up to the canvas, then lay out downwards. UI trees are shallow; a fixed stack keeps
  // this free of allocation when the front end calls it for every element each frame.
  constexpr int kMaxDepth = 32;
  const RectLayout* chain[kMaxDepth];
  int n = 0;
  Canvas* canvas = nullptr;
  for (Transform* t = transform(); t && n < kMaxDepth; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (auto* c = go->GetComponent<Canvas>()) {
      canvas = c;
      break;
    }
    if (auto* r = go->GetComponent<RectLayout>()) chain[n++] = r;
  }
  Vector2 size = canvas ? canvas->CanvasSize(screenSize) : screenSize;
  Rect r{0, 0, size.x, size.y};
  for (int i = n - 1; i >= 0; --i) r = chain[i]->LocalRect(r);
  return r;
}

Rect RectLayout::ScreenRect(Vector2 screenSize) const {
  Canvas* canvas = Canvas::Of(this);
  float s = canvas ? canvas->ScaleFactor(screenSize) : 1.0f;
  Rect r = CanvasRect(screenSize);
  // y up from the bottom -> y down from the top.
  return {r.x * s, screenSize.y - (r.y + r.height) * s, r.width * s, r.height * s};
}

bool RectLayout::ContainsScreenPoint(Vector2 p, Vector2 screenSize) const {
  return ScreenRect(screenSize).Contains(p);
}

}  // namespace cs
