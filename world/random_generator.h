#pragma once
// An animation-state hook that picks a random variation: whenever its state (or the state
// machine) is entered it writes a random whole number from `min` (inclusive) to `max`
// (exclusive) into the integer parameter `parameterName`, so the graph can branch on it.

#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/random.h"

namespace cs {

class RandomGenerator : public StateMachineBehaviour {
 public:
  std::string parameterName;
  int min = 0;
  int max = 0;

  void OnStateEnter(Animator* animator, const AnimatorStateInfo&, int) override { Pick(animator); }
  void OnStateMachineEnter(Animator* animator, int) override { Pick(animator); }

 private:
  void Pick(Animator* animator) {
    if (animator) animator->SetInteger(parameterName, Random::Range(min, max));
  }
};

}  // namespace cs
