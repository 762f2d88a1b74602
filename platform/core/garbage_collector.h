#pragma once
// The engine's collector: the memory of destroyed scene objects (game objects, components) is
// not handed back to the allocator when they are destroyed, but kept as garbage until the
// collector reclaims it. A destroyed object is gone at once (Ref reads empty, OnDestroy has run,
// its destructor has unhooked it from every system); only its storage waits.
//
// In Enabled mode the engine reclaims all garbage at the end of every frame. Disabled and
// Manual leave it to the game: CollectIncremental frees garbage for a time budget, Collect frees
// all of it and returns free heap memory to the system.
//
//   GarbageCollector::SetMode(GCMode::Disabled);
//   if (GarbageCollector::GetUsedHeapSize() > limit) GarbageCollector::Collect(0);
//
// Tests and tools may install another IGarbageCollector (Install); Reset brings back the
// engine's. Main thread only, apart from the allocation hooks, which are locked.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cs {

enum class GCMode { Disabled = 0, Enabled = 1, Manual = 2 };

class IGarbageCollector {
 public:
  virtual ~IGarbageCollector() = default;
  virtual void SetMode(GCMode mode) = 0;
  virtual GCMode GetMode() const = 0;
  // Bytes of scene objects alive plus garbage not yet reclaimed.
  virtual int64_t GetUsedHeapSize() const = 0;
  // The time slice one incremental step is meant to take.
  virtual uint64_t IncrementalTimeSliceNanoseconds() const = 0;
  // Reclaims garbage until `nanoseconds` have been spent (always at least one block when there
  // is any); true when garbage is left.
  virtual bool CollectIncremental(uint64_t nanoseconds) = 0;
  // Reclaims all garbage and returns free heap memory to the system. There is one generation.
  virtual void Collect(int generation) = 0;
};

// The engine's collector over the storage of scene objects.
class ObjectHeapCollector final : public IGarbageCollector {
 public:
  static ObjectHeapCollector& Get();

  void SetMode(GCMode mode) override;
  GCMode GetMode() const override;
  int64_t GetUsedHeapSize() const override;
  uint64_t IncrementalTimeSliceNanoseconds() const override;
  bool CollectIncremental(uint64_t nanoseconds) override;
  void Collect(int generation) override;

  void SetIncrementalTimeSlice(uint64_t nanoseconds);
  // Garbage waiting for the collector.
  int64_t GarbageBytes() const;
  size_t GarbageBlocks() const;
  // End of a frame: everything is reclaimed in Enabled mode.
  void OnFrameEnd();

  // Object's allocation functions.
  void* Allocate(size_t size);
  void Release(void* p, size_t size);

 private:
  ObjectHeapCollector() = default;
  struct State;
  State& state() const;
};

// The collector the game talks to.
class GarbageCollector {
 public:
  GarbageCollector() = delete;
  static IGarbageCollector& Current();
  static void Install(std::shared_ptr<IGarbageCollector> collector);
  static void Reset();

  static void SetMode(GCMode mode) { Current().SetMode(mode); }
  static GCMode GetMode() { return Current().GetMode(); }
  static int64_t GetUsedHeapSize() { return Current().GetUsedHeapSize(); }
  static uint64_t IncrementalTimeSliceNanoseconds() {
    return Current().IncrementalTimeSliceNanoseconds();
  }
  static bool CollectIncremental(uint64_t nanoseconds) {
    return Current().CollectIncremental(nanoseconds);
  }
  static void Collect(int generation = 0) { Current().Collect(generation); }
};

}  // namespace cs
