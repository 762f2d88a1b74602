// What the collector's pacing costs a frame. Each simulated frame makes and destroys a batch of
// game objects (the churn of spawned props, effects and traffic), then the frame ends. Three
// ways of reclaiming their storage: the engine's automatic reclamation at the end of every
// frame, the game's pacing (automatic collection off, one small step a frame past 8 MiB of
// growth, a full collection above 128 MiB), and none at all for reference.
//
// Figures per run: wall microseconds per frame and the used object heap at the end.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/garbage_memory_manager.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/garbage_collector.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

namespace {

using namespace cs;

enum Way { kAutomatic = 0, kPaced = 1, kNone = 2 };

class Litter : public Behaviour {
 public:
  float payload[32] = {};
};

void BM_FrameWithChurn(benchmark::State& state) {
  const Way way = static_cast<Way>(state.range(0));
  const int perFrame = static_cast<int>(state.range(1));
  Log::SetConsole(false);
  PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
  VirtualClock clock;
  auto engine = std::make_unique<Engine>(clock, 1);
  ObjectHeapCollector::Get().SetMode(GCMode::Enabled);
  if (way == kPaced) GameObject::Create("Memory")->AddComponent<GarbageMemoryManager>();
  if (way == kNone) ObjectHeapCollector::Get().SetMode(GCMode::Disabled);
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.clear();
    for (int i = 0; i < perFrame; ++i) {
      GameObject* go = GameObject::Create("Litter");
      go->AddComponent<Litter>();
      made.push_back(go);
    }
    for (GameObject* go : made) Destroy(go);
    clock.Advance(1.0 / 60.0);
    engine->Tick();
  }
  state.counters["heap_MiB"] =
      static_cast<double>(GarbageCollector::GetUsedHeapSize()) / (1024.0 * 1024.0);
  state.counters["garbage_blocks"] =
      static_cast<double>(ObjectHeapCollector::Get().GarbageBlocks());
  engine.reset();
  ObjectHeapCollector::Get().SetMode(GCMode::Enabled);
}

BENCHMARK(BM_FrameWithChurn)
    ->ArgNames({"way", "objects"})
    ->Args({kAutomatic, 200})
    ->Args({kPaced, 200})
    ->Args({kNone, 200})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
