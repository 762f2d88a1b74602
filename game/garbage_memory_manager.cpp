/*
 * Replaces automatic garbage collection with a per-frame choice: Start disables the collector,
 * then Update picks a full collection, an incremental step or nothing from heap use.
 */
#include "game/garbage_memory_manager.h"

#include "ads/ad_constants.h"
#include "platform/core/garbage_collector.h"

namespace cs {

void GarbageMemoryManager::Start() {
  GarbageCollector::SetMode(GCMode::Disabled);
  AdConstants::enableGarbageCollector = [] {
    GarbageCollector::SetMode(GCMode::Enabled);
    GarbageCollector::Collect(0);
  };
}

uint64_t GarbageMemoryManager::StepBudgetNanoseconds(uint64_t timeSliceNanoseconds) {
  return timeSliceNanoseconds / 1'000'000;
}

void GarbageMemoryManager::Update() {
  const int64_t mem = GarbageCollector::GetUsedHeapSize();
  // A drop since last frame means memory was freed, so the next threshold restarts from the lower
  // level.
  if (mem < lastFrameMemory) nextCollectAt = mem + kCollectAfterAllocating;
  if (mem > kHighWater) {
    GarbageCollector::Collect(0);
  } else if (mem >= nextCollectAt) {
    GarbageCollector::CollectIncremental(
        StepBudgetNanoseconds(GarbageCollector::IncrementalTimeSliceNanoseconds()));
  }
  // Holds the reading taken before any collection above, so the next Update sees the drop.
  lastFrameMemory = mem;
}

}  // namespace cs
