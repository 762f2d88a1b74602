// Navigation costs on a 1 km x 1 km city: building the mesh (roads and pavements walkable,
// buildings cut out) and one frame of 50 agents walking it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/nav/nav_mesh_system.h"

namespace {

using namespace cs;

constexpr int kBlocks = 10;       // blocks per side
constexpr float kPitch = 100.0f;  // block plus one road
constexpr float kRoad = 16.0f;    // road width
constexpr float kKerb = 0.15f;    // pavement height over the road

struct City {
  VirtualClock clock;
  std::unique_ptr<Engine> engine;
  int buildings = 0;

  City() {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>(clock, 7);
    BuildScope scope;
    auto box = [&](Vector3 pos, Vector3 size, bool walkable) {
      auto* go = GameObject::Create("Box", pos);
      auto* b = go->AddComponent<NavMeshSourceBox>();
      b->set_size(size);
      b->set_walkable(walkable);
    };
    const float side = kBlocks * kPitch;
    // The road network is the ground everywhere; blocks stand on it.
    box({side * 0.5f, -0.5f, side * 0.5f}, {side, 1.0f, side}, true);
    for (int bz = 0; bz < kBlocks; ++bz)
      for (int bx = 0; bx < kBlocks; ++bx) {
        const float x0 = bx * kPitch + kRoad * 0.5f, z0 = bz * kPitch + kRoad * 0.5f;
        const float blk = kPitch - kRoad;
        box({x0 + blk * 0.5f, kKerb * 0.5f, z0 + blk * 0.5f}, {blk, kKerb, blk}, true);
        if ((bx * 7 + bz * 3) % 6 == 0) continue;  // a park: lawn and paths only
        // A 3 x 3 grid of buildings with alleys between them.
        const float cell = blk / 3.0f;
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            float h = 8.0f + static_cast<float>((bx + bz * 3 + i * 5 + j * 7) % 6) * 6.0f;
            float w = cell - 6.0f;
            box({x0 + cell * (i + 0.5f), kKerb + h * 0.5f, z0 + cell * (j + 0.5f)}, {w, h, w},
                false);
            ++buildings;
          }
      }
  }
  NavMeshSystem& nav() { return engine->GetSystem<NavMeshSystem>(); }
};

double g_build_seconds = 0.0;
double g_update_ms = 0.0;

// state.range(0): build threads (0 = the default, one per core up to 8).
void BM_NavMeshBuild(benchmark::State& state) {
  City city;
  city.nav().settings.buildThreads = static_cast<int>(state.range(0));
  std::vector<double> times;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bool ok = city.nav().Rebuild();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(ok);
  }
  std::sort(times.begin(), times.end());
  if (state.range(0) == 0) g_build_seconds = times[times.size() / 2];
  state.counters["tiles"] = city.nav().tileCount();
  state.counters["polys"] = city.nav().polygonCount();
  state.counters["buildings"] = city.buildings;
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
// For comparison: a single-core device.
BENCHMARK(BM_NavMeshBuild)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A mesh point within `r` of the city centre.
Vector3 RandomPoint(float r) {
  const float side = kBlocks * kPitch;
  for (;;) {
    Vector3 p{side * 0.5f + Random::Range(-r, r), 0.0f, side * 0.5f + Random::Range(-r, r)};
    NavMeshHit hit;
    if (NavMesh::SamplePosition(p, hit, 5.0f, NavMesh::AllAreas)) return hit.position;
  }
}

void BM_NavAgents50Update(benchmark::State& state) {
  City city;
  city.nav().Rebuild();
  std::vector<NavMeshAgent*> agents;
  {
    BuildScope scope;
    // A busy scene: officers, zombies and animals within a few blocks of the player.
    for (int i = 0; i < 50; ++i) {
      Vector3 p = RandomPoint(150.0f);
      auto* go = GameObject::Create("Agent", p);
      agents.push_back(go->AddComponent<NavMeshAgent>());
    }
  }
  auto retarget = [&](NavMeshAgent* a) {
    Vector3 p = a->transform()->position();
    Vector3 d{Random::Range(-60.0f, 60.0f), 0.0f, Random::Range(-60.0f, 60.0f)};
    NavMeshHit hit;
    if (NavMesh::SamplePosition(p + d, hit, 10.0f, NavMesh::AllAreas))
      a->SetDestination(hit.position);
  };
  for (auto* a : agents) retarget(a);
  auto& time = city.engine->mutableTime();
  time.deltaTime = 1.0f / 60.0f;
  auto frame = [&] {
    for (auto* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 0.5f) retarget(a);
    time.time += time.deltaTime;
    ++time.frameCount;
    city.nav().OnUpdate();
  };
  for (int i = 0; i < 120; ++i) frame();  // paths planned, everyone under way
  std::vector<double> times;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  g_update_ms = times[times.size() / 2];
  int moving = 0;
  for (auto* a : agents) moving += a->velocity().magnitude() > 0.5f;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_NavAgents50Update)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("METRIC navmesh_build_s %.3f s\n", g_build_seconds);
  std::printf("METRIC nav_agents50_update_ms %.4f ms\n", g_update_ms);
  return 0;
}
