#pragma once
// The clock the simulated ad SDKs wait on: load latencies, countdowns and refresh intervals run
// in real (unscaled) time, so an ad keeps loading while the game is paused at time scale 0, and
// tests on the virtual clock decide when answers arrive.
//
// A SimScheduler is a list of tasks with delays. Any thread may add or cancel tasks; the engine's
// AdSimulationSystem runs the due ones on the main thread once a frame (after Update). A task's
// delay counts from the first frame that sees it, so a task added during a frame's Update is
// measured from that frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/engine.h"

namespace cs {

class SimScheduler {
 public:
  using Task = std::function<void()>;

  // Runs `task` on the main thread after `seconds` of real time. Returns an id for Cancel.
  uint64_t After(double seconds, Task task);
  void Cancel(uint64_t id);
  // Main thread: stamps new tasks with their due time and runs those that are due, earliest first.
  void Tick(double now);
  size_t Pending() const;

 private:
  struct Entry {
    uint64_t id;
    double delay;
    double due;
    bool stamped;
    Task task;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  uint64_t next_id_ = 1;
  std::vector<Entry> due_;  // main thread: the tasks being run by Tick
  bool ticking_ = false;
};

// Ticks every attached scheduler once a frame. Schedulers are held weakly: a stand-in that goes
// away simply stops being ticked.
class AdSimulationSystem final : public EngineSystem {
 public:
  void Attach(const std::shared_ptr<SimScheduler>& scheduler);
  void OnUpdate() override;

 private:
  std::vector<std::weak_ptr<SimScheduler>> schedulers_;
  bool ticking_ = false;
};

// Attaches `scheduler` to the current engine; false (with a warning) when there is none.
bool AttachToCurrentEngine(const std::shared_ptr<SimScheduler>& scheduler, const char* who);

}  // namespace cs
