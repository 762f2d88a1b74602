#pragma once
// Third-person character package: the character's input. Each frame it reads the touch layer's
// movement axes and buttons and hands them to the controller: the axes move, "Jump" jumps, a
// held sprint (the left Shift key or a "Sprint" button) sprints, and "Shoot" fires the shooter
// or, without a usable gun, swings the melee attack. Disabling it stops the character.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace cs {

class MeleeManager;
class ShooterManager;
class ThirdPersonController;

class ThirdPersonInput : public Behaviour {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string jumpButton = "Jump";
  std::string attackButton = "Shoot";
  std::string sprintButton = "Sprint";
  KeyCode sprintKey = KeyCode::LeftShift;

  Ref<ThirdPersonController> controller;
  Ref<ShooterManager> shooter;
  Ref<MeleeManager> melee;

  // The movement axes read this frame (0 while disabled).
  float horizontal() const { return horizontal_; }
  float vertical() const { return vertical_; }

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  float horizontal_ = 0.0f;
  float vertical_ = 0.0f;
};

}  // namespace cs
