#pragma once
// A notification without arguments whose listeners may be added and removed from any thread.
// The listener list is an immutable snapshot: a change copies it and swaps it in with a
// compare-and-swap, retrying when another thread changed it meanwhile. Raising reads one
// snapshot, so a listener added or removed during a raise takes effect from the next one.

#include <atomic>
#include <functional>
#include <memory>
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
  int listenerCount() const { return static_cast<int>(listeners_.load()->size()); }

  void Raise() const {
    std::shared_ptr<const List> snapshot = listeners_.load();
    for (const auto& entry : *snapshot)
      if (entry.second) entry.second();
  }

 private:
  using List = std::vector<std::pair<int, Listener>>;

  template <typename F>
  void Update(F change) {
    std::shared_ptr<const List> current = listeners_.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      change(*next);
      std::shared_ptr<const List> replacement = std::move(next);
      if (listeners_.compare_exchange_weak(current, replacement)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> listeners_{std::make_shared<const List>()};
  std::atomic<int> next_id_{1};
};

}  // namespace cs
