#pragma once
// The engine service that runs every enabled Animator once a frame at the animation step.
// Animators register themselves while active and enabled.

#include <vector>

#include "platform/core/engine.h"

namespace cs {

class Animator;
class Behaviour;

class AnimationSystem : public EngineSystem {
 public:
  void OnAnimation() override;

  void Register(Animator* a);
  void Unregister(Animator* a);
  int animatorCount() const;

  // Whether a behaviour's class overrides OnAnimatorMove (and so takes over root motion).
  static bool OverridesAnimatorMove(const Behaviour* b);

 private:
  std::vector<Animator*> animators_;
  bool ticking_ = false;
  bool dirty_ = false;
};

}  // namespace cs
