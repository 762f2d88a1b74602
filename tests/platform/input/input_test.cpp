/*
 * Checks that button, key and axis input set between frames reaches gameplay code with the right
 * held state and edges. A test writes input, Step runs frames, and a reader component samples the
 * state once per Update, so the index of a sample is the number of frames run before it. Axis
 * limits, resets, key names and use without an engine are checked by direct calls.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/engine_fixture.h"

namespace cs {
namespace {

// Reads the touch button "Jump" and the E key in Update, as gameplay code does.
class JumpReader : public Behaviour {
 public:
  // One sample per Update: the state of "Jump" with both its edges, and the down edge of E.
  struct Frame {
    bool held, down, up, keyDown;
  };
  std::vector<Frame> frames;
  void Update() override {
    frames.push_back({TouchInput::GetButton("Jump"), TouchInput::GetButtonDown("Jump"),
                      TouchInput::GetButtonUp("Jump"), Input::GetKeyDown(KeyCode::E)});
  }
};

class InputTest : public test::EngineFixture {
 protected:
  JumpReader* reader = nullptr;
  // The reader is in place before a test's first Step, so frames[0] belongs to that step.
  void SetUp() override {
    EngineFixture::SetUp();
    reader = Build([] { return GameObject::Create("Reader")->AddComponent<JumpReader>(); });
  }
};

TEST_F(InputTest, TapIsHeldWithTheDownEdgeForOneFrameThenReleases) {
  Step();
  // A press made after frame 0 shows in frame 1 as held and down, then in frame 2 as up alone. No
  // release call is made; the tap ends by itself.
  TouchInput::PressButton("Jump");
  Input::PressKey(KeyCode::E);
  Step(3);
  ASSERT_EQ(reader->frames.size(), 4u);
  const auto& f = reader->frames;
  EXPECT_FALSE(f[0].held || f[0].down || f[0].up || f[0].keyDown);
  EXPECT_TRUE(f[1].held);
  EXPECT_TRUE(f[1].down);
  EXPECT_FALSE(f[1].up);
  EXPECT_TRUE(f[1].keyDown);
  EXPECT_FALSE(f[2].held);
  EXPECT_FALSE(f[2].down);
  EXPECT_TRUE(f[2].up);
  EXPECT_FALSE(f[2].keyDown);
  EXPECT_FALSE(f[3].held || f[3].down || f[3].up || f[3].keyDown);
}

TEST_F(InputTest, HeldButtonGivesOneDownAndOneUpEdge) {
  // Held covers frames 0 to 4, the up edge falls in frame 5 and frame 6 is idle. Summing the bools
  // counts the frames in which each was true.
  TouchInput::SetButton("Jump", true);
  Step(5);
  TouchInput::SetButton("Jump", false);
  Step(2);
  int downs = 0, ups = 0, held = 0;
  for (auto& f : reader->frames) {
    downs += f.down;
    ups += f.up;
    held += f.held;
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(held, 5);
  EXPECT_TRUE(reader->frames[0].down);
  EXPECT_TRUE(reader->frames[5].up);
}

TEST_F(InputTest, PressAndReleaseBetweenFramesIsNotLost) {
  // The release arrives before any frame has seen the press. The button must still be held for one
  // whole frame, with its up edge put off to the next.
  TouchInput::SetButton("Jump", true);
  TouchInput::SetButton("Jump", false);
  Step(2);
  EXPECT_TRUE(reader->frames[0].down);
  EXPECT_TRUE(reader->frames[0].held);
  EXPECT_TRUE(reader->frames[1].up);
}

TEST_F(InputTest, TouchAndStandardAxesAreSeparateAndClamped) {
  TouchInput::SetAxis("Horizontal", 2.0f);
  TouchInput::SetAxis("Vertical1", -0.25f);
  Input::SetAxis("Vertical", -3.0f);
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Vertical1"), -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);  // the touch layer never feeds it
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), 0.0f);
  // NaN turns the axis to 0 rather than keeping the earlier 1. Unknown names read as 0 or false
  // too.
  TouchInput::SetAxis("Horizontal", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("NoSuchAxis"), 0.0f);
  EXPECT_FALSE(TouchInput::GetButton("NoSuchButton"));
}

TEST_F(InputTest, KeysOnlyReportTheirOwnEdges) {
  Input::SetKey(KeyCode::F1, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
  EXPECT_TRUE(Input::GetKey(KeyCode::F1));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F1));
  EXPECT_TRUE(Input::GetKey(KeyCode::F1));
  // F1 is still held at this point, so an ordinary release would show an up edge in the next
  // frame.
  Input::ResetAll();
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::F1));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::F1));  // a reset produces no edges
}

TEST(KeyCodeNames, RoundTripAndDigits) {
  for (KeyCode k : {KeyCode::E, KeyCode::R, KeyCode::F1, KeyCode::Alpha5, KeyCode::Space})
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k);
  // A bare digit is accepted as a name for the number key; an unknown name gives None.
  EXPECT_EQ(KeyCodeFromName("1"), KeyCode::Alpha1);
  EXPECT_EQ(KeyCodeFromName("Nope"), KeyCode::None);
}

TEST(InputWithoutEngine, ReadsAreNeutralAndWritesAreDropped) {
  // This test uses no fixture and relies on no engine being current, so that is confirmed before
  // anything else.
  ASSERT_FALSE(Engine::HasCurrent());
  TouchInput::SetAxis("Horizontal", 1.0f);
  TouchInput::PressButton("Jump");
  Input::PressKey(KeyCode::E);
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(TouchInput::GetButtonDown("Jump"));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
}

}  // namespace
}  // namespace cs
