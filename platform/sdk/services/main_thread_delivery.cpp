/*
 * Forwards callbacks and time reads to the queue and clock captured by Current(). Without an
 * engine, callbacks are logged and dropped, seconds read zero and the date comes from the system
 * clock.
 */
#include "platform/sdk/services/main_thread_delivery.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cs {

MainThreadDelivery MainThreadDelivery::Current() {
  if (!Engine::HasCurrent()) return {};
  Engine& e = Engine::Current();
  return MainThreadDelivery(e.mainThread(), e.clock());
}

void MainThreadDelivery::Post(std::function<void()> fn) const {
  // A dropped callback never runs, so its requester gets no answer.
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
  queue_->PostAt(dueSeconds, std::move(fn));
}

double MainThreadDelivery::Seconds() const {
  return clock_ ? clock_->Seconds() : 0.0;
}

DateTime MainThreadDelivery::Now() const {
  return clock_ ? clock_->Now() : std::chrono::system_clock::now();
}

}  // namespace cs
