#pragma once
// Counts heap allocations: include in exactly one benchmark source per executable (it replaces
// the global operator new). Read g_allocs before and after the code you measure.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

inline std::atomic<long long> g_allocs{0};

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Prints a figure in the form every benchmark of the project ends with.
inline void Metric(const char* name, double value, const char* unit) {
  std::printf("METRIC %s %.6g %s\n", name, value, unit);
}
