#pragma once
// How the service stand-ins hand results to game code: always through the engine's main-thread
// queue, never by calling back on the thread that did the work. A delivery is captured on the
// main thread when a request is made (from Engine::Current()); the stand-in that holds it must be
// shut down before that engine goes, since its worker threads post into the engine's queue.

#include <functional>

#include "platform/core/clock.h"
#include "platform/core/main_thread_queue.h"

namespace cs {

class MainThreadDelivery {
 public:
  MainThreadDelivery() = default;
  MainThreadDelivery(MainThreadQueue& queue, Clock& clock) : queue_(&queue), clock_(&clock) {}
  // The running engine's queue and clock; empty when no engine exists.
  static MainThreadDelivery Current();

  explicit operator bool() const { return queue_ != nullptr; }
  // Runs `fn` on the main thread at the next drain. Safe from any thread.
  void Post(std::function<void()> fn) const;
  // Runs `fn` on the first drain at which the engine's clock reads `dueSeconds` or later, so
  // simulated latencies follow the virtual clock in tests.
  void PostAt(double dueSeconds, std::function<void()> fn) const;
  // Monotonic seconds and the device date-time of the captured clock.
  double Seconds() const;
  DateTime Now() const;

 private:
  MainThreadQueue* queue_ = nullptr;
  Clock* clock_ = nullptr;
};

}  // namespace cs
