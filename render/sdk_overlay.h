#pragma once
// What the SDK stand-ins put on the phone's screen, drawn over the game: banner and MREC views
// where the ad SDKs placed them, the full-screen test ads (with their close button, and the
// countdown of a rewarded ad), the native dialogs and toasts of the device bridge, and the
// system's notification-permission dialog. Presses are queued as actions, like UI clicks.

#include <map>
#include <string>

#include "platform/math/vector2.h"
#include "render/ui_drawer.h"

namespace cs {
class Engine;
}

namespace cs::render {

class SdkOverlay {
 public:
  // Banners go under the game's own dialogs but over its canvases; call before DrawModal.
  void DrawViews(Vector2 screen);
  // Full-screen ads, dialogs, toasts.
  void DrawModal(Engine& engine, Vector2 screen, ActionQueue& actions);
  // Something modal is up: the game's UI and the world get no pointer input.
  bool capturesPointer() const;
  // A dialog with a text field is up.
  bool wantsText() const;

 private:
  std::map<int, std::string> prompt_text_;
};

}  // namespace cs::render
