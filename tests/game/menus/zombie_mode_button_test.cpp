// The menu's way into zombie mode: its button goes through the 5 s loading screen into the
// zombie-mode scene, which then plays in the stored mode, Zombie; Play afterwards is Simple again.
#include <gtest/gtest.h>

#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "platform/ui/button.h"
#include "support/game_scenes_fixture.h"

namespace cs::test {
namespace {

class ZombieModeButtonTest : public GameScenesFixture {
 protected:
  void SetUp() override {
    GameScenesFixture::SetUp();
    QXRemoteConfig::show_prfle_scrns = false;
    QXRemoteConfig::show_vehicle_slct_scrns = false;
    engine->LoadScene(kMainMenuSceneName);
    Step(2);
  }
};

TEST_F(ZombieModeButtonTest, OpensZombieModeThroughTheLoadingScreen) {
  ASSERT_TRUE(Button::ClickPath("MenuCanvas/MainPanel/ZombieModeBtn"));
  EXPECT_EQ(SaveData::currentGameMode, GameMode::Zombie);
  StepSeconds(6.0);
  ASSERT_EQ(engine->activeScene().name(), kZombieSceneName);
  EXPECT_TRUE(SaveData::isFromMenu);
  ASSERT_TRUE(GameController::Instance);
  EXPECT_EQ(GameController::Instance->CurrentGameMode(), GameMode::Zombie);

  // Back in the menu, Play is the ordinary game again.
  GameController::Instance->MainMenu();
  StepSeconds(6.0);
  ASSERT_EQ(engine->activeScene().name(), kMainMenuSceneName);
  ASSERT_TRUE(Button::ClickPath("MenuCanvas/MainPanel/PlayBtn"));
  StepSeconds(6.0);
  ASSERT_EQ(engine->activeScene().name(), kGamePlaySceneName);
  EXPECT_EQ(GameController::Instance->CurrentGameMode(), GameMode::Simple);
}

}  // namespace
}  // namespace cs::test
