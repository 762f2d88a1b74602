#pragma once
// A notification without arguments whose listeners may be added and removed from any thread.
// The listener list is an immutable snapshot: a change copies it and swaps the new list in, and
// raising takes one snapshot and calls it with no lock held, so a listener may subscribe or
// unsubscribe from inside a call; such a change takes effect from the next raise. Only the
// swap of the snapshot pointer is guarded by a short lock.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace cs {

class SessionNotification {
 public:
  using Listener = std::function<void()>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    int id = next_id_.fetch_add(1, std::memory_order_relaxed);
    Update([&](List& list) { list.emplace_back(id, listener); });
    return id;
  }
  void RemoveListener(int id) {
    Update([&](List& list) {
      std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
    });
  }
  void RemoveAllListeners() {
    Update([](List& list) { list.clear(); });
  }
  int listenerCount() const { return static_cast<int>(Snapshot()->size()); }

  void Raise() const {
    std::shared_ptr<const List> snapshot = Snapshot();
    for (const auto& entry : *snapshot)
      if (entry.second) entry.second();
  }

 private:
  using List = std::vector<std::pair<int, Listener>>;

  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard lock(mutex_);
    return listeners_;
  }

  template <typename F>
  void Update(F change) {
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>(*listeners_);
    change(*next);
    listeners_ = std::move(next);
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const List> listeners_ = std::make_shared<const List>();
  std::atomic<int> next_id_{1};
};

}  // namespace cs
