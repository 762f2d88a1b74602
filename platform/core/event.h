#pragma once
// Multicast scene events (what other engines call UnityEvent): listeners are called in the order
// they were added. Listeners added or removed during Invoke take effect from the next Invoke.

#include <functional>
#include <utility>
#include <vector>

namespace cs {

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id that RemoveListener accepts.
  int AddListener(Listener l) {
    listeners_.push_back({next_id_, std::move(l)});
    return next_id_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto copy = listeners_;  // a listener may change the list
    for (auto& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int next_id_ = 1;
};

}  // namespace cs
