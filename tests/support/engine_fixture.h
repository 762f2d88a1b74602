#pragma once
// A small world for tests: an engine on a virtual clock, a log capture, and frame stepping.
//
//   class MyTest : public cs::test::EngineFixture {};
//   TEST_F(MyTest, Something) {
//     auto* go = Build([&] { return cs::GameObject::Create("Thing"); });
//     Step(10);                 // ten frames of 1/60 s
//     StepSeconds(1.5);         // as many frames as make 1.5 s
//   }
//
// The frames wait for the SDK stand-ins' background work (main_thread_queue.h); a test fails
// when some of it never finished. CS_JITTER_SEED=N (and CS_JITTER_MAX_MS, default 20) in the
// environment shakes every background task by a random real-time delay, as a loaded machine
// would: the tests must pass all the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

namespace cs::test {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::SetFilter(LogType::Log);
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
    engine = std::make_unique<Engine>(clock, 1);
    if (const char* seed = std::getenv("CS_JITTER_SEED")) {
      const char* ms = std::getenv("CS_JITTER_MAX_MS");
      engine->mainThread().SetJitter(std::strtoull(seed, nullptr, 10),
                                     (ms ? std::strtod(ms, nullptr) : 20.0) / 1000.0);
    }
  }
  void TearDown() override {
    if (engine) {
      EXPECT_EQ(engine->mainThread().stalledWork(), expectedStalls)
          << "background work never finished (see the error log)";
    }
    engine.reset();
    Log::SetFilter(LogType::Log);
  }

  // Builds objects the way a scene or template does: Awake/OnEnable run when fn returns.
  template <typename F>
  auto Build(F&& fn) {
    BuildScope scope;
    return fn();
  }

  // Frames of `dt` seconds each (real time; scaled time follows the time scale).
  void Step(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) {
      clock.Advance(dt);
      engine->Tick();
    }
  }
  // Enough frames of `dt` to pass `seconds` of real time.
  void StepSeconds(double seconds, double dt = 1.0 / 60.0) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames < 1 ? 1 : frames, dt);
  }
  // Moves the device's date-time without running frames.
  void ShiftDateTime(double seconds) { clock.ShiftDateTime(seconds); }

  VirtualClock clock;
  std::unique_ptr<Engine> engine;
  // A test that makes background work hang on purpose says how many tasks it gives up on.
  int expectedStalls = 0;
  LogCapture log;
};

}  // namespace cs::test
