#pragma once
// Draws every active canvas with Dear ImGui's draw lists, in sorting order, each element at its
// RectLayout rectangle scaled to the window: images as coloured rectangles (with their fill) or
// as the vector icons their sprite names (ui_icons.h), minimaps,
// text labels, buttons, toggles, sliders, input fields and the on-screen sticks and buttons.
// It also does the pointer work of the UI: which element is under the mouse, press-and-release
// clicks, stick drags, focus of input fields. What that means for the game is queued as actions
// for the front end to run between frames.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

struct ImFont;
struct ImDrawList;

namespace cs {
class Engine;
class InputField;
class OnScreenStick;
class OnScreenButton;
class Behaviour;
class GameObject;
class Image;
class MapView;
class Text;
}  // namespace cs

namespace cs::render {

// Something the player did on the UI, run by the front end between frames. `record` is the same
// as a scenario command ("click MenuCanvas/MainPanel/PlayBtn"), reported to a session recording
// when the action took effect; stick drags and pad buttons leave it empty, since they reach the
// game as input states, which the recording samples.
struct UiAction {
  template <typename F>
  UiAction(F f, std::string record = {}) : record(std::move(record)) {
    if constexpr (std::is_same_v<std::invoke_result_t<F>, bool>) {
      run = std::move(f);
    } else {
      run = [f = std::move(f)] {
        f();
        return true;
      };
    }
  }
  bool operator()() const { return run(); }

  std::function<bool()> run;
  std::string record;
};
using ActionQueue = std::vector<UiAction>;

// The object's path from its root ("MenuCanvas/MainPanel/PlayBtn"), and a word of a scenario
// line (quoted when it holds spaces or quotes).
std::string ObjectPath(const GameObject* go);
std::string ScriptWord(std::string_view word);

// One pointer: the mouse, or one finger on a touch screen (each finger its own `id`).
struct PointerState {
  int id = 0;
  Vector2 position;
  bool down = false;      // the left button is held
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

class UiDrawer {
 public:
  // Fonts of one face rasterised at several sizes, smallest first; text is drawn with the
  // smallest one at least as big as it needs, so large titles stay sharp. Empty: ImGui's default.
  void SetFonts(std::vector<ImFont*> fonts) { fonts_ = std::move(fonts); }
  void Draw(Engine& engine, Vector2 screen, const PointerState& pointer, ActionQueue& actions);
  // With several pointers at once (two thumbs: a stick and a button), each pressing, dragging
  // and holding its own control. The first one is the mouse or the first finger.
  void Draw(Engine& engine, Vector2 screen, std::span<const PointerState> pointers,
            ActionQueue& actions);

  // The pointer is over the UI: a control, or a picture or label that catches the pointer (the
  // game should not also take the press as a shot).
  bool pointerOverControl() const { return over_control_; }
  // The field taking typed text, or null.
  InputField* focusedField() const { return focused_.get(); }
  void ClearFocus(ActionQueue& actions);

 private:
  struct Hit {
    Rect rect;
    Ref<Behaviour> target;
    int kind;  // see ui_drawer.cpp
  };
  // What one pointer went down on and is dragging or holding.
  struct Track {
    Ref<Behaviour> pressed;
    Ref<OnScreenStick> dragging;
    Ref<OnScreenButton> holding;
  };
  // The pointer's work for this frame; returns the element it is over (a blocker too), or null.
  const Hit* Pointer(const PointerState& pointer, Track& track, ActionQueue& actions);
  void Walk(GameObject* go, Vector2 screen, float scale);
  void DrawImage(Image* img, const Rect& r);
  void DrawMap(MapView* map, const Rect& r);
  void DrawText(Text* t, const Rect& r, float scale, const std::string* overrideText = nullptr,
                float alphaScale = 1.0f);

  ImFont* FontFor(float size) const;
  std::vector<ImFont*> fonts_;
  ImDrawList* dl_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<Hit> hits_;
  std::vector<const void*> hidden_;  // graphics not to draw this frame (toggle marks, field labels)
  std::map<int, Track> tracks_;
  Ref<InputField> focused_;
  bool over_control_ = false;
};

}  // namespace cs::render
