#pragma once
// Counts heap allocations: include in exactly one benchmark source per executable (it replaces
// the global operator new, and Bullet's allocator is routed through the count too).
// Read g_allocs before and after the code you measure.

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

inline std::atomic<long long> g_allocs{0};

// Bullet allocates with malloc through a hook of its own.
inline void* CountedBulletAlloc(size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
inline void CountedBulletFree(void* p) {
  std::free(p);
}
inline const bool g_bullet_counted = [] {
  btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree);
  return true;
}();

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

// Prints a figure in the form every benchmark of the project ends with.
inline void Metric(const char* name, double value, const char* unit) {
  std::printf("METRIC %s %.6g %s\n", name, value, unit);
}
