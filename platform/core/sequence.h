#pragma once
// Timed sequences: multi-step behaviour written as a C++20 coroutine that the engine resumes.
//
//   Sequence GameController::AdBreak() {
//     Time::SetTimeScale(0);
//     co_await WaitForSecondsRealtime{1.5f};
//     ...
//   }
//   StartSequence(AdBreak());
//
// A sequence runs synchronously up to its first wait when started. Every wait names its clock:
// NextFrame, WaitForSeconds (scaled game time), WaitForSecondsRealtime (unscaled),
// WaitForEndOfFrame, WaitForFixedUpdate, WaitUntil / WaitWhile (checked once a frame), or another
// sequence: `co_await Child()` runs the child and continues when it ends; `co_await handle` waits
// for a sequence started elsewhere. A sequence belongs to the behaviour that started it and stops
// with that behaviour's object (deactivation or destruction).
//
// g++ 12 destroys a lambda temporary inside a co_await expression twice. A predicate that captures
// by value anything with a destructor (a shared_ptr, a string) must be a named awaitable:
//   WaitUntil done{[op] { return op->isDone(); }};
//   co_await done;
// Captures of `this`, references and raw pointers are safe in the short form.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace cs {

class Behaviour;
class SequenceScheduler;
struct TimeState;

struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  Scaled,
  Realtime,
  EndOfFrame,
  Fixed,
  Until,
  While,
  Sequence
};

class Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    SequenceScheduler* scheduler = nullptr;
    uint64_t id = 0;
    WaitKind kind = WaitKind::None;
    uint64_t frame_set = 0;
    double until = 0.0;
    uint64_t wait_for = 0;
    std::function<bool()> predicate;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await Child(): run the child under the same owner and continue when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

 private:
  Handle h_;
};

namespace detail {
// Puts the suspending sequence into a wait; false means "do not suspend".
bool Suspend(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> pred,
             uint64_t wait_for);
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::NextFrame, 0, {}, 0);
  }
  void await_resume() const noexcept {}
};
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::Scaled, seconds, {}, 0);
  }
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::Realtime, seconds, {}, 0);
  }
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::EndOfFrame, 0, {}, 0);
  }
  void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) { return detail::Suspend(h, WaitKind::Fixed, 0, {}, 0); }
  void await_resume() const noexcept {}
};
// Checked once a frame after Update, starting with the next frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::Until, 0, std::move(predicate), 0);
  }
  void await_resume() const noexcept {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::While, 0, std::move(predicate), 0);
  }
  void await_resume() const noexcept {}
};
// co_await WaitFor{handle}: continue when the sequence behind the handle has ended or stopped.
struct WaitFor {
  SequenceHandle handle;
  bool await_ready() const noexcept { return !handle; }
  bool await_suspend(Sequence::Handle h) {
    return detail::Suspend(h, WaitKind::Sequence, 0, {}, handle.id);
  }
  void await_resume() const noexcept {}
};

// The engine's list of running sequences.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const TimeState* time) : time_(time) {}
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  SequenceHandle Start(Sequence seq, Behaviour* owner);
  void Stop(SequenceHandle h);
  void StopAll(Behaviour* owner);
  void StopEverything();
  bool IsRunning(SequenceHandle h) const;
  size_t Count() const { return live_; }

  // The engine calls these at their points of the frame.
  void ResumeUpdate();
  void ResumeFixed();
  void ResumeEndOfFrame();

  // Used by the awaitables.
  bool Suspend(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> pred,
               uint64_t wait_for);
  bool StartChild(Sequence child, Sequence::Handle parent);

 private:
  struct Entry {
    uint64_t id = 0;
    Sequence::Handle h;
    Behaviour* owner = nullptr;
    uint64_t parent = 0;  // resumed as soon as this one ends
    uint64_t child = 0;   // stopped together with this one
    bool alive = true;
    bool running = false;
    bool stop_requested = false;
  };
  Entry* Find(uint64_t id) const;
  uint64_t Add(Sequence::Handle h, Behaviour* owner);
  void Resume(Entry* e);
  void Finish(Entry* e);
  void Kill(Entry* e);
  void Compact();
  bool Ready(const Entry& e) const;

  const TimeState* time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<uint64_t, Entry*> by_id_;
  uint64_t next_id_ = 1;
  size_t live_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace cs
