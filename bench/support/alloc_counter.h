#pragma once
// Counts heap allocations: include in exactly one benchmark source per executable. It replaces
// the C library's malloc, calloc, realloc and the aligned allocators, so every allocation of
// the process is counted, whoever makes it: operator new (the C++ library's calls malloc),
// Bullet's allocator, the C libraries (SQLite, Recast, curl).
// Read g_allocs before and after the code you measure.
//
// Where they come from: run the benchmark with CS_ALLOC_STACKS=N in the environment, switch
// recording on round the code you measure (AllocStacks::Record(true/false)) and the N most
// frequent call stacks of the recorded allocations are printed by AllocStacks::Print().

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

inline std::atomic<long long> g_allocs{0};

namespace alloc_stacks {

constexpr int kDepth = 20;
constexpr int kSlots = 4096;

struct Slot {
  uint64_t hash = 0;
  long long count = 0;
  long long bytes = 0;
  int depth = 0;
  void* frames[kDepth] = {};
};

inline Slot g_slots[kSlots];
inline std::atomic<bool> g_on{false};
inline std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
inline thread_local bool t_inside = false;
inline long long g_lost = 0;

inline void Note(size_t bytes) {
  if (t_inside) return;  // backtrace() may allocate the first time it runs
  t_inside = true;
  void* frames[kDepth + 2];
  int n = backtrace(frames, kDepth + 2);
  // The first two frames are this function and the allocator.
  int skip = std::min(n, 2);
  uint64_t h = 1469598103934665603ull;
  for (int i = skip; i < n; ++i)
    h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  bool stored = false;
  for (int probe = 0; probe < kSlots; ++probe) {
    Slot& s = g_slots[(h + probe) % kSlots];
    if (s.count == 0) {
      s.hash = h;
      s.depth = n - skip;
      std::memcpy(s.frames, frames + skip, sizeof(void*) * s.depth);
    }
    if (s.hash == h) {
      ++s.count;
      s.bytes += static_cast<long long>(bytes);
      stored = true;
      break;
    }
  }
  if (!stored) ++g_lost;
  g_lock.clear(std::memory_order_release);
  t_inside = false;
}

}  // namespace alloc_stacks

inline void CountAlloc(size_t bytes) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (alloc_stacks::g_on.load(std::memory_order_relaxed)) alloc_stacks::Note(bytes);
}

extern "C" {
void* malloc(size_t n) {
  CountAlloc(n);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  CountAlloc(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (n) CountAlloc(n);
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  CountAlloc(n);
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  CountAlloc(n);
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  CountAlloc(n);
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

class AllocStacks {
 public:
  static bool Wanted() { return Top() > 0; }
  // Records the stacks of the allocations from now on (when CS_ALLOC_STACKS asks for them).
  static void Record(bool on) {
    if (on && Wanted()) {
      void* warm[4];
      backtrace(warm, 4);  // loads the unwinder before recording starts
    }
    alloc_stacks::g_on.store(on && Wanted());
  }
  // Prints the most frequent stacks recorded since the last Print() and forgets them.
  static void Print(const char* title, double perUnit, const char* unit) {
    if (!Wanted()) return;
    using alloc_stacks::Slot;
    Record(false);
    std::vector<Slot> slots;
    long long total = 0;
    for (Slot& s : alloc_stacks::g_slots) {
      if (s.count) slots.push_back(s);
      total += s.count;
      s = Slot{};
    }
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.count > b.count; });
    std::fprintf(stderr, "== allocation stacks, %s: %lld allocations in %zu stacks (%lld lost)\n",
                 title, total, slots.size(), alloc_stacks::g_lost);
    alloc_stacks::g_lost = 0;
    const int top = std::min<int>(Top(), static_cast<int>(slots.size()));
    for (int i = 0; i < top; ++i) {
      const Slot& s = slots[i];
      std::fprintf(stderr, "-- #%d: %lld allocations (%.3f per %s), %lld bytes\n", i + 1, s.count,
                   perUnit > 0 ? static_cast<double>(s.count) / perUnit : 0.0, unit, s.bytes);
      for (int f = 0; f < s.depth; ++f)
        std::fprintf(stderr, "   %s\n", Symbol(s.frames[f]).c_str());
    }
  }

 private:
  static int Top() {
    static const int top = [] {
      const char* v = std::getenv("CS_ALLOC_STACKS");
      return v ? std::atoi(v) : 0;
    }();
    return top;
  }
  // "function (file:line)" from the binary's symbols, through addr2line.
  static std::string Symbol(void* address) {
    static std::map<void*, std::string> known;
    auto it = known.find(address);
    if (it != known.end()) return it->second;
    std::string text;
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname) {
      // Return addresses point past the call; one byte back names the calling line.
      uintptr_t offset =
          reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
      char command[1024];
      std::snprintf(command, sizeof(command), "addr2line -f -C -p -e '%s' 0x%zx 2>/dev/null",
                    info.dli_fname, static_cast<size_t>(offset));
      if (FILE* pipe = popen(command, "r")) {
        char line[1024];
        while (std::fgets(line, sizeof(line), pipe)) text += line;
        pclose(pipe);
      }
      while (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.empty() || text.rfind("??", 0) == 0)
        text = std::string(info.dli_sname ? info.dli_sname : "?") + " in " + info.dli_fname;
    } else {
      char raw[32];
      std::snprintf(raw, sizeof(raw), "%p", address);
      text = raw;
    }
    known.emplace(address, text);
    return text;
  }
};

// Prints a figure in the form every benchmark of the project ends with.
inline void Metric(const char* name, double value, const char* unit) {
  std::printf("METRIC %s %.6g %s\n", name, value, unit);
}
