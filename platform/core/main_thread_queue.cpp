/*
 * Holds results for the main thread in one list and unfinished background tasks in another, both
 * under a single mutex. Track wraps a task; while a thread runs the wrapper, its posts and
 * deferred log lines gather in the task's own record, and Finish moves them to the ready list in
 * one step. Drain waits for due tasks if told to, takes out the due entries, sorts them by due
 * time and key, and runs them with the mutex released. Thread-local variables tell which task or
 * queue the calling thread belongs to.
 */
#include "platform/core/main_thread_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <vector>

namespace cs {
namespace {

// Slack in clock comparisons, so that a rounding error does not delay an entry by a frame: one due
// at 0.30000000000000004 runs at 0.3.
constexpr double kEpsilon = 1e-9;

// A place in the posting order: top-level entries have one number (the order of the calls on
// the main thread); what a tracked task posts or starts adds one number after the task's own.
using OrderKey = std::vector<uint64_t>;

struct Entry {
  double due = 0.0;
  OrderKey key;
  std::function<void()> fn;
  bool logLine = false;
};

// Keys compare number by number, a prefix before its extensions: at equal due times {3}, {3, 0},
// {3, 1}, {4} is the order, so what task 3 made runs before entry 4.
bool Earlier(const Entry& a, const Entry& b) {
  if (a.due != b.due) return a.due < b.due;
  return a.key < b.key;
}

// Depends on nothing but its input, which lets the jitter repeat from run to run.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

// Shared by the wrapper and the list of outstanding work; the counters, flags and results change
// under the queue's mutex. `abandoned` is never cleared, so Finish can tell that the work came in
// late.
struct QueuedWork {
  OrderKey key;
  std::string what;
  double due = 0.0;
  double limit = 0.0;
  uint64_t children = 0;  // posts and tasks made inside it so far
  bool started = false;
  bool abandoned = false;
  std::vector<Entry> results;
};

}  // namespace

// Tracked tasks share ownership of this state, so a thread that finishes after the queue is
// destroyed still has a valid mutex, and finds `closed` set.
struct MainThreadQueue::Impl {
  mutable std::mutex mutex;
  std::condition_variable finished;
  std::vector<Entry> ready;
  std::vector<std::shared_ptr<QueuedWork>> outstanding;
  uint64_t nextKey = 1;
  // Goes up whenever a task finishes or is dropped; WaitLocked compares it to tell progress from a
  // mere wake-up.
  uint64_t progress = 0;
  double now = 0.0;
  bool waits = false;
  bool closed = false;
  int stalled = 0;
  double defaultLimit = kDefaultWaitLimitSeconds;
  uint64_t jitterSeed = 0;
  double jitterMax = 0.0;

  // Under `mutex`. `parent` is the tracked task the caller runs inside, if any.
  OrderKey NextKeyLocked(QueuedWork* parent) {
    // A child is numbered by its parent's counter, not the shared one, so its key does not depend
    // on what other threads do meanwhile: the third child of {5} gets {5, 2}.
    if (!parent) return {nextKey++};
    OrderKey k = parent->key;
    k.push_back(parent->children++);
    return k;
  }
  // `due` empty: now, or for a post inside a tracked task, that task's due time.
  void AddLocked(QueuedWork* parent, std::optional<double> due, std::function<void()> fn,
                 bool logLine = false) {
    if (closed) return;
    Entry e{due.value_or(parent ? parent->due : now), NextKeyLocked(parent), std::move(fn),
            logLine};
    if (parent) {
      // A result cannot be due before its task: from a task due at 2.0, a post for 1.5 becomes
      // 2.0, while one for 3.0 stays at 3.0.
      e.due = std::max(e.due, parent->due);
      parent->results.push_back(std::move(e));
    } else {
      ready.push_back(std::move(e));
    }
  }
  void Finish(const std::shared_ptr<QueuedWork>& job, bool dropResults) {
    bool late = false;
    {
      std::lock_guard lock(mutex);
      // Leaving the outstanding list and handing over the results happen under one lock, so a
      // drain never finds the task gone but its results not yet there.
      std::erase(outstanding, job);
      if (!dropResults && !closed)
        for (auto& e : job->results) ready.push_back(std::move(e));
      job->results.clear();
      late = job->abandoned;
      ++progress;
    }
    finished.notify_all();
    // Logged after unlocking, because writing a line can enter DeferLogLine, which takes this same
    // mutex.
    if (late) Log::Warning(job->what + " finished after the engine had stopped waiting for it");
  }
  // Under `lock`. Fills `errors` with the work given up on.
  void WaitLocked(std::unique_lock<std::mutex>& lock, double t, std::vector<std::string>& errors) {
    if (!waits) return;
    using Steady = std::chrono::steady_clock;
    uint64_t mark = progress;
    Steady::time_point since = Steady::now();
    for (;;) {
      bool due = false;
      double limit = 0.0;
      for (auto& j : outstanding) {
        // Work given up on once is not waited for again, so it cannot stall every later frame.
        if (j->abandoned) continue;
        if (j->due <= t + kEpsilon) due = true;
        // Any unfinished task may be what holds up a due one on a shared thread.
        limit = std::max(limit, j->limit);
      }
      if (!due) return;
      auto deadline = since + std::chrono::duration_cast<Steady::duration>(
                                  std::chrono::duration<double>(limit));
      // Releases the mutex while asleep; the workers need it to post and to finish.
      finished.wait_until(lock, deadline);
      // Any finish restarts the clock, so the limit bounds the time without progress, not the
      // whole wait: with a limit of 10 s, tasks that end at 8 s and 16 s are both waited for.
      if (progress != mark) {
        mark = progress;
        since = Steady::now();
        continue;
      }
      if (Steady::now() < deadline) continue;
      for (auto& j : outstanding) {
        if (j->abandoned || j->due > t + kEpsilon) continue;
        j->abandoned = true;
        ++stalled;
        // Messages are only collected while the lock is held; the callers log them after releasing
        // it, since a log listener may itself use the queue.
        errors.push_back(j->what + ", due at " + Seconds(j->due) + " s, has not finished after " +
                         Seconds(limit) + " s of real time (" +
                         (j->started ? "it is still running" : "it has not started") +
                         "); the game goes on without it and the run no longer repeats exactly");
      }
      return;
    }
  }
};

namespace {

class TrackedTask;
// The tracked task this thread is running, if any.
thread_local TrackedTask* tl_task = nullptr;
// The queues of the engines whose main thread this is, the newest last.
thread_local std::vector<MainThreadQueue*> tl_main_queues;

// The wrapped task. Dropping the last copy without running it finishes the work empty.
class TrackedTask {
 public:
  TrackedTask(std::shared_ptr<MainThreadQueue::Impl> impl, std::shared_ptr<QueuedWork> job,
              std::function<void()> task)
      : impl_(std::move(impl)), job_(std::move(job)), task_(std::move(task)) {}
  ~TrackedTask() {
    // Without this a dropped task would stay outstanding, and a waiting drain would sit out the
    // full limit for it.
    if (!ran_) impl_->Finish(job_, true);
  }
  TrackedTask(const TrackedTask&) = delete;
  TrackedTask& operator=(const TrackedTask&) = delete;

  const std::shared_ptr<MainThreadQueue::Impl>& impl() const { return impl_; }
  QueuedWork* work() const { return job_.get(); }

  void Run() {
    if (ran_) return;
    // Set before the body runs, so a repeated call does nothing and the destructor does not finish
    // the work a second time.
    ran_ = true;
    double delay = 0.0;
    {
      std::lock_guard lock(impl_->mutex);
      job_->started = true;
      if (impl_->jitterSeed != 0 && impl_->jitterMax > 0) {
        // Mixes the seed with the task's key rather than thread or time, so a given task gets the
        // same delay in every run.
        uint64_t h = SplitMix(impl_->jitterSeed);
        for (uint64_t k : job_->key) h = SplitMix(h ^ k);
        // The upper 53 bits divided by 2 to the power 53 give a fraction from 0 up to but not
        // including 1; an `h` with only its top bit set gives half of jitterMax.
        delay = impl_->jitterMax * static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
      }
    }
    // Sleeps with the mutex free, so other threads can go on using the queue.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    // A wrapper may be called inside another tracked task on the same thread; the outer one is put
    // back afterwards.
    TrackedTask* outer = tl_task;
    tl_task = this;
    // Exceptions end here so that Finish is still reached; the line is logged while the task is
    // current and so can be kept with its results.
    try {
      task_();
    } catch (const std::exception& e) {
      Log::Exception(job_->what + " threw: " + e.what());
    } catch (...) {
      Log::Exception(job_->what + " threw");
    }
    task_ = nullptr;  // what the task captured goes while its posts still count as its own
    // Has to precede Finish: a warning about late work would otherwise be added to the results of
    // a task that has already delivered them.
    tl_task = outer;
    impl_->Finish(job_, false);
  }

 private:
  std::shared_ptr<MainThreadQueue::Impl> impl_;
  std::shared_ptr<QueuedWork> job_;
  std::function<void()> task_;
  bool ran_ = false;
};

// The tracked task this thread runs for `impl`, or null.
QueuedWork* RunningFor(const MainThreadQueue::Impl* impl) {
  // The queue is compared too, because keys have meaning only within one queue; a post to another
  // queue counts there as top-level.
  return tl_task && tl_task->impl().get() == impl ? tl_task->work() : nullptr;
}

std::function<void()> TrackOn(const std::shared_ptr<MainThreadQueue::Impl>& impl,
                              QueuedWork* parent, std::string what, std::function<void()> task,
                              std::optional<double> dueSeconds, double waitLimitSeconds) {
  auto job = std::make_shared<QueuedWork>();
  job->what = std::move(what);
  {
    std::lock_guard lock(impl->mutex);
    if (impl->closed) return task;
    // Taken when the work is asked for, so the order follows the calls and not the thread that
    // happens to start first.
    job->key = impl->NextKeyLocked(parent);
    job->due = dueSeconds.value_or(parent ? parent->due : impl->now);
    if (parent) job->due = std::max(job->due, parent->due);
    job->limit = waitLimitSeconds > 0 ? waitLimitSeconds : impl->defaultLimit;
    // Registered before the wrapper is handed out, so a wait that begins before any thread picks
    // the task up already includes it.
    impl->outstanding.push_back(job);
  }
  auto tracked = std::make_shared<TrackedTask>(impl, std::move(job), std::move(task));
  // std::function needs a copyable callable and TrackedTask is not one, so the copies share it,
  // and the last to go triggers its destructor.
  return [tracked] { tracked->Run(); };
}

}  // namespace

MainThreadQueue::MainThreadQueue()
    : impl_(std::make_shared<Impl>()), main_(std::this_thread::get_id()) {
  tl_main_queues.push_back(this);
}

MainThreadQueue::~MainThreadQueue() {
  std::erase(tl_main_queues, this);
  // Lines that tracked tasks logged still reach the log; nothing else runs any more.
  std::vector<Entry> lines;
  {
    std::lock_guard lock(impl_->mutex);
    // From here on, tasks that finish drop their results, new posts are discarded, and lines
    // logged by running tasks are written directly.
    impl_->closed = true;
    for (auto& e : impl_->ready)
      if (e.logLine) lines.push_back(std::move(e));
    impl_->ready.clear();
  }
  std::stable_sort(lines.begin(), lines.end(), Earlier);
  for (auto& e : lines) e.fn();
}

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(impl_->mutex);
  QueuedWork* parent = RunningFor(impl_.get());
  impl_->AddLocked(parent, std::nullopt, std::move(fn));
}

void MainThreadQueue::PostAt(double dueSeconds, std::function<void()> fn) {
  std::lock_guard lock(impl_->mutex);
  QueuedWork* parent = RunningFor(impl_.get());
  impl_->AddLocked(parent, dueSeconds, std::move(fn));
}

std::function<void()> MainThreadQueue::Track(std::string what, std::function<void()> task,
                                             std::optional<double> dueSeconds,
                                             double waitLimitSeconds) {
  QueuedWork* parent = RunningFor(impl_.get());
  return TrackOn(impl_, parent, std::move(what), std::move(task), dueSeconds, waitLimitSeconds);
}

std::function<void()> MainThreadQueue::TrackHere(std::string what, std::function<void()> task,
                                                 std::optional<double> dueSeconds,
                                                 double waitLimitSeconds) {
  if (tl_task)
    return TrackOn(tl_task->impl(), tl_task->work(), std::move(what), std::move(task), dueSeconds,
                   waitLimitSeconds);
  if (!tl_main_queues.empty())
    return tl_main_queues.back()->Track(std::move(what), std::move(task), dueSeconds,
                                        waitLimitSeconds);
  return task;
}

void MainThreadQueue::SetWaitsForWork(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->waits = on;
}

bool MainThreadQueue::waitsForWork() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->waits;
}

void MainThreadQueue::WaitForWork(double nowSeconds) {
  std::vector<std::string> errors;
  {
    std::unique_lock lock(impl_->mutex);
    // Stored even when nothing waits, as it is the due time of top-level posts and tasks that name
    // none.
    impl_->now = nowSeconds;
    impl_->WaitLocked(lock, nowSeconds, errors);
  }
  for (auto& e : errors) Log::Error(e);
}

int MainThreadQueue::Drain(double nowSeconds) {
  std::vector<std::string> errors;
  std::vector<Entry> run;
  {
    std::unique_lock lock(impl_->mutex);
    impl_->now = nowSeconds;
    impl_->WaitLocked(lock, nowSeconds, errors);
    auto& ready = impl_->ready;
    // Keeps entries that are not yet due at the front and moves the others out: at 1.0, dues of
    // 0.5, 2.0 and 1.0 leave 2.0 waiting and run 0.5, then 1.0.
    auto split = std::stable_partition(ready.begin(), ready.end(), [nowSeconds](const Entry& e) {
      return e.due > nowSeconds + kEpsilon;
    });
    std::move(split, ready.end(), std::back_inserter(run));
    ready.erase(split, ready.end());
  }
  for (auto& e : errors) Log::Error(e);
  std::sort(run.begin(), run.end(), Earlier);
  // Works on a local list with the mutex free, so a function may post; its entry goes to the ready
  // list and not into this loop.
  for (auto& e : run) e.fn();
  return static_cast<int>(run.size());
}

size_t MainThreadQueue::Size() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ready.size();
}

size_t MainThreadQueue::PendingWork() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->outstanding.size();
}

int MainThreadQueue::stalledWork() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->stalled;
}

void MainThreadQueue::SetDefaultWaitLimit(double realSeconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->defaultLimit = realSeconds > 0 ? realSeconds : kDefaultWaitLimitSeconds;
}

void MainThreadQueue::SetJitter(uint64_t seed, double maxRealSeconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->jitterSeed = seed;
  impl_->jitterMax = std::max(0.0, maxRealSeconds);
}

bool MainThreadQueue::DeferLogLine(LogType type, std::string_view text) {
  if (!tl_task) return false;
  Impl& impl = *tl_task->impl();
  QueuedWork* work = tl_task->work();
  std::lock_guard lock(impl.mutex);
  // Without waiting there is no fixed order to protect, and a closed queue would discard the line,
  // so the caller writes it at once.
  if (!impl.waits || impl.closed) return false;
  // The text is copied because the view may not outlive the call; the final `true` marks a log
  // line, which the queue's destructor still writes out.
  impl.AddLocked(
      work, std::nullopt, [type, line = std::string(text)] { Log::Write(type, line); }, true);
  return true;
}

}  // namespace cs
