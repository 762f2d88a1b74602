#pragma once
// Work that other threads (SDK stand-ins, the HTTP client, the dialog UI thread) hand to the
// main thread, and the background work the main thread waits for. Nothing else runs game code
// off the main thread.
//
// Results. Post and PostAt queue a function for the main thread; the engine runs the due ones
// once a frame, before Update, sorted by due time and then by the order they were posted in.
//
// Background work. A stand-in that hands a task to a thread of its own wraps it first with
// Track (or TrackHere), on the thread that asks for the work. The task gets the time it is due
// (when its results are expected) and a place in the posting order. What it posts while it
// runs, the tasks it starts and the lines it logs stay with it and are delivered in that place,
// whenever the thread happens to run it.
//
// On a virtual clock (waitsForWork()) the engine, before a frame of time t and again before it
// runs the frame's results, waits until every task due at or before t has finished. So a run
// does the same on an idle machine as on a busy one, and the threads stay real threads. The
// wait is bounded in real time: when no tracked task makes progress for its wait limit, the
// tasks due are logged as an error, counted in stalledWork(), and left behind (their results
// still arrive if they ever finish). On the wall clock nothing waits: results run once they are
// there and due.
//
// Jitter. SetJitter(seed, max) makes every tracked task sleep a random real time in [0, max]
// (seeded, drawn per task) before it starts, which shakes the threads' timing the way a loaded
// machine does; the results must not change.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace cs {

class MainThreadQueue {
 public:
  // Tracked work that makes no progress for this long (real seconds) is given up on.
  static constexpr double kDefaultWaitLimitSeconds = 10.0;

  MainThreadQueue();
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Runs `fn` on the main thread at the next drain. Safe from any thread. Inside a tracked task
  // it is delivered with that task's results.
  void Post(std::function<void()> fn);
  // Runs `fn` at the first drain at which the clock reads `dueSeconds` or later.
  void PostAt(double dueSeconds, std::function<void()> fn);

  // Wraps `task` as background work for another thread to run: `what` names it in errors;
  // `dueSeconds` (clock seconds; empty: now) is when its results are expected;
  // `waitLimitSeconds` (<= 0: the default) bounds how long the engine waits for it without
  // progress; work that waits on the outside world (a real network) gives its own timeout here.
  // A wrapped task that is dropped without running counts as finished with no results.
  std::function<void()> Track(std::string what, std::function<void()> task,
                              std::optional<double> dueSeconds = std::nullopt,
                              double waitLimitSeconds = 0.0);
  // Track on the queue work started on this thread belongs to: the queue of the tracked task
  // this thread is running (the new task takes its place inside that one), else the queue of the
  // engine whose main thread this is. With neither, `task` comes back as it is.
  static std::function<void()> TrackHere(std::string what, std::function<void()> task,
                                         std::optional<double> dueSeconds = std::nullopt,
                                         double waitLimitSeconds = 0.0);

  // --- the engine's side ---
  // On a virtual clock the engine waits for tracked work (see above).
  void SetWaitsForWork(bool on);
  bool waitsForWork() const;
  // Waits (when waitsForWork) for every tracked task due at or before `nowSeconds`.
  void WaitForWork(double nowSeconds);
  // Waits as WaitForWork, then runs every result due at or before `nowSeconds`, in order; work
  // posted while draining waits for the next drain. Returns how many ran.
  int Drain(double nowSeconds);
  // Results waiting to run (due or not).
  size_t Size() const;
  // Tracked tasks not finished yet.
  size_t PendingWork() const;
  // Tracked tasks the engine stopped waiting for.
  int stalledWork() const;
  void SetDefaultWaitLimit(double realSeconds);
  // 0 turns the jitter off.
  void SetJitter(uint64_t seed, double maxRealSeconds);

  bool IsMainThread() const { return std::this_thread::get_id() == main_; }

  // Called by Log::Write: a line logged inside a tracked task on a virtual clock is kept with
  // the task's results and written when they are delivered. True when the line was kept.
  static bool DeferLogLine(LogType type, std::string_view text);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  std::thread::id main_;
};

}  // namespace cs
