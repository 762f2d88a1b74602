#include "platform/sdk/ads/sim_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cs {

uint64_t SimScheduler::After(double seconds, Task task) {
  std::lock_guard lock(mutex_);
  uint64_t id = next_id_++;
  entries_.push_back({id, seconds < 0 ? 0.0 : seconds, 0.0, false, std::move(task)});
  return id;
}

void SimScheduler::Cancel(uint64_t id) {
  if (id == 0) return;
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void SimScheduler::Tick(double now) {
  std::vector<Entry> due;
  {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
      if (!e.stamped) {
        e.due = now + e.delay;
        e.stamped = true;
      }
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [now](const Entry& e) { return e.due > now + 1e-9; });
    std::move(split, entries_.end(), std::back_inserter(due));
    entries_.erase(split, entries_.end());
  }
  std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  for (auto& e : due) {
    try {
      e.task();
    } catch (const std::exception& ex) {
      Log::Exception(std::string("ad SDK simulation task threw: ") + ex.what());
    }
  }
}

size_t SimScheduler::Pending() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void AdSimulationSystem::Attach(const std::shared_ptr<SimScheduler>& scheduler) {
  std::erase_if(schedulers_, [](const std::weak_ptr<SimScheduler>& w) { return w.expired(); });
  for (auto& w : schedulers_)
    if (w.lock() == scheduler) return;
  schedulers_.push_back(scheduler);
}

void AdSimulationSystem::OnUpdate() {
  double now = Time::unscaledTimeAsDouble();
  // Copy: a task may attach another scheduler.
  auto list = schedulers_;
  for (auto& w : list)
    if (auto s = w.lock()) s->Tick(now);
}

bool AttachToCurrentEngine(const std::shared_ptr<SimScheduler>& scheduler, const char* who) {
  if (!Engine::HasCurrent()) {
    Log::Warning(std::string(who) + ": no engine is running; simulated answers will not arrive");
    return false;
  }
  Engine::Current().GetSystem<AdSimulationSystem>().Attach(scheduler);
  return true;
}

}  // namespace cs
