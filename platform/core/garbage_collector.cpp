/*
 * Defers the freeing of object memory: Release only queues a block, and the queue is emptied at
 * the end of a frame, by a full Collect, or bit by bit in CollectIncremental. Lists and counters
 * sit in one shared State under a mutex, while the deletes run outside it so other threads can go
 * on allocating. GarbageCollector::Current falls back to this collector when none is installed.
 */
#include "platform/core/garbage_collector.h"

#include <malloc.h>

#include <chrono>
#include <mutex>
#include <new>
#include <vector>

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
  // Blocks waiting to be freed, oldest first from `head`. Freeing a frame's garbage swaps the
  // list with `draining`, so neither is made anew each frame and both keep their capacity.
  std::vector<Block> garbage;
  // Blocks before head are already taken for freeing and must not be touched again; garbageBytes
  // counts only those from head on.
  size_t head = 0;
  // Lock this before mutex: TakeAll takes mutex while its caller holds this one, and the reverse
  // order could deadlock.
  std::mutex drainMutex;  // held while `draining` is in use
  std::vector<Block> draining;

  // Takes every waiting block into `draining` (drainMutex held, mutex not); with `automatic`,
  // only in the automatic mode.
  bool TakeAll(bool automatic) {
    std::lock_guard lock(mutex);
    // Tested again because OnFrameEnd lets go of mutex after its own test, and the mode may change
    // in between.
    if (automatic && mode != GCMode::Enabled) return false;
    draining.clear();
    draining.insert(draining.end(), garbage.begin() + static_cast<std::ptrdiff_t>(head),
                    garbage.end());
    garbage.clear();
    head = 0;
    garbageBytes = 0;
    return true;
  }
  void FreeDraining() {
    for (const Block& b : draining) ::operator delete(b.p, b.size);
    draining.clear();
  }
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

// size must be the one given to Allocate: it feeds both counters and the sized delete.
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

// Garbage counts as used until freed: after allocating 100 and 50 bytes and releasing the 50, this
// gives 100 + 50 = 150.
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
  return state().garbage.size() - state().head;
}

uint64_t ObjectHeapCollector::IncrementalTimeSliceNanoseconds() const {
  std::lock_guard lock(state().mutex);
  return state().timeSlice;
}

void ObjectHeapCollector::SetIncrementalTimeSlice(uint64_t nanoseconds) {
  std::lock_guard lock(state().mutex);
  state().timeSlice = nanoseconds;
}

// Works in any mode. With blocks waiting, it frees at least one even on a budget of 0, since the
// time is checked after each delete. Returns true while blocks remain.
bool ObjectHeapCollector::CollectIncremental(uint64_t nanoseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto budget = std::chrono::nanoseconds(nanoseconds);
  State& s = state();
  std::unique_lock lock(s.mutex);
  do {
    if (s.head == s.garbage.size()) {
      s.garbage.clear();
      s.head = 0;
      return false;
    }
    // Copied and stepped past before unlocking: a Release may regrow the vector meanwhile, and no
    // other thread can pick the same block.
    State::Block b = s.garbage[s.head++];
    s.garbageBytes -= static_cast<int64_t>(b.size);
    lock.unlock();
    ::operator delete(b.p, b.size);
    lock.lock();
  } while (Clock::now() - start < budget);
  // What was freed is dropped from the front once it is most of the list.
  if (s.head > 256 && s.head * 2 > s.garbage.size()) {
    // With 300 freed of 500, 600 > 500 and the front goes, leaving 200; with 300 of 700 it stays.
    s.garbage.erase(s.garbage.begin(), s.garbage.begin() + static_cast<std::ptrdiff_t>(s.head));
    s.head = 0;
  }
  return s.head < s.garbage.size();
}

void ObjectHeapCollector::Collect(int) {
  State& s = state();
  {
    std::lock_guard drain(s.drainMutex);
    s.TakeAll(false);
    s.FreeDraining();
  }
  // Deleted memory may stay cached in malloc; this asks glibc to return free memory to the system.
  malloc_trim(0);
}

void ObjectHeapCollector::OnFrameEnd() {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (s.mode != GCMode::Enabled || s.head == s.garbage.size()) return;
  }
  std::lock_guard drain(s.drainMutex);
  if (s.TakeAll(true)) s.FreeDraining();
}

namespace {
std::shared_ptr<IGarbageCollector>& Installed() {
  static std::shared_ptr<IGarbageCollector> installed;
  return installed;
}
}  // namespace

IGarbageCollector& GarbageCollector::Current() {
  // The reference is good only while that collector stays installed or is owned elsewhere, so
  // don't keep it across Install or Reset.
  if (auto& c = Installed()) return *c;
  return ObjectHeapCollector::Get();
}

// Passing null has the same effect as Reset.
void GarbageCollector::Install(std::shared_ptr<IGarbageCollector> collector) {
  Installed() = std::move(collector);
}

void GarbageCollector::Reset() {
  Installed().reset();
}

}  // namespace cs
