#pragma once
// The dash itself: while the character's "Dash" animation state plays, its body is carried
// forward (along the way the character faces) at `speed`. The character package steers the
// body in every physics step, so the dash writes the body's ground velocity on each animation
// pass rather than handing the move to root motion; the package's own acceleration then eases
// the character out when the state ends. A kinematic body (riding a vehicle) is left alone.
//
// AddDashAnimation gives an animator its "Dash" trigger and state.

#include "platform/anim/state_machine_behaviour.h"

namespace cs {

class Animator;

class DashMotion : public StateMachineBehaviour {
 public:
  float speed = 14.0f;

  void OnStateEnter(Animator* animator, const AnimatorStateInfo& info, int layer) override;
  void OnStateUpdate(Animator* animator, const AnimatorStateInfo& info, int layer) override;
};

// Gives `animator` a copy of its animations with the trigger "Dash" and a "Dash" state of
// `duration` seconds carrying a DashMotion at `speed`: it plays from `fromState` (from any
// state when the animations have no such state) and returns there when it has played once.
// The copy keeps other animators of the same animations as they were. Without animations the
// dash gets a controller of its own.
void AddDashAnimation(Animator& animator, float speed = 14.0f, float duration = 0.4f,
                      const char* fromState = "Locomotion");

}  // namespace cs
