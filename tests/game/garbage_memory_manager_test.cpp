// The collector pacing, frame by frame, against a collector whose used heap the test sets.
#include "game/garbage_memory_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "platform/core/game_object.h"
#include "platform/core/garbage_collector.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

constexpr int64_t MiB = 1024 * 1024;

class ScriptedCollector : public IGarbageCollector {
 public:
  void SetMode(GCMode m) override { mode = m; }
  GCMode GetMode() const override { return mode; }
  int64_t GetUsedHeapSize() const override { return used; }
  uint64_t IncrementalTimeSliceNanoseconds() const override { return slice; }
  bool CollectIncremental(uint64_t ns) override {
    actions.push_back("step");
    budgets.push_back(ns);
    return false;
  }
  void Collect(int generation) override { actions.push_back("full" + std::to_string(generation)); }

  GCMode mode = GCMode::Enabled;
  int64_t used = 0;
  uint64_t slice = 3'000'000;
  std::vector<std::string> actions;
  std::vector<uint64_t> budgets;
};

class GarbageMemoryManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gc = std::make_shared<ScriptedCollector>();
    GarbageCollector::Install(gc);
    manager =
        Build([] { return GameObject::Create("Memory")->AddComponent<GarbageMemoryManager>(); });
    Step();  // Start, and the first look at the heap
    gc->actions.clear();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    GarbageCollector::Reset();
    AdConstants::enableGarbageCollector = nullptr;
  }
  // One frame at `used` bytes; what the manager ran in it ("" for nothing).
  std::string Frame(int64_t used) {
    gc->used = used;
    gc->actions.clear();
    Step();
    EXPECT_LE(gc->actions.size(), 1u);
    return gc->actions.empty() ? "" : gc->actions.front();
  }

  std::shared_ptr<ScriptedCollector> gc;
  GarbageMemoryManager* manager = nullptr;
};

TEST_F(GarbageMemoryManagerTest, StartSwitchesAutomaticCollectionOffAndEnableGcHandsItBack) {
  EXPECT_EQ(gc->mode, GCMode::Disabled);
  AdConstants::EnableGC();
  EXPECT_EQ(gc->mode, GCMode::Enabled);
  EXPECT_EQ(gc->actions, std::vector<std::string>{"full0"});
}

TEST_F(GarbageMemoryManagerTest, EachFrameRunsAStepAFullCollectionOrNothingByTheUsedHeap) {
  struct Seen {
    int64_t used;
    const char* ran;
  };
  // One run of frames from the start: until the heap first drops, every frame steps.
  const Seen frames[] = {
      {10 * MiB, "step"},       {10 * MiB, "step"},  // constant and at or above the mark
      {128 * MiB, "step"},                           // exactly the high-water mark
      {128 * MiB + 1, "full0"},                      // one byte more
      {40 * MiB, ""},                                // a drop: the mark moves to 48 MiB
      {30 * MiB, ""},                                // another: 38 MiB
      {38 * MiB - 1, ""},       {38 * MiB, "step"},   {38 * MiB, "step"}, {50 * MiB, "step"},
      {140 * MiB, "full0"},     {135 * MiB, "full0"},  // dropping, but still above the mark
      {100 * MiB, ""},                                 // mark 108 MiB
      {108 * MiB, "step"},
  };
  for (size_t i = 0; i < std::size(frames); ++i)
    EXPECT_EQ(Frame(frames[i].used), frames[i].ran)
        << "frame " << i << " at " << frames[i].used << " bytes";
  EXPECT_EQ(manager->lastFrameMemory, 108 * MiB);
  EXPECT_EQ(manager->nextCollectAt, 108 * MiB);
}

TEST_F(GarbageMemoryManagerTest, AStepsBudgetIsTheTimeSliceDividedByAMillion) {
  struct Case {
    uint64_t slice, budget;
  };
  for (Case k : {Case{3'000'000, 3}, Case{999'999, 0}, Case{7'500'000, 7}, Case{0, 0}}) {
    gc->slice = k.slice;
    gc->budgets.clear();
    ASSERT_EQ(Frame(1 * MiB), "step");
    ASSERT_EQ(gc->budgets.size(), 1u);
    EXPECT_EQ(gc->budgets[0], k.budget) << k.slice;
    EXPECT_EQ(GarbageMemoryManager::StepBudgetNanoseconds(k.slice), k.budget);
  }
}

}  // namespace
}  // namespace cs
