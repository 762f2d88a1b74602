#pragma once
// A clickable button. The front end (a pointer or touch release over it) and scenario scripts
// ("click Canvas/HUD/EnterBtn") call Click(); the scene wires onClick to operations.
// A click does nothing while the button is not interactable or not active and enabled.
// The button's picture is the Image on the same object (image()).

#include <cstdint>
#include <string_view>

#include "platform/core/event.h"
#include "platform/ui/image.h"

namespace cs {

class Button : public Behaviour {
 public:
  Event<> onClick;

  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  // Whether a click would be taken now.
  bool IsInteractable() const;

  // Raises onClick when interactable and active; returns whether it did.
  bool Click();

  // The Image on the same object, if any.
  Image* image() const;

  // Clicks the Button of the active object at `path` ("Canvas/HUD/EnterBtn"). False, with a
  // warning in the log, when there is no such object or button; false when it refused the click.
  static bool ClickPath(std::string_view path);

  // What happened, for tests: taken clicks, refused clicks, the frame of the last taken click.
  int clickCount() const { return click_count_; }
  int refusedClickCount() const { return refused_count_; }
  uint64_t lastClickFrame() const { return last_click_frame_; }

 private:
  bool interactable_ = true;
  int click_count_ = 0;
  int refused_count_ = 0;
  uint64_t last_click_frame_ = 0;
};

}  // namespace cs
