#pragma once
// Paces the engine's collector for the whole run: on start it switches automatic collection
// off, and from then on it looks at the used heap once a frame. Once the heap has grown 8 MiB
// past its last drop it runs one small incremental step a frame; above 128 MiB it runs a full
// collection. It sits on the start-up scene's whole-run object, so it starts before gameplay
// allocates much; AdConstants::EnableGC hands collection back to the engine.

#include <cstdint>

#include "platform/core/component.h"

namespace cs {

class GarbageMemoryManager : public Behaviour {
 public:
  // Growth past the last drop after which incremental steps begin.
  static constexpr int64_t kCollectAfterAllocating = 8 * 1024 * 1024;
  // Above this used size a full collection runs.
  static constexpr int64_t kHighWater = 128 * 1024 * 1024;

  int64_t lastFrameMemory = 0;
  int64_t nextCollectAt = 0;

  void Start() override;
  void Update() override;

  // The budget of one incremental step: the collector's time slice divided by 1 000 000, the
  // remainder dropped. A 3 ms slice (3 000 000 ns) gives 3 ns: the step frees at least one
  // block and then stops.
  static uint64_t StepBudgetNanoseconds(uint64_t timeSliceNanoseconds);
};

}  // namespace cs
