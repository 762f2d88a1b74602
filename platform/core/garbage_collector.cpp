#include "platform/core/garbage_collector.h"

#include <malloc.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <new>

namespace cs {

struct ObjectHeapCollector::State {
  mutable std::mutex mutex;
  GCMode mode = GCMode::Enabled;
  int64_t liveBytes = 0;
  int64_t garbageBytes = 0;
  uint64_t timeSlice = 3'000'000;  // 3 ms
  struct Block {
    void* p;
    size_t size;
  };
  std::deque<Block> garbage;
};

ObjectHeapCollector& ObjectHeapCollector::Get() {
  // Never destroyed: objects freed during static destruction still find it.
  static ObjectHeapCollector* collector = new ObjectHeapCollector();
  return *collector;
}

ObjectHeapCollector::State& ObjectHeapCollector::state() const {
  static State* s = new State();
  return *s;
}

void* ObjectHeapCollector::Allocate(size_t size) {
  void* p = ::operator new(size);
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.liveBytes += static_cast<int64_t>(size);
  return p;
}

void ObjectHeapCollector::Release(void* p, size_t size) {
  if (!p) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.liveBytes -= static_cast<int64_t>(size);
  s.garbageBytes += static_cast<int64_t>(size);
  s.garbage.push_back({p, size});
}

void ObjectHeapCollector::SetMode(GCMode mode) {
  std::lock_guard lock(state().mutex);
  state().mode = mode;
}

GCMode ObjectHeapCollector::GetMode() const {
  std::lock_guard lock(state().mutex);
  return state().mode;
}

int64_t ObjectHeapCollector::GetUsedHeapSize() const {
  std::lock_guard lock(state().mutex);
  return state().liveBytes + state().garbageBytes;
}

int64_t ObjectHeapCollector::GarbageBytes() const {
  std::lock_guard lock(state().mutex);
  return state().garbageBytes;
}

size_t ObjectHeapCollector::GarbageBlocks() const {
  std::lock_guard lock(state().mutex);
  return state().garbage.size();
}

uint64_t ObjectHeapCollector::IncrementalTimeSliceNanoseconds() const {
  std::lock_guard lock(state().mutex);
  return state().timeSlice;
}

void ObjectHeapCollector::SetIncrementalTimeSlice(uint64_t nanoseconds) {
  std::lock_guard lock(state().mutex);
  state().timeSlice = nanoseconds;
}

bool ObjectHeapCollector::CollectIncremental(uint64_t nanoseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto budget = std::chrono::nanoseconds(nanoseconds);
  State& s = state();
  std::unique_lock lock(s.mutex);
  do {
    if (s.garbage.empty()) return false;
    State::Block b = s.garbage.front();
    s.garbage.pop_front();
    s.garbageBytes -= static_cast<int64_t>(b.size);
    lock.unlock();
    ::operator delete(b.p, b.size);
    lock.lock();
  } while (Clock::now() - start < budget);
  return !s.garbage.empty();
}

void ObjectHeapCollector::Collect(int) {
  State& s = state();
  std::deque<State::Block> all;
  {
    std::lock_guard lock(s.mutex);
    all.swap(s.garbage);
    s.garbageBytes = 0;
  }
  for (auto& b : all) ::operator delete(b.p, b.size);
  malloc_trim(0);
}

void ObjectHeapCollector::OnFrameEnd() {
  State& s = state();
  std::deque<State::Block> all;
  {
    std::lock_guard lock(s.mutex);
    if (s.mode != GCMode::Enabled) return;
    all.swap(s.garbage);
    s.garbageBytes = 0;
  }
  for (auto& b : all) ::operator delete(b.p, b.size);
}

namespace {
std::shared_ptr<IGarbageCollector>& Installed() {
  static std::shared_ptr<IGarbageCollector> installed;
  return installed;
}
}  // namespace

IGarbageCollector& GarbageCollector::Current() {
  if (auto& c = Installed()) return *c;
  return ObjectHeapCollector::Get();
}

void GarbageCollector::Install(std::shared_ptr<IGarbageCollector> collector) {
  Installed() = std::move(collector);
}

void GarbageCollector::Reset() {
  Installed().reset();
}

}  // namespace cs
