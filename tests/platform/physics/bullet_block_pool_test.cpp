// The block pool behind Bullet's allocations.

#include "platform/physics/bullet_block_pool.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cs::test {
namespace {

TEST(BulletBlockPoolTest, FreedBlocksAreHandedOutAgainWithoutNewSlabs) {
  // Warm the size classes used below, then churn them as pairs that meet and part do.
  std::vector<void*> live;
  for (size_t size : {24u, 40u, 100u, 600u, 3000u}) live.push_back(BulletBlockPool::Allocate(size));
  for (void* p : live) BulletBlockPool::Free(p);
  const size_t slabs = BulletBlockPool::Slabs();
  const size_t inUse = BulletBlockPool::BlocksInUse();
  for (int round = 0; round < 2000; ++round) {
    live.clear();
    for (size_t size : {24u, 40u, 100u, 600u, 3000u}) {
      void* p = BulletBlockPool::Allocate(size);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
      std::memset(p, 0xab, size);  // the whole request is usable
      live.push_back(p);
    }
    for (void* p : live) BulletBlockPool::Free(p);
  }
  EXPECT_EQ(BulletBlockPool::Slabs(), slabs);
  EXPECT_EQ(BulletBlockPool::BlocksInUse(), inUse);

  // A block of one size class is reused for another request of that class.
  void* a = BulletBlockPool::Allocate(40);
  BulletBlockPool::Free(a);
  void* b = BulletBlockPool::Allocate(60);
  EXPECT_EQ(a, b);
  BulletBlockPool::Free(b);
}

TEST(BulletBlockPoolTest, LargeAndForeignBlocksGoToTheHeap) {
  const size_t inUse = BulletBlockPool::BlocksInUse();
  void* large = BulletBlockPool::Allocate(64 * 1024);
  ASSERT_NE(large, nullptr);
  std::memset(large, 0, 64 * 1024);
  EXPECT_EQ(BulletBlockPool::BlocksInUse(), inUse);
  BulletBlockPool::Free(large);
  // Bullet objects made before the pool was installed are freed through it too.
  BulletBlockPool::Free(std::malloc(48));
  BulletBlockPool::Free(nullptr);
  EXPECT_EQ(BulletBlockPool::BlocksInUse(), inUse);
}

TEST(BulletBlockPoolTest, BulletAllocatesFromThePoolOnceInstalled) {
  BulletBlockPool::Install();
  const size_t served = BulletBlockPool::Served();
  void* p = btAlignedAlloc(200, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  EXPECT_EQ(BulletBlockPool::Served(), served + 1);
  btAlignedFree(p);
}

}  // namespace
}  // namespace cs::test
