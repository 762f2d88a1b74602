#pragma once
// Small builders for the scenes' UI: canvases, panels, labels, images and buttons, each with a
// RectLayout so the front end can draw it. Positions are canvas units of a 1920 x 1080 canvas,
// y up; anchors are fractions of the parent.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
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

// Keeps `shown` active exactly while `unless` is not: two sets of controls that take turns in
// one place (a car's pedals and a tank's turret stick). Sits on an object that stays active.
class ShownUnless : public Behaviour {
 public:
  Ref<GameObject> shown;
  Ref<GameObject> unless;
  void Watch(GameObject* show, GameObject* otherwise) {
    shown = show;
    unless = otherwise;
    LateUpdate();
  }
  void LateUpdate() override {
    GameObject* s = shown.get();
    GameObject* u = unless.get();
    if (s && u && s->activeSelf() == u->activeSelf()) s->SetActive(!u->activeSelf());
  }
};

// --- panels shown together with the medium-rectangle ad ---
// The ad takes the middle of the screen (300 x 250 dp: on a landscape phone about a third of
// the width and 60 % of the height, a little less of a tablet), and nothing a player must read
// or press may lie under it. Such a panel spreads over the whole screen, puts its title in the
// band above the ad and its controls in the columns left and right of it; the layout test of
// the scenes checks every supported screen shape.
enum class Column { Left, Right };
// Centre of a column from its side of the screen, and the widest control that stays clear of
// the ad on every supported screen, in canvas units.
inline constexpr float kColumnCentre = 290.0f;
inline constexpr float kColumnWidth = 400.0f;
// A full-screen panel for use with the ad.
GameObject* AdPanel(const std::string& name, Transform* parent, Color background, bool active);
// The title in the band above the ad.
Text* BandTitle(const std::string& name, Transform* panel, const std::string& text,
                int fontSize = 60);
// A control's place in a column, `y` canvas units above the screen's middle.
Vector2 ColumnAnchor(Column side);
Vector2 ColumnPosition(Column side, float y);
Button* ColumnButton(const std::string& name, Transform* panel, const std::string& label,
                     Column side, float y, std::function<void()> onClick, Color color = kButton,
                     Vector2 size = {360, 120});
Text* ColumnLabel(const std::string& name, Transform* panel, const std::string& text, Column side,
                  float y, int fontSize = 40, Vector2 size = {kColumnWidth, 90});

}  // namespace ui
}  // namespace cs
