#pragma once
// Third-person character package: the character's controller, which also holds its health.
// Only what the session controller uses (health reset, input lock) so far.

#include "platform/core/component.h"

namespace cs {

class ThirdPersonController : public Behaviour {
 public:
  float maxHealth = 100.0f;
  float currentHealth = 100.0f;
  bool inputLocked = false;

  void ResetHealth() { currentHealth = maxHealth; }
  // Locks (true) or unlocks (false) every input of the character.
  void LockAllInput(bool lock) { inputLocked = lock; }
};

}  // namespace cs
