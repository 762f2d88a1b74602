// The gameplay scene's car and motorbike controls, used by its own player: only what does
// something there is shown, the handbrake locks the car's rear wheels and the horn sounds while
// held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/resources.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/input/input.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {
namespace {

class DriveControlsTest : public GameScenesFixture {
 protected:
  // The base fixture has to run first, since it provides the engine the scene is loaded into. The
  // controller is read only after two frames, and if it is still null the fatal assertion keeps
  // the test body from running.
  void SetUp() override {
    GameScenesFixture::SetUp();
    engine->LoadScene(kGamePlaySceneName);
    Step(2);
    gc = GameController::Instance.get();
    ASSERT_NE(gc, nullptr);
  }
  // Touch input is set through static calls and would outlast the test. Everything a test here may
  // have pressed is therefore released, including after an assertion has ended it early.
  void TearDown() override {
    for (const char* b : {"Handbrake", "Horn"}) TouchInput::SetButton(b, false);
    TouchInput::SetAxis("Vertical", 0.0f);
    GameScenesFixture::TearDown();
  }
  // Boards `path` parked `beside` metres to the player's right, the way the enter button does.
  GameObject* Board(const std::string& path, ControlMode mode, float beside) {
    Transform* me = gc->vehicleInteraction->transform();
    // The vehicle takes the player's rotation and stands one metre below the player's position,
    // shifted along the player's right.
    GameObject* v =
        Instantiate(Resources::Load(path), me->position() + me->right() * beside - Vector3(0, 1, 0),
                    me->rotation());
    StepSeconds(0.5);
    EXPECT_TRUE(gc->enterBtn->activeSelf());
    gc->OnDoorBtnClick();
    // Boarding takes a varying number of frames, so this waits for the mode with a limit of 600.
    // If the limit is reached, the check after it reports the mode that was found.
    for (int i = 0; i < 600 && gc->CurrentControlMode() != mode; ++i) Step();
    EXPECT_EQ(gc->CurrentControlMode(), mode);
    return v;
  }
  // The names of the pads and sticks shown in a control set.
  static std::vector<std::string> Shown(GameObject* set) {
    std::vector<std::string> out;
    // Checked in the hierarchy, so a pad under a hidden parent does not count as shown.
    for (auto* p : set->GetComponentsInChildren<OnScreenButton>())
      if (p->gameObject()->activeInHierarchy()) out.push_back(p->buttonName);
    for (auto* s : set->GetComponentsInChildren<OnScreenStick>())
      if (s->gameObject()->activeInHierarchy()) out.push_back(s->horizontalAxis);
    // Sorted so that the expected lists do not depend on the order of the objects in the canvas.
    std::sort(out.begin(), out.end());
    return out;
  }

  GameController* gc = nullptr;
};

TEST_F(DriveControlsTest, TheCarShowsItsHandbrakeAndHornAndBothWork) {
  GameObject* car = Board("Vehicles/Mustang", ControlMode::Car, 2.2f);
  ASSERT_TRUE(gc->carCanvas->activeInHierarchy());
  EXPECT_EQ(Shown(gc->carCanvas.get()),
            (std::vector<std::string>{"Handbrake", "Horizontal", "Horn"}));
  auto* controller = car->GetComponent<CarController>();
  ASSERT_NE(controller->hornSound.get(), nullptr);

  // Two seconds of full throttle get the car moving first, otherwise the stopping check would
  // prove nothing.
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(2.0);
  EXPECT_EQ(controller->handbrakeInput, 0.0f);
  TouchInput::SetButton("Handbrake", true);
  TouchInput::SetAxis("Vertical", 0.0f);
  Step();
  EXPECT_EQ(controller->handbrakeInput, 1.0f);
  StepSeconds(2.0);
  // The absolute value also catches a car that rolls backwards.
  EXPECT_LT(std::abs(controller->speed), 3.0f) << "the locked wheels stop it";
  TouchInput::SetButton("Handbrake", false);

  EXPECT_FALSE(controller->hornSound->isPlaying());
  TouchInput::SetButton("Horn", true);
  Step();
  EXPECT_TRUE(controller->hornSound->isPlaying());
  TouchInput::SetButton("Horn", false);
  Step();
  EXPECT_FALSE(controller->hornSound->isPlaying());
}

TEST_F(DriveControlsTest, TheMotorbikeShowsItsHorn) {
  GameObject* bike = Board("Vehicles/CBRBike", ControlMode::Bike, 1.2f);
  ASSERT_TRUE(gc->bikeUI->activeInHierarchy());
  EXPECT_EQ(Shown(gc->bikeUI.get()), (std::vector<std::string>{"Horizontal", "Horn"}));
  auto* controller = bike->GetComponent<BikeController>();
  // TearDown releases the horn.
  TouchInput::SetButton("Horn", true);
  Step();
  EXPECT_TRUE(controller->hornSound->isPlaying());
}

}  // namespace
}  // namespace cs::test
