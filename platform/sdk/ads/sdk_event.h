#pragma once
// The events the ad SDKs raise. Unlike a scene Event, these may be raised on an SDK's own thread
// (the second ad network calls back from a worker), so adding and removing listeners is safe from
// any thread. Listeners run on the thread that raises the event, outside the event's lock, in the
// order they were added; a listener may add or remove listeners (the change counts from the next
// raise).

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace cs {

template <typename... Args>
class SdkEvent {
 public:
  using Listener = std::function<void(Args...)>;

  SdkEvent() = default;
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  // Returns an id for RemoveListener.
  int AddListener(Listener l) {
    std::lock_guard lock(mutex_);
    listeners_.push_back({next_id_, std::move(l)});
    return next_id_++;
  }
  void RemoveListener(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() {
    std::lock_guard lock(mutex_);
    listeners_.clear();
  }
  int ListenerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(listeners_.size());
  }

  void Invoke(Args... args) const {
    std::vector<Entry> copy;
    {
      std::lock_guard lock(mutex_);
      if (listeners_.empty()) return;
      copy = listeners_;
    }
    for (auto& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> listeners_;
  int next_id_ = 1;
};

}  // namespace cs
