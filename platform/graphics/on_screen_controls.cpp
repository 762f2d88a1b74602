/*
 * Turns drags and presses on phone controls into TouchInput axes and buttons, and builds a set of
 * two sticks and three buttons. Disabling a control releases it, so its input does not stay held
 * after it is gone.
 */
#include "platform/graphics/on_screen_controls.h"

#include "platform/input/input.h"
#include "platform/ui/rect_layout.h"

namespace cs {

void OnScreenStick::Drag(Vector2 offset) {
  float m = offset.magnitude();
  // Keeps the direction and limits the length to 1: (3, 4) has length 5 and becomes (0.6, 0.8).
  if (m > 1.0f) offset = offset / m;
  held_ = true;
  thumb_ = offset;
  TouchInput::SetAxis(horizontalAxis, offset.x);
  TouchInput::SetAxis(verticalAxis, offset.y);
}

void OnScreenStick::Release() {
  // A stick that is not held leaves the axes alone, so disabling it does not zero a value set
  // elsewhere.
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
  // Repeats are dropped, so TouchInput hears just the changes.
  if (down == pressed_) return;
  pressed_ = down;
  TouchInput::SetButton(buttonName, down);
}

void OnScreenButton::OnDisable() {
  SetPressed(false);
}

GameObject* BuildPhoneControls(Transform* parent) {
  auto* group = GameObject::Create("TouchControls", parent);
  group->AddComponent<RectLayout>()->Stretch();
  auto place = [&](const char* name, Vector2 anchor, Vector2 pos, float size) {
    auto* go = GameObject::Create(name, group->transform());
    // Positions are the controls' centres, from the corner they are anchored to.
    go->AddComponent<RectLayout>()->Place(anchor, pos, {size, size})->pivot = {0.5f, 0.5f};
    return go;
  };
  auto* move = place("MoveStick", {0, 0}, {260, 260}, 340)->AddComponent<OnScreenStick>();
  move->horizontalAxis = "Horizontal";
  move->verticalAxis = "Vertical";
  // Anchored to the right edge, so a negative x moves the control inward.
  auto* look = place("LookStick", {1, 0}, {-260, 260}, 300)->AddComponent<OnScreenStick>();
  look->horizontalAxis = "Horizontal1";
  look->verticalAxis = "Vertical1";
  struct Pad {
    const char* object;
    const char* button;
    Vector2 pos;
  };
  const Pad pads[] = {{"JumpButton", "Jump", {-250, 560}},
                      {"RollButton", "Roll", {-520, 500}},
                      {"ShootButton", "Shoot", {-560, 250}}};
  for (const Pad& p : pads) {
    auto* b = place(p.object, {1, 0}, p.pos, 150)->AddComponent<OnScreenButton>();
    b->buttonName = p.button;
  }
  return group;
}

}  // namespace cs
