// Steady-state cost of the engine services a gameplay frame uses: 200 running tweens, 100
// animators driven by gameplay-like scripts (parameters every frame, root motion taken over by
// half of them, hand IK), touch and keyboard input written every frame, looping audio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "support/alloc_counter.h"

namespace cs {
namespace {

// StartTweens() tops up to this total: 150 mover tweens and 30 image fills make 180, so 20
// self-renewing delayed calls bring it to 200.
constexpr int kTweens = 200;
constexpr int kAnimators = 100;

// What a character or zombie script does to its animator each frame.
class Driver : public Behaviour {
 public:
  // Update() and the callbacks use this unchecked, so it has to be set before the first
  // Engine::Tick(); World does so right after adding the component.
  Animator* animator = nullptr;
  int frame = 0;
  void Update() override {
    ++frame;
    animator->SetFloat("Movement", TouchInput::GetAxis("Vertical") * 3.0f);
    // The flag flips every 30 frames: frame 30 gives 1 % 2, so false, and frame 60 gives 2 % 2, so
    // true. That keeps animators crossing between Idle and Walk.
    if (frame % 30 == 0) animator->SetBool("Walking", (frame / 30) % 2 == 0);
    if (frame % 90 == 0) animator->SetTrigger("Attack");
    // No transition in Controller() tests Variant or Movement, so these writes add parameter
    // traffic without changing which state is entered.
    if (TouchInput::GetButtonDown("Jump")) animator->SetInteger("Variant", frame % 3);
  }
  void OnAnimatorIK(int) override {
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    animator->SetIKPosition(AvatarIKGoal::LeftHand, transform()->position());
  }
};

// The zombie's way: it places the body from the root motion itself.
class RootMover : public Driver {
 public:
  void OnAnimatorMove() override { transform()->set_position(animator->rootPosition()); }
};

// Enters minus exits of the state it is attached to, which gives the state callbacks a small piece
// of real work.
struct HitBoxHook : StateMachineBehaviour {
  int live = 0;
  void OnStateEnter(Animator*, const AnimatorStateInfo&, int) override { ++live; }
  void OnStateExit(Animator*, const AnimatorStateInfo&, int) override { --live; }
};

// World builds this once and hands the same controller to all its animators.
std::shared_ptr<AnimatorController> Controller() {
  auto c = std::make_shared<AnimatorController>("Zombie");
  c->AddFloat("Movement");
  c->AddBool("Walking");
  c->AddTrigger("Attack");
  c->AddInt("Variant");
  c->AddState("Idle", 2.0f);
  c->AddState("Walk", 1.0f).rootVelocity = {0, 0, 1.2f};
  c->AddState("Attack", 0.8f).loop = false;
  c->AddTransition("Idle", "Walk").When(AnimatorConditionMode::If, "Walking");
  c->AddTransition("Walk", "Idle").When(AnimatorConditionMode::IfNot, "Walking");
  // Attack can be entered from any state on its trigger, but leaves by exit time alone, so no
  // parameter has to be reset to get back to Idle.
  c->AddAnyStateTransition("Attack").When(AnimatorConditionMode::If, "Attack");
  c->AddTransition("Attack", "Idle").ExitTime(1.0f);
  c->AddStateBehaviour<HitBoxHook>("Attack");
  return c;
}

// The engine is built on clock, so clock is declared first: members are destroyed in reverse order
// and the engine goes before the clock it was given.
struct World {
  VirtualClock clock;
  std::unique_ptr<Engine> engine;
  std::vector<GameObject*> movers;
  int frame = 0;

  World() {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>(clock);
    auto controller = Controller();
    AudioClip* loopClip = AudioClip::Create("bench_engine_loop", 2.0f);
    BuildScope scope;
    for (int i = 0; i < kAnimators; ++i) {
      auto* go = GameObject::Create("Npc", Vector3{static_cast<float>(i), 0, 0});
      auto* a = go->AddComponent<Animator>();
      a->set_runtimeAnimatorController(controller);
      a->applyRootMotion = true;
      // Odd indices get a RootMover and even ones a plain Driver, 50 of each, so both ways of
      // handling root motion are in the figure.
      Driver* d = (i % 2) ? go->AddComponent<RootMover>() : go->AddComponent<Driver>();
      d->animator = a;
      // Indices 0, 10 and so on up to 90 get a source: ten looping sources sharing one clip.
      if (i % 10 == 0) {
        auto* s = go->AddComponent<AudioSource>();
        s->set_clip(loopClip);
        s->set_loop(true);
      }
    }
    for (int i = 0; i < 150; ++i) {
      auto* go = GameObject::Create("Mover", Vector3{0, 0, static_cast<float>(i)});
      movers.push_back(go);
    }
    for (int i = 0; i < 30; ++i) GameObject::Create("Bar")->AddComponent<Image>();
  }

  void StartTweens() {
    int made = 0;
    // Movers alternate between a yoyo move and an endless rotation, 75 of each. Move lengths grow
    // with the index, from 1.01 s at i = 1 to 2.49 s at i = 149, so their turning points do not
    // fall on the same frame.
    for (size_t i = 0; i < movers.size(); ++i, ++made) {
      Transform* t = movers[i]->transform();
      if (i % 2)
        Tweens::Move(t, t->position() + Vector3{0, 5, 0}, 1.0f + 0.01f * static_cast<float>(i))
            ->SetLoops(-1, Tween::LoopType::Yoyo);
      else
        Tweens::Rotate(t, Vector3{0, 180, 0}, 2.0f)->SetEase(Ease::Linear)->SetLoops(-1);
    }
    for (Image* img : engine->FindObjectsOfType<Image>()) {
      Tweens::Fill(img, 1.0f, 0.7f)->SetUpdate(true)->SetLoops(-1, Tween::LoopType::Yoyo);
      ++made;
    }
    // Delayed calls that renew themselves: tweens that end and are made again every frame or so.
    while (made < kTweens) {
      // made runs from 180 to 199 here, so delays range from 0.05 s to 0.11 s, about 3 to 7 frames
      // at 60 frames a second.
      Renew(this, 0.05f + 0.01f * static_cast<float>(made % 7));
      ++made;
    }
  }
  // The callback schedules its successor with the same delay, so a chain replaces its finished
  // tween with a new one and the load stays level.
  static void Renew(World* w, float seconds) {
    Tweens::DelayedCall(seconds, [w, seconds] { Renew(w, seconds); });
  }

  // Input is written before Tick() so that the scripts run by that tick can read it. The fixed
  // 1/60 s step makes the simulated time independent of how fast the machine runs.
  void Frame() {
    ++frame;
    TouchInput::SetAxis("Vertical", (frame % 120) < 60 ? 1.0f : -0.5f);
    TouchInput::SetAxis("Horizontal", 0.3f);
    Input::SetAxis("Vertical", 1.0f);
    if (frame % 20 == 0) TouchInput::PressButton("Jump");
    TouchInput::SetButton("Roll", (frame % 50) < 25);
    if (frame % 200 == 0) Input::PressKey(KeyCode::E);
    clock.Advance(1.0 / 60.0);
    engine->Tick();
  }
};

// Filled by the benchmark bodies and read in main(). A benchmark excluded by a command line filter
// leaves its figure at 0, and a repeated run overwrites the earlier one.
double g_allocs_per_frame = 0;
double g_core_allocs_per_frame = 0;
double g_tween_ns = 0;

// The engine's own frame (no services) as the baseline, so the figure is the services' share.
double CoreAllocsPerFrame() {
  VirtualClock clock;
  Log::SetConsole(false);
  Engine engine(clock);
  for (int i = 0; i < 100; ++i) {
    clock.Advance(1.0 / 60.0);
    engine.Tick();
  }
  // The first 100 ticks are left out so that start-up allocations do not count towards the
  // baseline.
  long long before = g_allocs.load();
  for (int i = 0; i < 1000; ++i) {
    clock.Advance(1.0 / 60.0);
    engine.Tick();
  }
  return static_cast<double>(g_allocs.load() - before) / 1000.0;
}

void BM_ServicesFrame(benchmark::State& state) {
  World w;
  w.StartTweens();
  for (int i = 0; i < 600; ++i) w.Frame();  // warm: pools, rings and lists at their size
  for (auto _ : state) w.Frame();
  // Allocations are counted over a separate run of 2000 frames, so the figure does not depend on
  // how many iterations the library chose for the timing loop.
  long long before = g_allocs.load();
  constexpr int kFrames = 2000;
  for (int i = 0; i < kFrames; ++i) w.Frame();
  g_allocs_per_frame = static_cast<double>(g_allocs.load() - before) / kFrames;
  state.counters["allocs/frame"] = g_allocs_per_frame;
  state.counters["tweens"] = Tweens::System()->activeCount();
  state.counters["animators"] = w.engine->GetSystem<AnimationSystem>().animatorCount();
}
BENCHMARK(BM_ServicesFrame)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate(benchmark::State& state) {
  World w;
  w.StartTweens();
  // One whole frame runs first; after it OnUpdate() is called directly and the clock is not
  // advanced, which leaves the rest of the engine out of the timing.
  w.Frame();
  TweenSystem& tweens = w.engine->GetSystem<TweenSystem>();
  for (auto _ : state) tweens.OnUpdate();
  // Our own timing for the figure: best of several batches.
  double best = 1e30;
  for (int rep = 0; rep < 7; ++rep) {
    constexpr int kPasses = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPasses; ++i) tweens.OnUpdate();
    double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        kPasses;
    // The minimum drops batches slowed by other work on the machine.
    best = std::min(best, ns);
  }
  // The divisor is at least 1, so an empty system cannot divide by zero. For example, 10000 ns a
  // pass over 200 tweens is 50 ns per tween.
  g_tween_ns = best / std::max(1, tweens.activeCount());
  state.counters["ns/tween"] = g_tween_ns;
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cs

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Measured after the benchmarks, when their worlds have been destroyed.
  cs::g_core_allocs_per_frame = cs::CoreAllocsPerFrame();
  // The difference is clamped at zero, because the baseline can be the larger figure, for instance
  // when BM_ServicesFrame was filtered out.
  Metric("services_allocs_per_frame",
         std::max(0.0, cs::g_allocs_per_frame - cs::g_core_allocs_per_frame), "allocs");
  Metric("tween_update_ns_per_tween", cs::g_tween_ns, "ns");
  return 0;
}
