/*
 * Turns touch and key state into calls on the character once per frame. Movement goes to the
 * controller even when it is locked or dead; jump and attack follow only when it is neither. With
 * no controller the frame ends once the axes are read.
 */
#include "platform/packages/third_person/third_person_input.h"

#include "platform/math/vector2.h"
#include "platform/packages/third_person/melee_manager.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/third_person/third_person_controller.h"

namespace cs {

void ThirdPersonInput::Awake() {
  if (!controller) controller = GetComponent<ThirdPersonController>();
  if (!shooter) shooter = GetComponent<ShooterManager>();
  if (!melee) melee = GetComponent<MeleeManager>();
}

void ThirdPersonInput::OnDisable() {
  horizontal_ = vertical_ = 0.0f;
  // Update stops running once disabled, so a last zero input replaces the one sent before.
  if (ThirdPersonController* c = controller.get()) c->SetMoveInput({}, false);
}

void ThirdPersonInput::Update() {
  horizontal_ = TouchInput::GetAxis(horizontalAxis);
  vertical_ = TouchInput::GetAxis(verticalAxis);
  ThirdPersonController* c = controller.get();
  if (!c) return;
  bool sprint = Input::GetKey(sprintKey) || TouchInput::GetButton(sprintButton);
  c->SetMoveInput(Vector2(horizontal_, vertical_), sprint);
  if (c->inputLocked || c->isDead) return;
  if (TouchInput::GetButtonDown(jumpButton)) c->Jump();
  // Holding the button calls Shoot every frame, but a melee swing needs a fresh press.
  if (TouchInput::GetButton(attackButton)) {
    ShooterManager* gun = shooter.get();
    if (gun && gun->isActiveAndEnabled() && gun->hasWeapon) {
      gun->Shoot();
    } else if (TouchInput::GetButtonDown(attackButton)) {
      if (MeleeManager* m = melee.get(); m && m->isActiveAndEnabled()) m->Attack();
    }
  }
}

}  // namespace cs
