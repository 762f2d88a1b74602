#include "platform/graphics/on_screen_controls.h"

#include "platform/input/input.h"

namespace cs {

void OnScreenStick::Drag(Vector2 offset) {
  float m = offset.magnitude();
  if (m > 1.0f) offset = offset / m;
  held_ = true;
  thumb_ = offset;
  TouchInput::SetAxis(horizontalAxis, offset.x);
  TouchInput::SetAxis(verticalAxis, offset.y);
}

void OnScreenStick::Release() {
  if (!held_) return;
  held_ = false;
  thumb_ = {};
  TouchInput::SetAxis(horizontalAxis, 0.0f);
  TouchInput::SetAxis(verticalAxis, 0.0f);
}

void OnScreenStick::OnDisable() {
  Release();
}

void OnScreenButton::SetPressed(bool down) {
  if (down == pressed_) return;
  pressed_ = down;
  TouchInput::SetButton(buttonName, down);
}

void OnScreenButton::OnDisable() {
  SetPressed(false);
}

}  // namespace cs
