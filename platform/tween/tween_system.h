#pragma once
// The engine service that owns and advances every tween, once a frame after Update, sequences
// and delayed calls. Tweens are pooled: making and finishing tweens in steady state does not
// allocate (callbacks small enough for std::function's inline storage).
// Gameplay code uses the static facade in platform/tween/tweens.h.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace cs {

class TweenSystem : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  int order() const override { return 0; }
  void OnUpdate() override;

  // Move a transform to `to` (world position, or local position when `local`).
  Tween* Move(Transform* t, Vector3 to, float duration, bool local = false);
  // Rotate a transform to `to` the shortest way (world rotation, or local when `local`).
  Tween* Rotate(Transform* t, Quaternion to, float duration, bool local = false);
  Tween* Rotate(Transform* t, Vector3 eulerTo, float duration, bool local = false);
  Tween* Scale(Transform* t, Vector3 to, float duration);
  // A float read through `getter` when the tween starts and written through `setter` each step.
  // With a target, it ends quietly when the target dies (pass the object the setter touches).
  Tween* To(std::function<float()> getter, std::function<void(float)> setter, float to,
            float duration, Object* target = nullptr);
  // A float from `from` to `to`, handed to `onValue` each step (no object is touched).
  Tween* Value(float from, float to, float duration, std::function<void(float)> onValue);
  // An image's fill amount to `to`.
  Tween* Fill(Image* image, float to, float duration);
  // Calls `fn` after `seconds` (scaled time, or real time when `ignoreTimeScale`).
  Tween* DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

  // Kills every tween whose target is `target` (or a component of the game object `target`).
  // With complete = true each ends at its end value and runs OnComplete. Returns how many.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const Object* target) const;
  int activeCount() const { return live_; }
  // Pool size (tweens ever made at once), for benchmarks.
  size_t poolSize() const { return pool_.size(); }

 private:
  friend class Tween;
  Tween* Acquire(Tween::Kind kind, float duration);
  void Finish(Tween* t, bool complete);
  void Release(Tween* t);

  std::vector<std::unique_ptr<Tween>> pool_;
  std::vector<Tween*> free_;
  std::vector<Tween*> active_;
  int live_ = 0;
};

}  // namespace cs
