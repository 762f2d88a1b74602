// What a session recording writes: input states sampled between frames (holds, releases, taps
// that came and went between two frames, axis values to the last bit), the frames between as
// counts or as clock readings, the script's outside commands as written, and nothing of its
// waits and expectations. Then the same input played back from the recording reaches the game
// the same way.
#include "app/session_recorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/replay_commands.h"
#include "app/scenario_runner.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

std::vector<std::string> Body(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#' && line.rfind("start-", 0) != 0 && line != "fresh-start")
      out.push_back(line);
  return out;
}

class SessionRecorderTest : public test::EngineFixture {
 protected:
  SessionRecorder::Start start;
};

TEST_F(SessionRecorderTest, InputStatesAreSampledBetweenFrames) {
  SessionRecorder rec(*engine, start);
  Step(2);
  TouchInput::SetAxis("Vertical", 0.3f);
  TouchInput::SetButton("Jump", true);
  Input::PressKey(KeyCode::E);
  Step();
  TouchInput::SetButton("Jump", false);
  TouchInput::PressButton("Shoot");  // pressed and let go before the frame
  Input::SetKey(KeyCode::R, true);
  Input::SetAxis("Horizontal", -1.0f);
  Step(40);
  rec.Finish();
  EXPECT_EQ(Body(rec.text()), (std::vector<std::string>{
                                  "wait frames 2",
                                  "axis Vertical 0.300000012",
                                  "hold Jump",
                                  "key E",
                                  "wait frames 1",
                                  "key-axis Horizontal -1",
                                  "release Jump",
                                  "press Shoot",
                                  "hold-key R",
                                  "wait frames 30",
                                  "wait frames 10",
                              }));
  EXPECT_EQ(rec.frames(), 43u);
}

TEST_F(SessionRecorderTest, FramesOfAnotherLengthKeepTheirClockReadings) {
  start.wallClock = true;
  SessionRecorder rec(*engine, start);
  Step(1, 0.02);
  Step(1, 0.0125);
  rec.Finish();
  auto body = Body(rec.text());
  ASSERT_EQ(body.size(), 1u);
  double a = 0, b = 0;
  std::string verb;
  std::istringstream(body[0]) >> verb >> a >> b;
  EXPECT_EQ(verb, "frame-times");
  EXPECT_EQ(a, 0.02);
  EXPECT_EQ(b, 0.02 + 0.0125) << "the readings are written to the last bit";
}

TEST_F(SessionRecorderTest, AScriptIsRecordedAsItsOutsideCommandsAndFramesAndPlaysBack) {
  std::string recording;
  {
    SessionRecorder rec(*engine, start);
    ScenarioRunner runner(*engine);
    AddReplayCommands(runner);
    runner.onCommand = [&](const ScenarioCommand& c) { rec.OnScenarioCommand(c); };
    ASSERT_TRUE(runner.RunText(
        "log \"two  spaces\"\naxis Horizontal1 0.5\nwait realtime 0.1\nexpect-no-log nothing\n"
        "press Jump\nwait frames 1\nreset-input\nwait frames 1\n"))
        << runner.error();
    rec.Finish();
    recording = rec.text();
  }
  std::vector<std::string> body = Body(recording);
  EXPECT_EQ(body, (std::vector<std::string>{"log \"two  spaces\"", "axis Horizontal1 0.5",
                                            "wait frames 6", "press Jump", "wait frames 1",
                                            "reset-input", "axis Horizontal1 0", "wait frames 1"}));

  // Played back on a fresh engine, the recording gives the game the same input frame for frame.
  engine.reset();
  VirtualClock replayClock;
  Engine replay(replayClock, 1);
  ScenarioRunner again(replay);
  AddReplayCommands(again);
  std::vector<float> look;
  std::vector<bool> jumped;
  again.stepFrame = [&] {
    replayClock.Advance(1.0 / 60.0);
    replay.Tick();
    look.push_back(TouchInput::GetAxis("Horizontal1"));
    jumped.push_back(TouchInput::GetButtonDown("Jump"));
  };
  ASSERT_TRUE(again.RunText(recording)) << again.error();
  EXPECT_EQ(look, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(jumped, (std::vector<bool>{false, false, false, false, false, false, true, false}));
  EXPECT_EQ(log.Count("two  spaces"), 2) << "the log line is played back as it was written";
}

TEST(ReplayStartTest, TheStartLinesSayHowTheSessionBegan) {
  ReplayStart r = ReplayStart::FromScript(
      "# recorded\nfresh-start\nstart-seed 42\nstart-set \"a.b=c d\"\n"
      "start-pref string Name \"Big Al\"\nstart-pref int Coins 250\n"
      "start-clock 0.25 1766584200123456\nwait frames 3\nstart-seed 7\n");
  EXPECT_EQ(r.seed, 42u);
  EXPECT_EQ(r.overrides, std::vector<std::string>{"a.b=c d"});
  ASSERT_EQ(r.prefs.size(), 2u);
  EXPECT_EQ(r.prefs[0].value, "Big Al");
  EXPECT_EQ(r.prefs[1].type, "int");
  ASSERT_TRUE(r.clockSeconds);
  EXPECT_EQ(*r.clockSeconds, 0.25);
  EXPECT_EQ(r.dateMicros, 1766584200123456);
}

}  // namespace
}  // namespace cs
