#pragma once
// An animation-state hook for a zombie's attack state: while the state plays, the zombie's
// attack hit boxes are shown, and they are hidden when it ends, so the hit boxes are live
// exactly while the attack animation runs.

#include "platform/anim/animator.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/object.h"
#include "world/zombie.h"

namespace cs {

class AnimationEvents : public StateMachineBehaviour {
 public:
  // The animated zombie, looked up once and kept.
  Ref<Zombie> zombie;

  void OnStateEnter(Animator* animator, const AnimatorStateInfo& info, int layerIndex) override;
  void OnStateExit(Animator* animator, const AnimatorStateInfo& info, int layerIndex) override;

 private:
  void ShowHitBoxes(Animator* animator, bool on);
};

}  // namespace cs
