#pragma once
// Bullet's small allocations, kept for reuse. Bullet allocates a few small arrays whenever two
// objects begin to touch (a compound's child algorithms, manifold lists, node stacks) and frees
// them when they part; in a city where cars keep meeting kerbs, props and each other that is a
// steady stream of heap calls. The pool serves those sizes from free lists of blocks carved out
// of larger slabs, so steady play reuses memory instead of asking the heap.
//
// Installed as Bullet's allocator by the physics service before it builds its world. Blocks it
// did not hand out (Bullet allocations made before it was installed, and large ones) are given
// back to the backing allocator, so installing it at any time is safe. Thread-safe.

#include <cstddef>

namespace cs {

class BulletBlockPool {
 public:
  using AllocFn = void* (*)(size_t);
  using FreeFn = void (*)(void*);

  // Makes the pool Bullet's allocator (once; later calls do nothing).
  static void Install();
  // Where slabs and large blocks come from; malloc and free unless set (a test that counts
  // heap calls sets its own). Set it before the pool hands out any block.
  static void SetBacking(AllocFn alloc, FreeFn free);

  static void* Allocate(size_t size);
  static void Free(void* p);

  // Blocks handed out and not yet freed, slabs taken from the backing allocator, and every
  // request the pool has served from its own blocks.
  static size_t BlocksInUse();
  static size_t Slabs();
  static size_t Served();
};

}  // namespace cs
