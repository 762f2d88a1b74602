#include "platform/anim/animation_system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/anim/animator.h"

namespace cs {

void AnimationSystem::Register(Animator* a) {
  if (!a) return;
  for (Animator* x : animators_)
    if (x == a) return;
  animators_.push_back(a);
}

void AnimationSystem::Unregister(Animator* a) {
  for (Animator*& x : animators_)
    if (x == a) {
      x = nullptr;
      dirty_ = true;
    }
  if (!ticking_ && dirty_) {
    std::erase(animators_, nullptr);
    dirty_ = false;
  }
}

int AnimationSystem::animatorCount() const {
  int n = 0;
  for (Animator* a : animators_)
    if (a) ++n;
  return n;
}

void AnimationSystem::OnAnimation() {
  if (animators_.empty()) return;
  const TimeState& t = Engine::Current().time();
  ticking_ = true;
  // Animators enabled during the pass start with the next one.
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->isActiveAndEnabled()) a->Tick(t.deltaTime, t.unscaledDeltaTime);
  }
  ticking_ = false;
  if (dirty_) {
    std::erase(animators_, nullptr);
    dirty_ = false;
  }
}

// Whether the dynamic class of `b` has its own OnAnimatorMove. C++ has no portable way to ask,
// so this reads the virtual table slot of the member under the Itanium C++ ABI (GCC and Clang
// on Linux and Android) and compares it with the slot of a class known not to override it (an
// Animator). The alternative, asking every component class to declare it, is easy to forget.
bool AnimationSystem::OverridesAnimatorMove(const Behaviour* b) {
  return b && b->overridesAnimatorMove();
}

}  // namespace cs
