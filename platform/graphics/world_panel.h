#pragma once
// A flat face in the world made of coloured rectangles and lines of text: the picture on a
// billboard, a sign, a screen. The face lies in its object's local XY plane, `size` metres wide
// and tall around `center`, and is read from the local -Z side (the viewer looks along the
// object's forward), with X to the viewer's right and Y up. Its back is not drawn: put a shape
// behind it.
//
// Layout is in face units: (0, 0) is the top-left corner, (1, 1) the bottom-right. A text's
// `height` is the height of its letters as a share of the face's height; a line that does not
// fit its box is drawn smaller until it does. Elements are drawn in order, rectangles first.
// `emissive` faces are lit from inside (they ignore the sun, as a lit billboard does at dusk).
//
// The windowed front end turns the face into a texture and redraws that only when `revision()`
// changes: call Clear / Add... and it is picked up on the next frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace cs {

class VisibilitySystem;

enum class PanelAlign { Left, Center, Right };

struct PanelRect {
  Rect area;
  Color color;
};

struct PanelText {
  Rect area;
  std::string text;
  Color color = Color::white();
  float height = 0.2f;
  PanelAlign align = PanelAlign::Center;
};

class WorldPanel : public Behaviour {
 public:
  Vector2 size{4.0f, 2.0f};
  Vector3 center;
  Color background = Color::white();
  bool emissive = true;
  // Pixels of the face's texture along its width (its height follows the face's shape).
  int textureWidth = 512;

  ~WorldPanel() override;
  void OnEnable() override;
  void OnDisable() override;

  void Clear();
  void AddRect(Rect area, Color color);
  void AddText(Rect area, std::string text, Color color, float height,
               PanelAlign align = PanelAlign::Center);

  const std::vector<PanelRect>& rects() const { return rects_; }
  const std::vector<PanelText>& texts() const { return texts_; }
  // Changes with every edit of the face.
  uint64_t revision() const { return revision_; }
  // Every text on the face, joined by " | " (what a test or the log reads off the board).
  std::string Describe() const;
  // A world-space corner of the face: (0, 0) top-left ... (1, 1) bottom-right.
  Vector3 WorldPoint(Vector2 uv) const;

 private:
  friend class VisibilitySystem;
  VisibilitySystem* system_ = nullptr;
  std::vector<PanelRect> rects_;
  std::vector<PanelText> texts_;
  uint64_t revision_ = 1;
};

}  // namespace cs
