/*
 * Serves requests of up to 4096 bytes from power-of-two size classes and passes larger ones to the
 * backing allocator. Allocate tries the class's free list, then the unused tail of its newest
 * slab, then takes a new slab. Free learns a block's class from the slab its address falls in, so
 * blocks carry no header. One mutex guards the shared state, and slabs are never handed back to
 * the backing allocator.
 */
#include "platform/physics/bullet_block_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace cs {
namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kSmallest = 32;  // block sizes are 32, 64, ... 4096 bytes
constexpr int kClasses = 8;
constexpr size_t kLargest = kSmallest << (kClasses - 1);

// The link lies inside the free block itself, overwriting its old contents; even the smallest
// block has room for a pointer.
struct FreeBlock {
  FreeBlock* next;
};

struct Slab {
  uintptr_t begin;
  int sizeClass;
};

struct Pool {
  std::mutex mutex;
  BulletBlockPool::AllocFn backingAlloc = std::malloc;
  BulletBlockPool::FreeFn backingFree = std::free;
  FreeBlock* free[kClasses] = {};
  // The unused tail of each class's newest slab.
  char* bump[kClasses] = {};
  char* end[kClasses] = {};
  std::vector<Slab> slabs;  // sorted by address
  size_t inUse = 0;
  size_t served = 0;
};

Pool& ThePool() {
  // Never destroyed: Bullet objects freed during static destruction still find it.
  static Pool* pool = new Pool();
  return *pool;
}

// Rounds up to the class whose block fits: 100 bytes passes 32 and 64 and lands on 128, class 2.
// The size must not exceed kLargest, or the result would index past the class arrays.
int ClassOf(size_t size) {
  int c = 0;
  size_t block = kSmallest;
  while (block < size) {
    block <<= 1;
    ++c;
  }
  return c;
}

// The slab holding `p`, or null when the pool did not hand it out (mutex held).
const Slab* SlabOf(const Pool& pool, const void* p) {
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  // This finds the first slab that begins above the address, so the one before it is the only slab
  // that could hold it.
  auto it = std::upper_bound(pool.slabs.begin(), pool.slabs.end(), a,
                             [](uintptr_t x, const Slab& s) { return x < s.begin; });
  if (it == pool.slabs.begin()) return nullptr;
  --it;
  return a < it->begin + kSlabBytes ? &*it : nullptr;
}

void* BulletAlloc(size_t size) {
  return BulletBlockPool::Allocate(size);
}
void BulletFree(void* p) {
  BulletBlockPool::Free(p);
}

}  // namespace

void BulletBlockPool::Install() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(BulletAlloc, BulletFree); });
}

void BulletBlockPool::SetBacking(AllocFn alloc, FreeFn free) {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.backingAlloc = alloc ? alloc : std::malloc;
  pool.backingFree = free ? free : std::free;
}

void* BulletBlockPool::Allocate(size_t size) {
  Pool& pool = ThePool();
  if (size > kLargest) {
    AllocFn alloc;
    {
      std::lock_guard lock(pool.mutex);
      // Only the function pointer is read under the lock; the backing call itself runs without
      // holding up other threads.
      alloc = pool.backingAlloc;
    }
    return alloc(size);
  }
  // A request for zero bytes still gets a block of its own, from the smallest class.
  const int c = ClassOf(size == 0 ? 1 : size);
  const size_t block = kSmallest << c;
  std::lock_guard lock(pool.mutex);
  if (FreeBlock* b = pool.free[c]) {
    pool.free[c] = b->next;
    ++pool.inUse;
    ++pool.served;
    return b;
  }
  // Both pointers start null, so a class's first request also lands here and takes a slab.
  if (pool.bump[c] == pool.end[c]) {
    char* slab = static_cast<char*>(pool.backingAlloc(kSlabBytes));
    if (!slab) return nullptr;
    Slab s{reinterpret_cast<uintptr_t>(slab), c};
    // Inserting in address order keeps the list fit for the binary search in SlabOf.
    auto at = std::upper_bound(pool.slabs.begin(), pool.slabs.end(), s.begin,
                               [](uintptr_t x, const Slab& e) { return x < e.begin; });
    pool.slabs.insert(at, s);
    pool.bump[c] = slab;
    // The end falls on a whole number of blocks, so the equality test above meets it exactly:
    // 65536 / 4096 gives 16 blocks.
    pool.end[c] = slab + kSlabBytes / block * block;
  }
  void* p = pool.bump[c];
  pool.bump[c] += block;
  ++pool.inUse;
  ++pool.served;
  return p;
}

void BulletBlockPool::Free(void* p) {
  if (!p) return;
  Pool& pool = ThePool();
  FreeFn backingFree;
  {
    std::lock_guard lock(pool.mutex);
    if (const Slab* s = SlabOf(pool, p)) {
      auto* b = static_cast<FreeBlock*>(p);
      // The block goes to the head of its list, so the one freed last is reused first.
      b->next = pool.free[s->sizeClass];
      pool.free[s->sizeClass] = b;
      --pool.inUse;
      return;
    }
    backingFree = pool.backingFree;
  }
  backingFree(p);
}

size_t BulletBlockPool::BlocksInUse() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.inUse;
}

size_t BulletBlockPool::Slabs() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.slabs.size();
}

size_t BulletBlockPool::Served() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.served;
}

}  // namespace cs
