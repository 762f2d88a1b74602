#pragma once
// One running tween, configured through a fluent handle:
//
//   Tweens::Move(transform, doorPos, 1.0f)->SetEase(Ease::Linear)->OnComplete([h] { ... });
//   Tweens::Fill(loadingBar, 1.0f, 5.0f)->SetUpdate(true);      // real time, runs at scale 0
//
// A Tween* is valid for the call that produced it: the object is reused once the tween ends.
// Keep a TweenHandle (tween->handle()) to ask about or kill it later.
//
// Timing: a tween starts counting on the first tween pass after the frame it was created in, so
// a 1 s tween created in Update ends in the first frame whose time is at least 1 s later, the
// same frame a sequence waiting 1 s resumes. The start value is taken when the tween starts
// (after any delay). Scaled tweens follow the time scale; SetUpdate(true) uses real time.
// At the end the exact end value is set, then OnComplete runs.
//
// A tween with a target (the transform, image or object given when it was made, or SetTarget /
// SetLink) ends quietly, without touching anything or calling OnComplete, once that target has
// been destroyed.

#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/tween/ease.h"

namespace cs {

class Transform;
class Image;
class TweenSystem;
class Tween;

// A weak handle: empty once the tween has ended or been killed.
class TweenHandle {
 public:
  TweenHandle() = default;
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Null once the tween has ended.
  Tween* get() const;
  Tween* operator->() const { return get(); }
  // Stops the tween; with complete = true its end value is set and OnComplete runs first.
  void Kill(bool complete = false) const;
  bool operator==(const TweenHandle&) const = default;

 private:
  friend class Tween;
  Tween* tween_ = nullptr;
  uint32_t generation_ = 0;
};

class Tween {
 public:
  enum class Kind : uint8_t { None, Move, Rotate, Scale, Float, Value, Fill, Delay };

  Tween* SetEase(Ease e) {
    ease_ = e;
    return this;
  }
  // true: real (unscaled) time, so the tween runs while the game is paused at time scale 0.
  Tween* SetUpdate(bool ignoreTimeScale) {
    unscaled_ = ignoreTimeScale;
    return this;
  }
  Tween* SetDelay(float seconds) {
    delay_ = seconds < 0 ? 0 : seconds;
    return this;
  }
  // Repeats: -1 forever; each loop restarts from the start value (Restart) or goes back (Yoyo).
  enum class LoopType : uint8_t { Restart, Yoyo };
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
  // Ties the tween to `target`: Kill(target) reaches it and it ends quietly when the target dies.
  Tween* SetTarget(Object* target);
  Tween* SetLink(Object* target) { return SetTarget(target); }
  Tween* OnComplete(std::function<void()> fn);
  // Called after every step with the tween's current value applied.
  Tween* OnUpdate(std::function<void()> fn);

  TweenHandle handle() const;
  Kind kind() const { return kind_; }
  float duration() const { return duration_; }
  float elapsed() const { return static_cast<float>(elapsed_); }
  bool isRealTime() const { return unscaled_; }
  Ease ease() const { return ease_; }
  Object* target() const { return target_.get(); }
  bool IsPlaying() const { return active_ && !paused_; }
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  void Kill(bool complete = false);

 private:
  friend class TweenSystem;
  friend class TweenHandle;
  void Reset();
  // Advances by dt; true when the tween has ended (completed or lost its target).
  bool Advance(float dt);
  bool TargetLost() const;
  void Start();
  void ApplyProgress(float eased);

  Kind kind_ = Kind::None;
  bool active_ = false;
  bool paused_ = false;
  bool unscaled_ = false;
  bool started_ = false;
  bool has_target_ = false;
  bool local_ = false;
  Ease ease_ = kDefaultEase;
  LoopType loop_type_ = LoopType::Restart;
  int loops_ = 1;
  int loops_done_ = 0;
  uint32_t generation_ = 1;
  uint64_t created_frame_ = 0;
  float duration_ = 0.0f;
  double delay_ = 0.0;
  // Summed in double, like the engine's clocks, so a tween ends in the same frame as a
  // sequence waiting as long.
  double elapsed_ = 0.0;

  Ref<Object> target_;
  Ref<Transform> transform_;
  Ref<Image> image_;
  Vector3 from_v_, to_v_;
  Quaternion from_q_, to_q_;
  // Slerp terms worked out once at the start (the end rotations do not change).
  float rot_omega_ = 0.0f, rot_inv_sin_ = 0.0f;
  bool rot_lerp_ = true;
  float from_f_ = 0.0f, to_f_ = 0.0f;
  std::function<float()> getter_;
  std::function<void(float)> setter_;
  std::function<void()> on_complete_;
  std::function<void()> on_update_;
  TweenSystem* system_ = nullptr;
};

}  // namespace cs
