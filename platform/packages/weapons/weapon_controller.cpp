/*
 * Fires the listed launchers together or by a rotating index, passing over references that have
 * gone empty. Awake fills the list only when it was left empty.
 */
#include "platform/packages/weapons/weapon_controller.h"

#include "platform/core/game_object.h"
#include "platform/packages/weapons/launcher.h"

namespace cs {

void WeaponController::Awake() {
  if (!launchers.empty()) return;
  for (Launcher* l : gameObject()->GetComponentsInChildren<Launcher>(true))
    launchers.emplace_back(l);
}

int WeaponController::LaunchAll() {
  ++launchCount;
  int fired = 0;
  for (const Ref<Launcher>& l : launchers)
    if (Launcher* launcher = l.get(); launcher && launcher->Launch()) ++fired;
  return fired;
}

bool WeaponController::LaunchAlternating() {
  ++launchCount;
  if (launchers.empty()) return false;
  // The list is public and may have shrunk since the last call: with next_ at 3 and two launchers
  // left, the turn restarts at 0.
  if (next_ >= static_cast<int>(launchers.size())) next_ = 0;
  Launcher* launcher = launchers[static_cast<size_t>(next_)].get();
  next_ = (next_ + 1) % static_cast<int>(launchers.size());
  return launcher && launcher->Launch();
}

}  // namespace cs
