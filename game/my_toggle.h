#pragma once
// A general two-state switch: a scene control flips or sets the state, and one of two scene
// events is raised, one per state. Setting a state it already has raises its event again.

#include <any>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace cs {

class MyToggle : public Behaviour {
 public:
  bool toggleValue = false;
  Event<> onToggleTrue;
  Event<> onToggleFalse;

  void ToggleInteract();
  void ToggleOn();
  // For a pointer-event binding; the event itself is not used.
  void ToggleOn(const std::any& pointerEvent);
  void ToggleOff();
};

}  // namespace cs
