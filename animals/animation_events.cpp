/*
 * Switches a zombie's hit boxes on when an animation state is entered and off when it is left,
 * through one shared helper.
 */
#include "animals/animation_events.h"

#include "platform/core/game_object.h"

namespace cs {

void AnimationEvents::OnStateEnter(Animator* animator, const AnimatorStateInfo&, int) {
  ShowHitBoxes(animator, true);
}

void AnimationEvents::OnStateExit(Animator* animator, const AnimatorStateInfo&, int) {
  ShowHitBoxes(animator, false);
}

void AnimationEvents::ShowHitBoxes(Animator* animator, bool on) {
  // The search repeats on later calls until a zombie is found.
  if (!zombie && animator) {
    zombie = animator->GetComponent<Zombie>();
    if (!zombie) zombie = animator->GetComponentInParent<Zombie>();
  }
  Zombie* z = zombie.get();
  if (!z) return;
  for (const Ref<GameObject>& box : z->hitBoxes)
    if (GameObject* go = box.get()) go->SetActive(on);
}

}  // namespace cs
