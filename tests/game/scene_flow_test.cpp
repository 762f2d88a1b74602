// The build's three scenes driven end to end: boot, menu, selection chain, gameplay and back.
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "ads/remote_config.h"
#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/qx_analysis_manager.h"
#include "support/engine_fixture.h"
#include "support/game_scenes_fixture.h"

namespace cs {
namespace {

class SceneFlowTest : public test::GameScenesFixture {
 protected:
  // The device id and list are set before the load so that the start-up scene finds them in its
  // first frame. The log filter is set after that frame, so it has the last word over whatever
  // start-up did to it; the tests count log lines and would miss those a stricter filter drops.
  void Boot() {
    // A tester's phone: the ad controller keeps every log line on for a listed device.
    QXRemoteConfig::deviceUniqueIdentifier = [] { return std::string("tester-phone"); };
    QXRemoteConfig::deviceIds = {"tester-phone"};
    engine->LoadScene(0);
    Step();
    Log::SetFilter(LogType::Log);
    // No services SDK is installed here: let the analytics manager report as if it had started,
    // so the menu's events show up in the log.
    if (QXAnalysisManager* analytics = QXAnalysisManager::instance())
      analytics->sendAnalytics = true;
  }
  // Boots and waits for the menu.
  void BootToMenu() {
    // The start-up timer takes 3 s, so 3.2 s leaves some slack. A failed ASSERT leaves only this
    // helper: the calling test goes on, with the failure recorded.
    Boot();
    StepSeconds(3.2);
    ASSERT_EQ(engine->activeScene().name(), "MainMenu");
  }
  // Tells whether an object is shown rather than whether it exists: the panels are looked up by
  // path before, while and after they are visible, and a hidden one has to come back as null.
  static bool Active(const char* path) { return GameObject::Find(path) != nullptr; }
  void Click(const char* path) { ASSERT_TRUE(Button::ClickPath(path)) << path; }
};

TEST_F(SceneFlowTest, BootReachesTheMenuAfterThreeSecondsAndReportsItOnce) {
  Boot();
  EXPECT_EQ(engine->activeScene().name(), "Splash");
  ASSERT_TRUE(AdsManager::instance);
  // Checks both sides of the 3 s mark: still in the start-up scene at about 2.9 s, in the menu at
  // about 3.2 s.
  StepSeconds(2.9);
  EXPECT_EQ(engine->activeScene().name(), "Splash");
  StepSeconds(0.3);
  EXPECT_EQ(engine->activeScene().name(), "MainMenu");
  EXPECT_EQ(SaveData::isFromMenu, false) << "the start-up timer is no loading screen";

  // The menu's event comes with a delay after the scene opens, so the count is read only after
  // another 1.1 s.
  StepSeconds(1.1);
  EXPECT_EQ(log.Count("QX_Firebase_MainMenu"), 1);
  EXPECT_TRUE(AdsManager::instance) << "the facade survived the load";

  // Back from gameplay the menu does not report itself again.
  engine->LoadScene("GamePlay");
  Step();
  GameController::Instance->MainMenu();
  StepSeconds(1.2);
  ASSERT_EQ(engine->activeScene().name(), "MainMenu");
  // Together with the 1.2 s above, this is longer than the first report needed, so a second report
  // would have shown up in the count by now.
  StepSeconds(1.5);
  EXPECT_EQ(log.Count("QX_Firebase_MainMenu"), 1);
}

TEST_F(SceneFlowTest, PlayGoesThroughTheSelectionChainIntoSimpleGameplay) {
  BootToMenu();
  // Starts from another mode, so that finding Simple after the click proves that the button wrote
  // it.
  SaveData::currentGameMode = GameMode::Zombie;
  Click("MenuCanvas/MainPanel/PlayBtn");
  EXPECT_TRUE(log.Contains("QX_Firebase_Play_btn_clk"));
  EXPECT_EQ(SaveData::currentGameMode, GameMode::Simple);

  // Each round begins with the loading panel already up, started by Play or by the previous
  // screen's Continue button. The last Continue starts a fourth loading panel, which leads to the
  // gameplay scene instead of a screen.
  for (const char* screen : {"MenuCanvas/CarSelectionPanel", "MenuCanvas/BikeSelectionPanel",
                             "MenuCanvas/SecondaryVehiclePanel"}) {
    SCOPED_TRACE(screen);
    EXPECT_TRUE(Active("MenuCanvas/LoadingPanel"));
    // 4.9 s is just short of the 5 s bar; the 0.15 s below brings it to 5.05 s, just past it.
    StepSeconds(4.9);
    EXPECT_FALSE(Active(screen)) << "the fake loading bar runs 5 s first";
    StepSeconds(0.15);
    EXPECT_TRUE(Active(screen));
    EXPECT_FALSE(Active("MenuCanvas/LoadingPanel"));
    // The joined string is a temporary that lives until the end of this statement, so the pointer
    // stays valid for the whole click.
    Click((std::string(screen) + "/ContinueBtn").c_str());
    EXPECT_FALSE(Active(screen));
  }

  EXPECT_TRUE(Active("MenuCanvas/LoadingPanel"));
  EXPECT_TRUE(SaveData::isFromMenu);
  StepSeconds(4.9);
  EXPECT_EQ(engine->activeScene().name(), "MainMenu");
  StepSeconds(0.3);
  ASSERT_EQ(engine->activeScene().name(), "GamePlay");
  ASSERT_TRUE(GameController::Instance);
  EXPECT_EQ(GameController::Instance->currentGameMode, GameMode::Simple);
  EXPECT_EQ(GameController::Instance->powerUpCountText->text(), "5") << "the HUD's dash counter";
}

TEST_F(SceneFlowTest, WithoutSelectionScreensPlayLoadsGameplayDirectly) {
  // Set before the boot, so it is in place by the time Play is clicked.
  QXRemoteConfig::show_vehicle_slct_scrns = false;
  BootToMenu();
  Click("MenuCanvas/MainPanel/PlayBtn");
  EXPECT_FALSE(Active("MenuCanvas/CarSelectionPanel"));
  // Enough for one 5 s loading bar. The full chain has four of them and would still be at its
  // first screen.
  StepSeconds(5.2);
  EXPECT_EQ(engine->activeScene().name(), "GamePlay");
}

TEST_F(SceneFlowTest, DirectlyOpenedGameplayUsesItsOwnModeLoadingScreenUsesTheStoredOne) {
  // The stored mode differs from the scene's own. Opened directly, the scene uses Simple and also
  // writes it back to the save data.
  SaveData::currentGameMode = GameMode::Zombie;
  engine->LoadScene("GamePlay");
  Step();
  EXPECT_EQ(GameController::Instance->currentGameMode, GameMode::Simple);
  EXPECT_EQ(SaveData::currentGameMode, GameMode::Simple);
  EXPECT_TRUE(GameObject::Find("PoliceSystem"));

  // Through a loading screen the stored mode wins over the scene's.
  SaveData::currentGameMode = GameMode::Stunt;
  GameController::Instance->DontRevive();
  StepSeconds(1.2);
  // The scene has been loaded anew, so the instance is checked again before it is used.
  ASSERT_TRUE(GameController::Instance);
  EXPECT_EQ(GameController::Instance->currentGameMode, GameMode::Stunt);
  EXPECT_FALSE(GameObject::Find("PoliceSystem")) << "no police outside Simple";
}

TEST_F(SceneFlowTest, DeathInTheGameplaySceneOffersAFreeRevive) {
  engine->LoadScene("GamePlay");
  Step();
  GameController::Instance->Dead();
  EXPECT_TRUE(Active("GameCanvas/FailPanel"));
  EXPECT_FALSE(Active("GameCanvas/HUD"));
  // The revive offer appears only some time after the fail panel; the click asserts that its
  // button can be pressed by then.
  StepSeconds(4.1);
  Click("GameCanvas/ReviveByAdPanel/ReviveBtn");
  EXPECT_FALSE(Active("GameCanvas/FailPanel"));
  EXPECT_TRUE(Active("GameCanvas/HUD"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SceneFlowTest, AdBreakPanelButtonResumesTheGame) {
  Boot();
  auto* controller = Build([] {
    auto* go = GameObject::Create("AdController");
    // Built before the gameplay scene is loaded, so the fake must outlive that load to be there
    // when the ad timer looks for a controller.
    DontDestroyOnLoad(go);
    return go->AddComponent<test::FakeAdController>();
  });
  controller->interstitialLoaded = true;
  // With a zero interval an ad is due at once, and a single frame of gameplay brings up the timer
  // panel.
  QXRemoteConfig::Inter_timer_ad = 0;
  engine->LoadScene("GamePlay");
  Step();
  EXPECT_TRUE(Active("GameCanvas/AdTimerPanel"));
  // Long enough for the timer panel to give way to the break panel, whose button is clicked next.
  StepSeconds(1.6);
  controller->interTimeComplete = false;
  Click("GameCanvas/AdBreakPanel/ContinueBtn");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Active("GameCanvas/AdBreakPanel"));
}

TEST_F(SceneFlowTest, F1RestartsFromTheStartUpScene) {
  engine->LoadScene("GamePlay");
  Step();
  Input::PressKey(KeyCode::F1);
  // Two frames leave room for the key to be read and for the scene load it asks for to finish.
  Step(2);
  EXPECT_EQ(engine->activeScene().name(), "Splash");
  Input::PressKey(KeyCode::F1);  // the start-up scene has no development component
  Step(2);
  EXPECT_EQ(engine->activeScene().name(), "Splash");
  StepSeconds(3.2);
  EXPECT_EQ(engine->activeScene().name(), "MainMenu");
  Input::PressKey(KeyCode::F1);
  Step(2);
  EXPECT_EQ(engine->activeScene().name(), "Splash");
}

}  // namespace
}  // namespace cs
