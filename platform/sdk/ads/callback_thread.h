#pragma once
// A worker thread that runs callbacks in the order they were posted, the way a native SDK calls
// back on a thread of its own. Nothing posted here may touch game state: listeners that need the
// game must hand their work to the main thread themselves. Each callback is tracked background
// work of the engine (main_thread_queue.h), so what a listener posts arrives in a fixed order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace cs {

class CallbackThread {
 public:
  explicit CallbackThread(std::string name);
  // Joins the thread. Callbacks still waiting are dropped, not run: the listeners' owners may
  // already be gone.
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  void Post(std::function<void()> fn);
  // Blocks until everything posted so far has run. Must not be called from the worker itself.
  void WaitIdle();
  std::thread::id id() const { return thread_.get_id(); }
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Run();

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace cs
