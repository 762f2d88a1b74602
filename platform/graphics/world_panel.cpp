/*
 * Stores a face's rectangles and texts, raising the revision with each edit so a reader can tell
 * when to redraw. Enabling registers the panel with the visibility system; disabling or destroying
 * it takes it out.
 */
#include "platform/graphics/world_panel.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/graphics/visibility_system.h"

namespace cs {

WorldPanel::~WorldPanel() {
  if (system_) system_->Remove(this);
}

void WorldPanel::OnEnable() {
  Engine::Current().GetSystem<VisibilitySystem>().Add(this);
}

void WorldPanel::OnDisable() {
  if (system_) system_->Remove(this);
}

void WorldPanel::Clear() {
  rects_.clear();
  texts_.clear();
  ++revision_;
}

void WorldPanel::AddRect(Rect area, Color color) {
  rects_.push_back({area, color});
  ++revision_;
}

void WorldPanel::AddText(Rect area, std::string text, Color color, float height, PanelAlign align) {
  texts_.push_back({area, std::move(text), color, height, align});
  ++revision_;
}

std::string WorldPanel::Describe() const {
  std::string out;
  for (const PanelText& t : texts_) {
    if (!out.empty()) out += " | ";
    out += t.text;
  }
  return out;
}

Vector3 WorldPanel::WorldPoint(Vector2 uv) const {
  // V runs down while local Y runs up, hence the flipped sign: on a 4 by 2 face, (0, 0) lands at
  // (-2, 1) from the centre.
  Vector3 local = center + Vector3((uv.x - 0.5f) * size.x, (0.5f - uv.y) * size.y, 0.0f);
  return transform()->TransformPoint(local);
}

}  // namespace cs
