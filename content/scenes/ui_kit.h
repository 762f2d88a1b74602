#pragma once
// Small builders for the scenes' UI: canvases, panels, labels, images and buttons, each with a
// RectLayout so the front end can draw it. Positions are canvas units of a 1920 x 1080 canvas,
// y up; anchors are fractions of the parent.

#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace cs {

class Button;
class Image;
class Text;

namespace ui {

inline constexpr Color kPanel{0.08f, 0.09f, 0.12f, 0.92f};
inline constexpr Color kButton{0.20f, 0.45f, 0.85f, 1.0f};
inline constexpr Color kAccent{0.95f, 0.65f, 0.10f, 1.0f};
inline constexpr Color kDanger{0.80f, 0.20f, 0.20f, 1.0f};

// A screen-space canvas filling the window.
GameObject* Canvas(const std::string& name, int sortingOrder, Transform* parent = nullptr);
// A full-size panel (stretched over its parent, inset by `inset`) with a background colour.
GameObject* Panel(const std::string& name, Transform* parent, Color background, bool active,
                  float inset = 0.0f);
// An empty group spread over its parent, for control sets and containers.
GameObject* Group(const std::string& name, Transform* parent, bool active);
Text* Label(const std::string& name, Transform* parent, const std::string& text, Vector2 anchor,
            Vector2 position, Vector2 size, int fontSize = 36);
Image* Picture(const std::string& name, Transform* parent, Color color, Vector2 anchor,
               Vector2 position, Vector2 size);
// A horizontal bar that fills from the left: returns the fill image (fill amount 0..1).
Image* FillBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
               Vector2 size);
Button* MakeButton(const std::string& name, Transform* parent, const std::string& label,
                   Vector2 anchor, Vector2 position, Vector2 size, std::function<void()> onClick,
                   Color color = kButton);

}  // namespace ui
}  // namespace cs
