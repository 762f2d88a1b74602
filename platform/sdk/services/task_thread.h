#pragma once
// A thread that runs the tasks it is handed, one after another, in order: the services SDK's own
// thread and the device's UI thread. Tasks not yet started when it stops are dropped. Each task
// is tracked background work of the engine that asked for it (main_thread_queue.h): on a
// virtual clock the frames wait for it, and what it posts to the main thread or logs arrives
// in a fixed order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace cs {

class TaskThread {
 public:
  explicit TaskThread(std::string name);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Safe from any thread. An exception from a task is logged and the thread goes on.
  // `dueSeconds` (engine clock; empty: now) is when the task's results are expected;
  // `waitLimitSeconds` bounds the engine's wait for it (<= 0: the default).
  void Run(std::function<void()> task, std::optional<double> dueSeconds = std::nullopt,
           double waitLimitSeconds = 0.0);
  // Blocks until every task handed over so far has finished (tasks they hand over included).
  // Not from the thread itself.
  void WaitIdle();
  // Drops what has not started, finishes the running task, joins. Idempotent.
  void Stop();

  std::thread::id id() const { return id_; }
  bool IsCurrent() const { return std::this_thread::get_id() == id_; }

 private:
  void Loop();

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace cs
