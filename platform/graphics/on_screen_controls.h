#pragma once
// The phone's on-screen controls as UI elements: a thumb stick that writes a pair of touch axes
// and a button that holds a touch button. Put them on objects with a RectLayout under a Canvas
// (the HUD of each control mode); the windowed front end draws them and drives them with the
// mouse, and they show and hide with their canvas like any other element.
//
// A control that is switched off while held lets go (centred / released), so hiding the car's
// controls never leaves the car accelerating.

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector2.h"

namespace cs {

class OnScreenStick : public Behaviour {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  // The thumb's offset from the centre as a fraction of the stick's radius, x right and y up;
  // longer offsets are cut to length 1. Writes both axes.
  void Drag(Vector2 offset);
  // Centres the thumb and both axes.
  void Release();
  bool held() const { return held_; }
  Vector2 thumb() const { return thumb_; }

  void OnDisable() override;

 private:
  bool held_ = false;
  Vector2 thumb_;
};

class OnScreenButton : public Behaviour {
 public:
  std::string buttonName = "Jump";
  // What the front end writes on the button.
  std::string label;

  void SetPressed(bool down);
  bool pressed() const { return pressed_; }

  void OnDisable() override;

 private:
  bool pressed_ = false;
};

// The phone's usual layout under `parent` (a control set's canvas or panel): the move stick
// bottom-left ("Horizontal"/"Vertical"), the look stick bottom-right ("Horizontal1"/"Vertical1")
// and the Jump, Roll and Shoot buttons above it. Returns the group holding them ("TouchControls").
// Call it while the scene is being built.
GameObject* BuildPhoneControls(Transform* parent);

}  // namespace cs
