// Cost of one physics step in a city: 400 static buildings on a ground slab, 50 dynamic bodies
// thrown about the streets and 20 cars on four wheels driving circles; plus the buffer queries
// the cameras use every frame.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/alloc_counter.h"

namespace cs {
namespace {

// Game code of a car: full throttle in a circle, with a brake now and then.
class CircleDriver : public Behaviour {
 public:
  void FixedUpdate() override {
    ++steps;
    bool braking = steps % 600 > 540;
    for (int i = 0; i < 4; ++i) {
      wheels[i]->set_motorTorque(i >= 2 && !braking ? 500.0f : 0.0f);
      wheels[i]->set_brakeTorque(braking ? 2500.0f : 0.0f);
      if (i < 2) wheels[i]->set_steerAngle(18.0f);
    }
  }
  WheelCollider* wheels[4] = {};
  int steps = 0;
};

// Game code that keeps the loose bodies moving: every 2 s each is thrown up again.
class Thrower : public Behaviour {
 public:
  void FixedUpdate() override {
    if (++steps % 100 != 0) return;
    for (size_t i = 0; i < bodies.size(); ++i) {
      float a = static_cast<float>(i) * 0.7f + static_cast<float>(steps) * 0.01f;
      bodies[i]->AddForce({std::cos(a) * 3.0f, 6.0f, std::sin(a) * 3.0f},
                          ForceMode::VelocityChange);
    }
  }
  std::vector<Rigidbody*> bodies;
  int steps = 0;
};

struct City {
  VirtualClock clock;
  std::unique_ptr<Engine> engine;

  City() {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>(clock);
    BuildScope scope;
    auto* ground = GameObject::Create("Ground", Vector3{0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->set_size({1200, 1, 1200});
    // 20 x 20 blocks, 12 m buildings on a 25 m grid.
    auto* city = GameObject::Create("City");
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 20; ++j) {
        float h = 10.0f + static_cast<float>((i * 7 + j * 13) % 30);
        auto* b = GameObject::Create("Building",
                                     Vector3{-250.0f + 25.0f * i, h * 0.5f, -250.0f + 25.0f * j},
                                     Quaternion{}, city->transform());
        b->AddComponent<BoxCollider>()->set_size({12, h, 12});
      }
    auto* thrower = GameObject::Create("Thrower")->AddComponent<Thrower>();
    for (int k = 0; k < 50; ++k) {
      // In the streets between the blocks.
      Vector3 p{-237.5f + 25.0f * (k % 10), 1.0f + (k % 3), -237.5f + 50.0f * (k / 10)};
      auto* g = GameObject::Create("Loose", p);
      auto* rb = g->AddComponent<Rigidbody>();
      rb->set_mass(5.0f + k % 7);
      if (k % 2)
        g->AddComponent<BoxCollider>()->set_size({1, 1, 1});
      else
        g->AddComponent<SphereCollider>()->set_radius(0.5f);
      thrower->bodies.push_back(rb);
    }
    // A car park beside the city.
    for (int k = 0; k < 20; ++k) {
      auto* car = GameObject::Create("Car", Vector3{350.0f + 30.0f * (k % 5), 0.6f, -60.0f + 30.0f * (k / 5)});
      car->AddComponent<Rigidbody>()->set_mass(1400);
      auto* box = car->AddComponent<BoxCollider>();
      box->set_size({1.8f, 0.6f, 4.2f});
      box->set_center({0, 0.4f, 0});
      auto* driver = car->AddComponent<CircleDriver>();
      const Vector3 mounts[4] = {{-0.85f, 0, 1.4f}, {0.85f, 0, 1.4f}, {-0.85f, 0, -1.4f},
                                 {0.85f, 0, -1.4f}};
      for (int i = 0; i < 4; ++i) {
        auto* w = GameObject::Create("Wheel", car->transform());
        w->transform()->set_localPosition(mounts[i]);
        driver->wheels[i] = w->AddComponent<WheelCollider>();
        driver->wheels[i]->set_radius(0.35f);
      }
    }
  }
  void Step() {
    clock.Advance(0.02);
    engine->Tick();
  }
};

double g_step_ms = 0, g_cast_us = 0, g_allocs_per_query = 0, g_allocs_per_step = 0;

void BM_CityStep(benchmark::State& state) {
  City city;
  for (int i = 0; i < 200; ++i) city.Step();
  for (auto _ : state) city.Step();
  // The reported figure: the mean over 2000 further steps (40 s of play).
  auto t0 = std::chrono::steady_clock::now();
  long long a0 = g_allocs.load();
  for (int i = 0; i < 2000; ++i) city.Step();
  g_allocs_per_step = static_cast<double>(g_allocs.load() - a0) / 2000.0;
  g_step_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      2000.0;
}
BENCHMARK(BM_CityStep)->Unit(benchmark::kMillisecond);

void BM_CameraSphereCast(benchmark::State& state) {
  City city;
  for (int i = 0; i < 50; ++i) city.Step();
  std::array<RaycastHit, 32> hits;
  auto cast = [&](int i) {
    Vector3 from{-240.0f + static_cast<float>(i % 400), 2.0f, -237.5f};
    return Physics::SphereCastNonAlloc(from, 0.2f, {0.3f, 0.2f, -1.0f}, hits, 8.0f,
                                       Physics::AllLayers, QueryTriggerInteraction::Ignore);
  };
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cast(i++));
  long long a0 = g_allocs.load();
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < 10000; ++k) benchmark::DoNotOptimize(cast(k));
  g_cast_us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
      10000.0;
  g_allocs_per_query = static_cast<double>(g_allocs.load() - a0) / 10000.0;
}
BENCHMARK(BM_CameraSphereCast)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cs

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Metric("physics_step_ms", cs::g_step_ms, "ms");
  Metric("physics_step_allocs", cs::g_allocs_per_step, "allocs");
  Metric("physics_spherecast_us", cs::g_cast_us, "us");
  Metric("physics_spherecast_allocs", cs::g_allocs_per_query, "allocs");
  return 0;
}
