/*
 * Runs callbacks one at a time on a worker thread. Post queues them and wakes Run, which takes the
 * oldest and calls it; WaitIdle sleeps until the queue is empty and no callback is running. The
 * mutex guards the queue and both flags, and nothing is queued once stop_ is set.
 */
#include "platform/sdk/ads/callback_thread.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

namespace cs {

CallbackThread::CallbackThread(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { Run(); });
}

CallbackThread::~CallbackThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CallbackThread::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
  }
  // Wrapped without holding the lock, so stop_ has to be checked again before queueing.
  auto tracked = MainThreadQueue::TrackHere(name_ + ": a callback", std::move(fn));
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    queue_.push_back(std::move(tracked));
  }
  wake_.notify_one();
}

void CallbackThread::WaitIdle() {
  // On the worker, busy_ stays true until the calling callback returns, so waiting would never
  // end.
  if (IsCurrent()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
}

void CallbackThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) break;
    auto fn = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Unlocked during the call so that a callback can itself Post.
    lock.unlock();
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Exception(name_ + ": a callback threw: " + e.what());
    } catch (...) {
      Log::Exception(name_ + ": a callback threw");
    }
    fn = nullptr;  // release what the callback captured before reporting idle
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace cs
