// The engine's collector: destroyed objects are gone at once, their storage waits for the
// collector unless collection is automatic.
#include "platform/core/garbage_collector.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class GarbageCollectorTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    heap().Collect(0);
  }
  void TearDown() override {
    heap().SetMode(GCMode::Enabled);
    heap().SetIncrementalTimeSlice(3'000'000);
    EngineFixture::TearDown();
  }
  static ObjectHeapCollector& heap() { return ObjectHeapCollector::Get(); }

  // `n` objects destroyed in one frame; returns the used heap before they were made.
  int64_t MakeAndDestroy(int n) {
    int64_t before = GarbageCollector::GetUsedHeapSize();
    std::vector<Ref<GameObject>> made;
    Build([&] {
      for (int i = 0; i < n; ++i) made.emplace_back(GameObject::Create("Litter"));
      return 0;
    });
    EXPECT_GT(GarbageCollector::GetUsedHeapSize(), before);
    for (auto& r : made) Destroy(r.get());
    Step();
    for (auto& r : made) EXPECT_FALSE(r) << "a destroyed object reads empty at once";
    return before;
  }
};

TEST_F(GarbageCollectorTest, AutomaticModeReclaimsAtTheEndOfEveryFrame) {
  ASSERT_EQ(GarbageCollector::GetMode(), GCMode::Enabled);
  int64_t before = MakeAndDestroy(20);
  EXPECT_EQ(heap().GarbageBlocks(), 0u);
  EXPECT_EQ(GarbageCollector::GetUsedHeapSize(), before);
}

TEST_F(GarbageCollectorTest, WhenDisabledGarbageWaitsForStepsOrAFullCollection) {
  GarbageCollector::SetMode(GCMode::Disabled);
  int64_t before = MakeAndDestroy(20);
  size_t blocks = heap().GarbageBlocks();
  ASSERT_GE(blocks, 20u);  // each object, its transform and its components
  EXPECT_EQ(GarbageCollector::GetUsedHeapSize(), before + heap().GarbageBytes());
  Step(5);
  EXPECT_EQ(heap().GarbageBlocks(), blocks) << "no frame reclaims on its own";

  // A step with no time to spend still frees one block; each freed block leaves the used size.
  int64_t used = GarbageCollector::GetUsedHeapSize();
  EXPECT_TRUE(GarbageCollector::CollectIncremental(0));
  EXPECT_EQ(heap().GarbageBlocks(), blocks - 1);
  EXPECT_LT(GarbageCollector::GetUsedHeapSize(), used);
  // A generous budget frees everything there is.
  EXPECT_FALSE(GarbageCollector::CollectIncremental(1'000'000'000));
  EXPECT_EQ(heap().GarbageBlocks(), 0u);

  MakeAndDestroy(5);
  ASSERT_GT(heap().GarbageBlocks(), 0u);
  GarbageCollector::Collect(0);
  EXPECT_EQ(heap().GarbageBlocks(), 0u);
  EXPECT_EQ(GarbageCollector::GetUsedHeapSize(), before);
}

}  // namespace
}  // namespace cs
