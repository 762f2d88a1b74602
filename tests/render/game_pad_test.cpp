// Game pads on SDL's virtual joystick driver: the left stick with its dead zone, the d-pad, and
// pads plugged in and pulled out while running.
#include "render/game_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace cs::render {
namespace {

TEST(StickValueTest, TheDeadZoneReadsZeroAndTheRestIsRescaledToTheFullRange) {
  struct Case {
    int16_t raw;
    float expected;
  };
  for (const Case& c : {Case{0, 0.0f}, Case{6000, 0.0f}, Case{-6553, 0.0f}, Case{32767, 1.0f},
                        Case{-32768, -1.0f}, Case{static_cast<int16_t>(0.6f * 32767), 0.5f},
                        Case{static_cast<int16_t>(-0.6f * 32767), -0.5f}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_NEAR(StickValue(c.raw, 0.2f), c.expected, 1e-3f);
  }
  EXPECT_NEAR(StickValue(16384, 0.0f), 0.5f, 1e-3f) << "no dead zone: the raw value";
}

class GamePadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(pads.Open());
  }
  void TearDown() override {
    pads.Close();
    SDL_Quit();
  }
  int Plug() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    Pump();
    return index;
  }
  void Pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.HandleEvent(e);
  }
  static SDL_Joystick* Stick(int index) {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  }

  GamePads pads;
};

TEST_F(GamePadsTest, APadPluggedInWhileRunningSteersAndPullingItOutCentresTheAxes) {
  float h = 1, v = 1;
  pads.Read(h, v);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(pads.connected());

  int index = Plug();
  ASSERT_TRUE(pads.connected());
  SDL_Joystick* joy = Stick(index);
  ASSERT_NE(joy, nullptr);
  // Stick right and pushed away from the player (SDL reads that as negative y).
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  Pump();
  pads.Read(h, v);
  EXPECT_NEAR(h, 1.0f, 1e-3f);
  EXPECT_NEAR(v, 1.0f, 1e-3f);

  // A resting stick that drifts a little reads centred; the d-pad wins over it.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 3000);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -2000);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  Pump();
  pads.Read(h, v);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(v, -1.0f);

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  Pump();
  EXPECT_FALSE(pads.connected());
  pads.Read(h, v);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace cs::render
