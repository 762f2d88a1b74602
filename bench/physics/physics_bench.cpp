// Cost of one physics step in a city: 400 static buildings on a ground slab, 50 dynamic bodies
// thrown about the streets and 20 cars on four wheels driving circles; plus the buffer queries
// the cameras use every frame. The same city is also built as a plain Bullet program (a
// dynamics world of the same bodies, the cars on Bullet's own raycast vehicle) and stepped in
// the same run: the engine's step should cost little more than Bullet's.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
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
      auto* car = GameObject::Create(
          "Car", Vector3{350.0f + 30.0f * (k % 5), 0.6f, -60.0f + 30.0f * (k / 5)});
      car->AddComponent<Rigidbody>()->set_mass(1400);
      auto* box = car->AddComponent<BoxCollider>();
      box->set_size({1.8f, 0.6f, 4.2f});
      box->set_center({0, 0.4f, 0});
      auto* driver = car->AddComponent<CircleDriver>();
      const Vector3 mounts[4] = {
          {-0.85f, 0, 1.4f}, {0.85f, 0, 1.4f}, {-0.85f, 0, -1.4f}, {0.85f, 0, -1.4f}};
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
double g_bullet_step_ms = 0, g_step_ratio = 0;

// The city above written straight against Bullet: what the step costs without the engine.
struct PlainBulletCity {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRaycastVehicle>> cars;
  std::vector<btRigidBody*> loose;
  int steps = 0;

  btCollisionShape* Shape(btCollisionShape* s) {
    shapes.emplace_back(s);
    return s;
  }
  void Static(btCollisionShape* s, btVector3 at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get());
    statics.push_back(std::move(o));
  }
  btRigidBody* Body(btCollisionShape* s, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    s->calculateLocalInertia(mass, inertia);
    motions.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    auto b = std::make_unique<btRigidBody>(mass, motions.back().get(), s, inertia);
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
    return bodies.back().get();
  }

  PlainBulletCity() {
    world.setGravity(btVector3(0, -9.81f, 0));
    Static(Shape(new btBoxShape(btVector3(600, 0.5f, 600))), btVector3(0, -0.5f, 0));
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 20; ++j) {
        float h = 10.0f + static_cast<float>((i * 7 + j * 13) % 30);
        Static(Shape(new btBoxShape(btVector3(6, h * 0.5f, 6))),
               btVector3(-250.0f + 25.0f * i, h * 0.5f, -250.0f + 25.0f * j));
      }
    btCollisionShape* cube = Shape(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
    btCollisionShape* ball = Shape(new btSphereShape(0.5f));
    for (int k = 0; k < 50; ++k) {
      btVector3 p(-237.5f + 25.0f * (k % 10), 1.0f + (k % 3), -237.5f + 50.0f * (k / 10));
      loose.push_back(Body(k % 2 ? cube : ball, 5.0f + k % 7, p));
    }
    // A chassis box raised on its centre, as the engine's car has it.
    auto* chassis = new btCompoundShape();
    chassis->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)),
                           Shape(new btBoxShape(btVector3(0.9f, 0.3f, 2.1f))));
    Shape(chassis);
    for (int k = 0; k < 20; ++k) {
      btRigidBody* b =
          Body(chassis, 1400, btVector3(350.0f + 30.0f * (k % 5), 0.6f, -60.0f + 30.0f * (k / 5)));
      b->setActivationState(DISABLE_DEACTIVATION);
      auto v = std::make_unique<btRaycastVehicle>(tuning, b, &raycaster);
      v->setCoordinateSystem(0, 1, 2);
      const btVector3 mounts[4] = {
          {-0.85f, 0, 1.4f}, {0.85f, 0, 1.4f}, {-0.85f, 0, -1.4f}, {0.85f, 0, -1.4f}};
      for (int i = 0; i < 4; ++i)
        v->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning,
                    i < 2);
      world.addVehicle(v.get());
      cars.push_back(std::move(v));
    }
  }
  ~PlainBulletCity() {
    for (auto& v : cars) world.removeVehicle(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  // The same game code as the engine's city: throttle in a circle with a brake now and then,
  // and the loose bodies thrown up every 2 s.
  void Step() {
    ++steps;
    bool braking = steps % 600 > 540;
    for (auto& v : cars)
      for (int i = 0; i < 4; ++i) {
        v->applyEngineForce(i >= 2 && !braking ? 500.0f / 0.35f : 0.0f, i);
        v->setBrake(braking ? 2500.0f / 0.35f : 0.0f, i);
        if (i < 2) v->setSteeringValue(18.0f * 3.14159265f / 180.0f, i);
      }
    if (steps % 100 == 0)
      for (size_t i = 0; i < loose.size(); ++i) {
        float a = static_cast<float>(i) * 0.7f + static_cast<float>(steps) * 0.01f;
        loose[i]->activate(true);
        loose[i]->setLinearVelocity(loose[i]->getLinearVelocity() +
                                    btVector3(std::cos(a) * 3.0f, 6.0f, std::sin(a) * 3.0f));
      }
    world.stepSimulation(0.02f, 0, 0.02f);
  }
};

void BM_CityStep(benchmark::State& state) {
  City city;
  PlainBulletCity plain;
  for (int i = 0; i < 200; ++i) {
    city.Step();
    plain.Step();
  }
  long long timed = 0;
  for (auto _ : state) {
    city.Step();
    ++timed;
  }
  // The plain city catches up, so that both are at the same point of their play (the same
  // throws, the same braking) when they are compared.
  for (long long i = 0; i < timed; ++i) plain.Step();
  // The reported figures: 2000 further steps (40 s of play), the engine's city and the plain one
  // stepped in turns of 50, which goes first alternating, so that both see the same machine. The
  // figures are the medians over the turns: a turn that another process slowed down does not
  // decide them.
  constexpr int kRounds = 40, kSteps = 50;
  std::vector<double> engineMs, bulletMs, ratios;
  long long allocs = 0;
  auto engineTurn = [&] {
    auto t0 = std::chrono::steady_clock::now();
    long long a0 = g_allocs.load();
    AllocStacks::Record(true);
    for (int i = 0; i < kSteps; ++i) city.Step();
    AllocStacks::Record(false);
    allocs += g_allocs.load() - a0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  auto plainTurn = [&] {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) plain.Step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  for (int round = 0; round < kRounds; ++round) {
    double e, b;
    if (round % 2 == 0) {
      e = engineTurn();
      b = plainTurn();
    } else {
      b = plainTurn();
      e = engineTurn();
    }
    engineMs.push_back(e / kSteps);
    bulletMs.push_back(b / kSteps);
    ratios.push_back(e / b);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return (v[v.size() / 2] + v[(v.size() - 1) / 2]) * 0.5;
  };
  g_allocs_per_step = static_cast<double>(allocs) / (kRounds * kSteps);
  AllocStacks::Print("physics step", kRounds * kSteps, "step");
  g_step_ms = median(engineMs);
  g_bullet_step_ms = median(bulletMs);
  g_step_ratio = median(ratios);
  state.counters["bullet_step_ms"] = g_bullet_step_ms;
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
  Metric("physics_bullet_step_ms", cs::g_bullet_step_ms, "ms");
  if (cs::g_step_ratio > 0) Metric("physics_step_vs_bullet_ratio", cs::g_step_ratio, "x");
  Metric("physics_spherecast_us", cs::g_cast_us, "us");
  Metric("physics_spherecast_allocs", cs::g_allocs_per_query, "allocs");
  return 0;
}
