/*
 * Animates transforms, images and floats from a pool of reusable tweens. A factory such as Move
 * takes a slot through Acquire, which lists it as active; on later frames OnUpdate calls Advance,
 * which waits out the delay, reads the start value, eases the progress and writes the result.
 * Natural ends and kills both go through Finish, which deactivates the tween and runs its
 * completion. The slot stays listed until OnUpdate drops it, so code that walks the list has to
 * test active_.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/image.h"

namespace cs {

// ---------------------------------------------------------------- handle

bool TweenHandle::IsActive() const {
  // Finish raises the slot's generation and Reset leaves it alone, so a handle taken at generation
  // 3 stays dead when the slot is reused at 4. The pointer stays readable because ending a tween
  // does not free its slot.
  return tween_ && tween_->active_ && tween_->generation_ == generation_;
}

Tween* TweenHandle::get() const {
  return IsActive() ? tween_ : nullptr;
}

void TweenHandle::Kill(bool complete) const {
  if (Tween* t = get()) t->Kill(complete);
}

TweenHandle Tween::handle() const {
  TweenHandle h;
  if (active_) {
    h.tween_ = const_cast<Tween*>(this);
    h.generation_ = generation_;
  }
  return h;
}

// ---------------------------------------------------------------- tween

Tween* Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
  loop_type_ = type;
  return this;
}

Tween* Tween::SetTarget(Object* target) {
  target_.reset(target);
  has_target_ = target != nullptr;
  return this;
}

Tween* Tween::OnComplete(std::function<void()> fn) {
  on_complete_ = std::move(fn);
  return this;
}

Tween* Tween::OnUpdate(std::function<void()> fn) {
  on_update_ = std::move(fn);
  return this;
}

void Tween::Kill(bool complete) {
  if (!active_ || !system_) return;
  system_->Finish(this, complete);
}

void Tween::Reset() {
  kind_ = Kind::None;
  active_ = paused_ = unscaled_ = started_ = has_target_ = local_ = false;
  ease_ = kDefaultEase;
  loop_type_ = LoopType::Restart;
  loops_ = 1;
  loops_done_ = 0;
  created_frame_ = 0;
  duration_ = 0.0f;
  delay_ = elapsed_ = 0.0;
  target_.reset();
  transform_.reset();
  image_.reset();
  getter_ = nullptr;
  setter_ = nullptr;
  on_complete_ = nullptr;
  on_update_ = nullptr;
}

bool Tween::TargetLost() const {
  if (has_target_ && !target_) return true;
  switch (kind_) {
    case Kind::Move:
    case Kind::Rotate:
    case Kind::Scale:
      return !transform_;
    case Kind::Fill:
      return !image_;
    default:
      return false;
  }
}

// Runs after the delay, or from Finish on an early completion, so a delayed tween starts from
// where its object is by then. Value keeps the start given at creation.
void Tween::Start() {
  started_ = true;
  switch (kind_) {
    case Kind::Move:
      from_v_ = local_ ? transform_->localPosition() : transform_->position();
      break;
    case Kind::Rotate: {
      from_q_ = local_ ? transform_->localRotation() : transform_->rotation();
      float d = Quaternion::Dot(from_q_, to_q_);
      // q and -q are the same rotation, so a negative dot product means the other sign is nearer:
      // -0.5 becomes 0.5, and the angle between the quaternions drops from 120 to 60 degrees.
      if (d < 0.0f) {  // the short way round
        d = -d;
        to_q_ = {-to_q_.x, -to_q_.y, -to_q_.z, -to_q_.w};
      }
      // Nearly equal rotations are blended linearly, since sin of the angle nears 0 and its
      // inverse would blow up. It also keeps a dot product rounded above 1 out of acos.
      rot_lerp_ = d >= 0.9999f;
      if (!rot_lerp_) {
        rot_omega_ = std::acos(d);
        rot_inv_sin_ = 1.0f / std::sin(rot_omega_);
      }
      break;
    }
    case Kind::Scale:
      from_v_ = transform_->localScale();
      break;
    case Kind::Float:
      from_f_ = getter_ ? getter_() : 0.0f;
      break;
    case Kind::Fill:
      from_f_ = image_->fillAmount();
      break;
    default:
      break;
  }
}

void Tween::ApplyProgress(float e) {
  // At the very end the exact end value is written, not an interpolation that rounds near it.
  bool end = e == 1.0f;
  switch (kind_) {
    case Kind::Move: {
      Vector3 v = end ? to_v_ : from_v_ + (to_v_ - from_v_) * e;
      if (local_)
        transform_->set_localPosition(v);
      else
        transform_->set_position(v);
      break;
    }
    case Kind::Rotate: {
      Quaternion q = to_q_;
      if (!end) {
        float s0 = 1.0f - e, s1 = e;
        // Spherical weights: at 60 degrees and e = 0.5 both are sin(30) / sin(60), about 0.577.
        if (!rot_lerp_) {
          s0 = std::sin(s0 * rot_omega_) * rot_inv_sin_;
          s1 = std::sin(e * rot_omega_) * rot_inv_sin_;
        }
        q = {s0 * from_q_.x + s1 * to_q_.x, s0 * from_q_.y + s1 * to_q_.y,
             s0 * from_q_.z + s1 * to_q_.z, s0 * from_q_.w + s1 * to_q_.w};
      }
      if (local_)
        transform_->set_localRotation(q);
      else
        transform_->set_rotation(q);
      break;
    }
    case Kind::Scale:
      transform_->set_localScale(end ? to_v_ : from_v_ + (to_v_ - from_v_) * e);
      break;
    case Kind::Float:
    case Kind::Value:
      if (setter_) setter_(end ? to_f_ : Mathf::LerpUnclamped(from_f_, to_f_, e));
      break;
    case Kind::Fill:
      image_->set_fillAmount(end ? to_f_ : Mathf::LerpUnclamped(from_f_, to_f_, e));
      break;
    default:
      break;
  }
}

bool Tween::Advance(float frameDelta) {
  constexpr double kSlack = 1e-6;  // float frame deltas summed never quite reach round numbers
  if (TargetLost()) return true;
  if (paused_) return false;
  double dt = frameDelta;
  if (delay_ > 0.0) {
    delay_ -= dt;
    if (delay_ > kSlack) return false;
    // Time left over from the delay goes into the tween: 0.01 s of delay and a 0.016 s frame leave
    // 0.006 s of progress.
    dt = delay_ < 0.0 ? -delay_ : 0.0;
    delay_ = 0.0;
  }
  if (!started_) Start();
  elapsed_ += dt;
  bool reached = elapsed_ >= duration_ - kSlack;
  float t = reached ? 1.0f : (duration_ > 0.0f ? static_cast<float>(elapsed_ / duration_) : 1.0f);
  // Under Yoyo every second loop runs backwards: with loops_done_ at 1, an eased 0.25 is applied
  // as 0.75.
  bool backwards = loop_type_ == LoopType::Yoyo && (loops_done_ % 2) == 1;
  float e = Evaluate(ease_, t);
  ApplyProgress(backwards ? 1.0f - e : e);
  if (on_update_) on_update_();
  if (!reached) return false;
  ++loops_done_;
  if (loops_ < 0 || loops_done_ < loops_) {
    // The excess carries into the next loop, so 0.52 s of a 0.5 s tween restarts at 0.02. At 1.2 s
    // the remainder 0.7 is longer than a loop and becomes 0.
    elapsed_ = duration_ > 0.0f ? elapsed_ - duration_ : 0.0;
    if (elapsed_ > duration_ || elapsed_ < 0.0)
      elapsed_ = 0.0;  // a huge frame does not run many loops at once
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- system

namespace {
// Keeps a throwing callback from unwinding through OnUpdate, which would skip the final resize and
// leave the active list half packed.
void Guarded(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(std::string("Tween ") + what + " threw: " + e.what());
  } catch (...) {
    Log::Exception(std::string("Tween ") + what + " threw");
  }
}
}  // namespace

TweenSystem::TweenSystem() {
  pool_.reserve(64);
  free_.reserve(64);
  active_.reserve(64);
}

TweenSystem::~TweenSystem() = default;

// Hands out a cleared slot, reusing a freed one if there is one. A negative or NaN duration
// becomes 0, so a single run ends at its first step.
Tween* TweenSystem::Acquire(Tween::Kind kind, float duration) {
  Tween* t;
  if (free_.empty()) {
    pool_.push_back(std::make_unique<Tween>());
    t = pool_.back().get();
  } else {
    t = free_.back();
    free_.pop_back();
  }
  uint32_t gen = t->generation_;
  t->Reset();
  t->generation_ = gen;
  t->kind_ = kind;
  t->active_ = true;
  t->system_ = this;
  t->duration_ = (duration > 0.0f && duration == duration) ? duration : 0.0f;
  t->created_frame_ = Engine::HasCurrent() ? Engine::Current().frameCount() : 0;
  active_.push_back(t);
  ++live_;
  return t;
}

// Ends a tween. Its slot goes back to the pool only when the update pass drops it from the
// active list, so a callback that makes a new tween never gets one that is still listed.
void TweenSystem::Finish(Tween* t, bool complete) {
  if (!t->active_) return;
  std::function<void()> done;
  if (complete && !t->TargetLost()) {
    if (!t->started_) t->Start();
    t->delay_ = 0.0;
    // An even number of Yoyo loops ends back at the start value, and swapping lets
    // ApplyProgress(1) write it exactly: from 0 to 10, 2 loops end at 0 and 3 at 10. Endless
    // tweens finish at the to value.
    bool backwards =
        t->loop_type_ == Tween::LoopType::Yoyo && t->loops_ > 0 && (t->loops_ % 2) == 0;
    if (backwards) {
      std::swap(t->from_v_, t->to_v_);
      std::swap(t->from_f_, t->to_f_);
      std::swap(t->from_q_, t->to_q_);
    }
    t->ApplyProgress(1.0f);
    done = std::move(t->on_complete_);
  }
  // The tween is deactivated before the callback runs, so inside it old handles read as inactive
  // and killing this tween again does nothing.
  t->active_ = false;
  ++t->generation_;
  --live_;
  t->on_complete_ = nullptr;
  t->on_update_ = nullptr;
  t->getter_ = nullptr;
  t->setter_ = nullptr;
  t->target_.reset();
  t->transform_.reset();
  t->image_.reset();
  if (done) Guarded("completion", done);
}

// Steps the tweens and packs the survivors to the front, with w never ahead of i. n is fixed
// first, so tweens added by callbacks are not stepped in this pass.
void TweenSystem::OnUpdate() {
  if (active_.empty()) return;
  const TimeState& time = Engine::Current().time();
  uint64_t frame = time.frameCount;
  size_t n = active_.size();
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    Tween* t = active_[i];
    if (!t->active_) {
      free_.push_back(t);
      continue;
    }
    // A new tween sits out its first frame, whose delta covers time before it existed.
    if (t->created_frame_ == frame) {
      active_[w++] = t;
      continue;
    }
    float dt = t->unscaled_ ? time.unscaledDeltaTime : time.deltaTime;
    bool ended = false;
    bool lost = false;
    try {
      ended = t->Advance(dt);
      // Checked again after Advance, since a setter or update callback may have destroyed the
      // target; a lost tween ends without completion.
      lost = ended && t->TargetLost();
    } catch (const std::exception& e) {
      Log::Exception(std::string("Tween update threw: ") + e.what());
      ended = lost = true;
    }
    if (ended) {
      // Completion runs after the slot has been marked done; the slot is freed below.
      Finish(t, !lost);
      free_.push_back(t);
      continue;
    }
    active_[w++] = t;
  }
  // Tweens made by callbacks during the pass were appended after the first n.
  for (size_t i = n; i < active_.size(); ++i) active_[w++] = active_[i];
  active_.resize(w);
}

Tween* TweenSystem::Move(Transform* t, Vector3 to, float duration, bool local) {
  if (!t) return nullptr;
  Tween* tw = Acquire(Tween::Kind::Move, duration);
  tw->transform_.reset(t);
  tw->target_.reset(t);
  tw->local_ = local;
  tw->to_v_ = to;
  return tw;
}

Tween* TweenSystem::Rotate(Transform* t, Quaternion to, float duration, bool local) {
  if (!t) return nullptr;
  Tween* tw = Acquire(Tween::Kind::Rotate, duration);
  tw->transform_.reset(t);
  tw->target_.reset(t);
  tw->local_ = local;
  // Start takes the dot product as a cosine, which needs unit length.
  tw->to_q_ = to.normalized();
  return tw;
}

Tween* TweenSystem::Rotate(Transform* t, Vector3 eulerTo, float duration, bool local) {
  // Only the final orientation counts, so a turn of 270 degrees from rest is made as 90 degrees
  // the other way.
  return Rotate(t, Quaternion::Euler(eulerTo), duration, local);
}

Tween* TweenSystem::Scale(Transform* t, Vector3 to, float duration) {
  if (!t) return nullptr;
  Tween* tw = Acquire(Tween::Kind::Scale, duration);
  tw->transform_.reset(t);
  tw->target_.reset(t);
  tw->to_v_ = to;
  return tw;
}

// The getter is read when the tween starts, not here, and a null one means a start of 0.
Tween* TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration, Object* target) {
  if (!setter) return nullptr;
  Tween* tw = Acquire(Tween::Kind::Float, duration);
  tw->getter_ = std::move(getter);
  tw->setter_ = std::move(setter);
  tw->to_f_ = to;
  if (target) tw->SetTarget(target);
  return tw;
}

Tween* TweenSystem::Value(float from, float to, float duration,
                          std::function<void(float)> onValue) {
  Tween* tw = Acquire(Tween::Kind::Value, duration);
  tw->from_f_ = from;
  tw->to_f_ = to;
  tw->setter_ = std::move(onValue);
  return tw;
}

Tween* TweenSystem::Fill(Image* image, float to, float duration) {
  if (!image) return nullptr;
  Tween* tw = Acquire(Tween::Kind::Fill, duration);
  tw->image_.reset(image);
  tw->target_.reset(image);
  tw->to_f_ = Mathf::Clamp01(to);
  return tw;
}

// A tween that writes nothing: the wait is its duration and fn its completion. Killing it with
// complete set runs fn early; without it, fn is dropped.
Tween* TweenSystem::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  Tween* tw = Acquire(Tween::Kind::Delay, seconds);
  tw->ease_ = Ease::Linear;
  tw->unscaled_ = ignoreTimeScale;
  tw->on_complete_ = std::move(fn);
  return tw;
}

namespace {
// A game object also matches tweens on its components, but a component does not match tweens on
// its game object.
bool Matches(const Tween* t, const Object* target) {
  Object* o = t->target();
  if (!o || !target) return false;
  if (o == target) return true;
  auto* c = dynamic_cast<Component*>(o);
  return c && c->gameObject() == target;
}
}  // namespace

// The list size is read again at each step, so a tween that a completion adds for the same target
// is ended and counted too.
int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // Index loop: a completion may add tweens.
  for (size_t i = 0; i < active_.size(); ++i) {
    Tween* t = active_[i];
    if (t->active_ && Matches(t, target)) {
      Finish(t, complete);
      ++n;
    }
  }
  return n;
}

int TweenSystem::KillAll(bool complete) {
  int n = 0;
  size_t count = active_.size();  // not the ones completions add
  for (size_t i = 0; i < count; ++i) {
    Tween* t = active_[i];
    if (t->active_) {
      Finish(t, complete);
      ++n;
    }
  }
  return n;
}

// Paused and delayed tweens count too, since both stay active until they finish.
bool TweenSystem::IsTweening(const Object* target) const {
  for (const Tween* t : active_)
    if (t->active_ && Matches(t, target)) return true;
  return false;
}

}  // namespace cs
