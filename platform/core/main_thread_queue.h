#pragma once
// Work that other threads (SDK stand-ins, the HTTP client, the dialog UI thread) hand to the
// main thread. The engine drains it once a frame, before Update; nothing else runs game code off
// the main thread.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cs {

class MainThreadQueue {
 public:
  MainThreadQueue() : main_(std::this_thread::get_id()) {}
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  // Runs everything posted so far; work posted while draining waits for the next drain.
  int Drain() {
    {
      std::lock_guard lock(mutex_);
      running_.swap(pending_);
    }
    int n = static_cast<int>(running_.size());
    for (auto& fn : running_) fn();
    running_.clear();
    return n;
  }
  size_t Size() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }
  bool IsMainThread() const { return std::this_thread::get_id() == main_; }
  void SetMainThread() { main_ = std::this_thread::get_id(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  std::thread::id main_;
};

}  // namespace cs
