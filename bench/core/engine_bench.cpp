// Frame dispatch and sequence resumption costs of the engine core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/alloc_counter.h"

namespace cs {
namespace {

class Spinner : public Behaviour {
 public:
  void Update() override { angle += 1.0f; }
  float angle = 0.0f;
};

class Waiter : public Behaviour {
 public:
  Sequence Loop() {
    for (;;) co_await NextFrame{};
  }
  Sequence Sleep() {
    // At 1/60 s a frame, 1000 s is about 60000 frames, so nearly every frame finds the sequence
    // still waiting.
    for (;;) co_await WaitForSeconds{1000.0f};
  }
};

struct World {
  VirtualClock clock;
  // Declared after the clock it is constructed with, so it is destroyed before that clock.
  std::unique_ptr<Engine> engine;
  World() {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>(clock);
  }
  void Frame() {
    // Simulated time moves by a fixed 1/60 s before the tick, however long the tick itself takes.
    clock.Advance(1.0 / 60.0);
    engine->Tick();
  }
};

constexpr int kObjects = 10000;

// Filled by the benchmarks and printed by main; a figure stays 0 when its benchmark is filtered
// out.
double g_dispatch_ns = 0, g_allocs_per_frame = 0, g_resume_ns = 0, g_wait_ns = 0, g_empty_ns = 0;

// Mean wall time of `frames` further frames, after warming up and the benchmark's own loop;
// `allocsPerFrame`, when given, gets the heap allocations per timed frame.
double NsPerFrame(World& w, benchmark::State& state, int frames, double* allocsPerFrame = nullptr) {
  for (int i = 0; i < 10; ++i) w.Frame();
  for (auto _ : state) w.Frame();
  // The count starts after the warm-up and the benchmark's own loop, so their allocations stay out
  // of the figure.
  long long a0 = g_allocs.load();
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) w.Frame();
  double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  if (allocsPerFrame) *allocsPerFrame = static_cast<double>(g_allocs.load() - a0) / frames;
  return ns / frames;
}

// Takes no World, so callers construct theirs first. The build scope closes on return, before any
// frame runs.
template <typename T>
void Spawn(const char* name) {
  BuildScope b;
  for (int i = 0; i < kObjects; ++i) GameObject::Create(name)->AddComponent<T>();
}

void BM_EmptyFrame(benchmark::State& state) {
  World w;
  g_empty_ns = NsPerFrame(w, state, 1000);
}
// Registered first because the later benchmarks subtract g_empty_ns.
BENCHMARK(BM_EmptyFrame);

void BM_UpdateDispatch(benchmark::State& state) {
  World w;
  Spawn<Spinner>("S");
  double ns = NsPerFrame(w, state, 2000, &g_allocs_per_frame);
  state.SetItemsProcessed(state.iterations() * kObjects);
  // With an empty frame of 1000 ns and a full one of 101000 ns, this gives 100000 / 10000 = 10 ns
  // per object.
  g_dispatch_ns = (ns - g_empty_ns) / kObjects;
}
BENCHMARK(BM_UpdateDispatch);

// Every waiter runs `seq`; the figure is the cost per sequence and frame above an empty frame.
double SequenceNs(benchmark::State& state, Sequence (Waiter::*seq)()) {
  World w;
  Spawn<Waiter>("W");
  // Each waiter creates its own sequence through the member pointer and starts it on itself,
  // giving kObjects sequences.
  for (auto* wt : w.engine->FindObjectsOfType<Waiter>()) wt->StartSequence((wt->*seq)());
  return (NsPerFrame(w, state, 1000) - g_empty_ns) / kObjects;
}

void BM_ResumeSequences(benchmark::State& state) {
  g_resume_ns = SequenceNs(state, &Waiter::Loop);
}
BENCHMARK(BM_ResumeSequences);

void BM_WaitingSequences(benchmark::State& state) {
  g_wait_ns = SequenceNs(state, &Waiter::Sleep);
}
BENCHMARK(BM_WaitingSequences);

}  // namespace
}  // namespace cs

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Printed after the run, when the globals hold the values from each benchmark's last call.
  Metric("dispatch_ns_per_object", cs::g_dispatch_ns, "ns");
  Metric("dispatch_allocs_per_frame", cs::g_allocs_per_frame, "allocs");
  Metric("sequence_resume_ns_per_sequence", cs::g_resume_ns, "ns");
  Metric("sequence_waiting_ns_per_sequence", cs::g_wait_ns, "ns");
  return 0;
}
