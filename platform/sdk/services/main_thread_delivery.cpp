#include "platform/sdk/services/main_thread_delivery.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cs {

MainThreadDelivery MainThreadDelivery::Current() {
  if (!Engine::HasCurrent()) return {};
  Engine& e = Engine::Current();
  return MainThreadDelivery(e.mainThread(), e.clock());
}

void MainThreadDelivery::Post(std::function<void()> fn) const {
  if (!queue_) {
    Log::Error("sdk: no engine is running; a result was dropped");
    return;
  }
  queue_->Post(std::move(fn));
}

void MainThreadDelivery::PostAt(double dueSeconds, std::function<void()> fn) const {
  if (!queue_) {
    Log::Error("sdk: no engine is running; a result was dropped");
    return;
  }
  // Re-posting from inside a drain lands in the next drain, so a waiting result costs one
  // closure per frame until it is due.
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  MainThreadDelivery self = *this;
  queue_->Post([self, dueSeconds, shared] {
    if (self.clock_->Seconds() + 1e-9 >= dueSeconds) {
      (*shared)();
    } else {
      self.PostAt(dueSeconds, std::move(*shared));
    }
  });
}

double MainThreadDelivery::Seconds() const { return clock_ ? clock_->Seconds() : 0.0; }

DateTime MainThreadDelivery::Now() const {
  return clock_ ? clock_->Now() : std::chrono::system_clock::now();
}

}  // namespace cs
