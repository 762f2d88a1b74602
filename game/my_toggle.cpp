/*
 * Each operation writes toggleValue before raising the matching event, so a listener that reads
 * the state sees the new one.
 */
#include "game/my_toggle.h"

namespace cs {

void MyToggle::ToggleInteract() {
  toggleValue = !toggleValue;
  if (toggleValue) {
    onToggleTrue.Invoke();
  } else {
    onToggleFalse.Invoke();
  }
}

void MyToggle::ToggleOn() {
  toggleValue = true;
  onToggleTrue.Invoke();
}

void MyToggle::ToggleOn(const std::any&) {
  ToggleOn();
}

void MyToggle::ToggleOff() {
  toggleValue = false;
  onToggleFalse.Invoke();
}

}  // namespace cs
