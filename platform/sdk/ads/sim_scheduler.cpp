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
  // The due tasks are moved to a list kept between frames (a task that ticks this scheduler
  // again gets a list of its own), so a quiet frame allocates nothing.
  std::vector<Entry> nested;
  std::vector<Entry>& due = ticking_ ? nested : due_;
  due.clear();
  {
    std::lock_guard lock(mutex_);
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (!e.stamped) {
        e.due = now + e.delay;
        e.stamped = true;
      }
      if (e.due > now + 1e-9) {
        if (kept != i) entries_[kept] = std::move(e);
        ++kept;
      } else {
        due.push_back(std::move(e));
      }
    }
    entries_.resize(kept);
  }
  if (due.empty()) return;
  // Earliest first, then in the order they were added; the list is short.
  for (size_t i = 1; i < due.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      const Entry& a = due[j - 1];
      const Entry& b = due[j];
      if (a.due != b.due ? b.due < a.due : b.id < a.id)
        std::swap(due[j - 1], due[j]);
      else
        break;
    }
  const bool outer = !ticking_;
  ticking_ = true;
  for (auto& e : due) {
    try {
      e.task();
    } catch (const std::exception& ex) {
      Log::Exception(std::string("ad SDK simulation task threw: ") + ex.what());
    }
  }
  if (outer) {
    ticking_ = false;
    due.clear();
  }
}

size_t SimScheduler::Pending() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void AdSimulationSystem::Attach(const std::shared_ptr<SimScheduler>& scheduler) {
  // While the schedulers are being ticked the list only grows; gone ones are dropped later.
  if (!ticking_)
    std::erase_if(schedulers_, [](const std::weak_ptr<SimScheduler>& w) { return w.expired(); });
  for (auto& w : schedulers_)
    if (w.lock() == scheduler) return;
  schedulers_.push_back(scheduler);
}

void AdSimulationSystem::OnUpdate() {
  double now = Time::unscaledTimeAsDouble();
  // A task may attach another scheduler: it is ticked from the next frame on.
  const size_t n = schedulers_.size();
  ticking_ = true;
  for (size_t i = 0; i < n && i < schedulers_.size(); ++i)
    if (auto s = schedulers_[i].lock()) s->Tick(now);
  ticking_ = false;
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
