// The game's own scenes with the start-up services added, on the simulated SDKs built from the
// shipped configuration: the ads start on the compiled defaults, the remote values arrive during
// the launch, and the gameplay ad break follows the remote interval.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ad_controller_fixture.h"
#include "ads/ad_controller.h"
#include "ads/ads_ids.h"
#include "ads/ads_manager.h"
#include "content/scenes/build_list.h"
#include "content/startup/startup_services.h"
#include "game/game_controller.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "platform/sdk/config.h"
#include "platform/ui/button.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"

namespace cs::test {
namespace {

namespace fs = std::filesystem;

// Runs whole scenes on the simulated services, with a private folder for what they write. SetUp
// finishes the configuration first, then builds the SDKs from it, and only then hands the scenes
// to the engine.
class StartupFlowTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Reset();
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::path(testing::TempDir()) / ("adc_startup_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    ASSERT_TRUE(config.LoadFile(std::string(CS_SOURCE_DIR) + "/app/config/game.json"));
    config.Set("ads.mediation.interstitialUnit", kInterUnit);
    config.Set("ads.mediation.rewardedUnit", kRewardedUnit);
    config.Set("ads.mediation.appOpenUnit", kAppOpenUnit);
    config.Set("ads.mediation.bannerUnit", kBannerUnit);
    config.Set("ads.mediation.mrecUnit", kMrecUnit);
    config.Set("services.profile", "test");
    // With no errors and every format filling, the sequence of ads is the same on each run.
    config.Set("sim.ads.errorRate", "0");
    for (const char* f : {"interstitial", "rewarded", "appOpen", "banner", "mrec"})
      config.Set(std::string("sim.ads.") + f + ".fillRate", "1");
    // Quick enough that the app-open ad loads while the start-up scene is still up.
    config.Set("sim.ads.init.latencyMin", "0.3");
    config.Set("sim.ads.init.latencyMax", "0.3");
    // Equal limits leave no spread: 0.3 s for the SDK's start plus 0.5 s for the load puts the
    // app-open ad at about 0.8 s.
    config.Set("sim.ads.appOpen.latencyMin", "0.5");
    config.Set("sim.ads.appOpen.latencyMax", "0.5");
    // The ids and both sets of SDKs are built from the configuration, so all the overrides above
    // have to come first.
    AdsIds::Configure(config);
    sdks = SimulatedServiceSdks::Create(config, dir.string());
    ServiceSdks::Install(sdks);
    AdSdks::InstallSimulated(config);

    std::vector<SceneDefinition> scenes = BuildList();
    // The scene's own builder is copied out and captured by value. Calling scenes[0].build from
    // the new function would make it call itself, and the local list is gone by the time the
    // engine builds the scene.
    auto splash = scenes[0].build;
    scenes[0].build = [splash](Scene& s) {
      splash(s);
      AddStartupServices(s);
    };
    engine->SetBuildList(scenes);
  }
  void TearDown() override {
    // The SDKs are released before the folder they write to is removed. The error code keeps a
    // failed removal from throwing out of the teardown.
    AdSdks::Reset();
    ServiceSdks::Reset();
    sdks = {};
    EngineFixture::TearDown();
    Reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // These values live as long as the process, so they are cleared both before and after a test.
  // The pointers are only set to null, not deleted.
  static void Reset() {
    ResetAdStatics();
    SaveData::ResetProcessValues();
    MainMenu::IsFirstTime = true;
    QXAnalysisManager::Instance = nullptr;
    NativePopups::_instance = nullptr;
    AdsManager::instance = nullptr;
    AdsIds::Set({});
  }

  // Closes any full-screen ad at once, as a player tapping its close button would.
  void StepClosingAds(double seconds) {
    // Rounds to whole frames at 60 per second, so 3.5 s is 210 frames.
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      // Looks before each step, so an ad is recorded once and closed before the next frame. One
      // that comes up in the very last step is left on screen.
      if (const OnScreenAd* ad = AdSdks::Stage().Current()) {
        shown.push_back(ad->format + ":" + ad->placement);
        AdSdks::Stage().ForceClose();
      }
      Step(1);
    }
  }

  std::string AnalyticsFile() {
    // A missing file gives empty text, and the searches on it then fail the test.
    std::ifstream in(dir / "analytics.jsonl");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  Config config;
  SimulatedServiceSdks sdks;
  std::vector<std::string> shown;
};

TEST_F(StartupFlowTest, RemoteIntervalSetsTheFirstGameplayAdBreakAndTheAdIsReported) {
  // Has to be served before the scene loads, because the values are fetched during the launch.
  sdks.services->ServeRemoteDocument(R"({"Inter_timer_ad": 20})");
  engine->LoadScene(0);
  Step();
  ASSERT_TRUE(AdController::instance);
  ASSERT_TRUE(QXAnalysisManager::Instance);
  ASSERT_TRUE(GameObject::Find("NativePopupsBridgeGO"));
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 60) << "the launch starts on the compiled defaults";

  StepClosingAds(3.5);
  ASSERT_EQ(engine->activeScene().name(), "MainMenu");
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 20) << "the remote values arrived during the launch";
  EXPECT_TRUE(AdController::instance->isSdkInitialized);
  EXPECT_EQ(shown, std::vector<std::string>{"APPOPEN:AppOpenFirstTime"})
      << "the first launch shows the app-open ad on the start-up scene";

  StepClosingAds(11.0);  // out of the capping that the app-open close started
  engine->LoadScene("GamePlay");
  Step();
  ASSERT_TRUE(GameController::Instance);
  const double gameplayStart = Time::timeAsDouble();
  bool broke = false;
  // Waits up to 70 s, past the compiled 60 s. A break that ignored the remote value would still be
  // found here and would then fail the 20 s check with its real time.
  for (int i = 0; i < 60 * 70 && !broke; ++i) {
    Step(1);
    broke = GameObject::Find("GameCanvas/AdTimerPanel") != nullptr;
  }
  ASSERT_TRUE(broke) << "no ad break within 70 s";
  EXPECT_NEAR(Time::timeAsDouble() - gameplayStart, 20.0, 0.1);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the break freezes the game";

  StepSeconds(1.6);
  ASSERT_TRUE(Button::ClickPath("GameCanvas/AdBreakPanel/ContinueBtn"));
  // Plain stepping from here on: StepClosingAds would close the interstitial before it could be
  // examined.
  StepSeconds(1.6);  // the facade's own ad-break notice
  const OnScreenAd* ad = AdSdks::Stage().Current();
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->format, "INTER");
  EXPECT_EQ(ad->placement, "GamePlay_Timer_AD");
  StepSeconds(0.5);
  ASSERT_TRUE(AdSdks::Stage().ForceClose());
  // Time for the close to be handled before the analytics file is read.
  StepSeconds(0.5);

  std::string analytics = AnalyticsFile();
  EXPECT_NE(analytics.find(R"("name":"ad_impression")"), std::string::npos) << analytics;
  EXPECT_NE(analytics.find(R"("ad_format":"INTER")"), std::string::npos) << analytics;
  // This impression comes from the app-open ad shown during the launch, so one file covers both
  // formats.
  EXPECT_NE(analytics.find(R"("ad_format":"APPOPEN")"), std::string::npos) << analytics;
}

}  // namespace
}  // namespace cs::test
