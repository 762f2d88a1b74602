#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/ad_controller.h"
#include "ads/facade/fake_ad_controller.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "services/qx_analysis_manager.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

using AdType = AdController::AdType;
using BannerAdTypes = AdController::BannerAdTypes;

// Awake only publishes the object as the instance and runs none of the real wrapper's start-up.
// Calls are kept in order, so a test can look at the latest one.
class FakeAdmob : public QxAdmob {
 public:
  std::vector<std::string> calls;
  void Awake() override { Instance = this; }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
};

// Keeps event names exactly as they arrive, which lets a test see what the facade did to them.
class FakeAnalytics : public QXAnalysisManager {
 public:
  std::vector<std::string> events;
  void Awake() override { Instance = this; }
  void CustomEvent(const std::string& name) override { events.push_back(name); }
};

class AdsManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QXRemoteConfig::ResetToDefaults();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    // The switches outlive the engine. Without this reset, a test that turns use_admob_banner off
    // would change the banner route for whatever runs next.
    QXRemoteConfig::ResetToDefaults();
  }

  // The whole-run facade object with its ad-break panel.
  AdsManager* MakeFacade() {
    return Build([&] {
      auto* go = GameObject::Create("AdsManager");
      auto* ads = go->AddComponent<AdsManager>();
      auto* panel = GameObject::Create("AdBreakPanel", go->transform());
      // The panel starts hidden, so a later active state can only come from the facade.
      panel->SetActive(false);
      ads->adBreakPanel = panel;
      return ads;
    });
  }
  // A fresh fake reports the capping time as over but no ad as loaded, so tests set only the flags
  // they depend on.
  test::FakeAdController* MakeController() {
    return Build(
        [&] { return GameObject::Create("AdController")->AddComponent<test::FakeAdController>(); });
  }
};

TEST_F(AdsManagerTest, WithoutControllerRewardsAreFreeAndNothingIsAvailable) {
  MakeFacade();
  ASSERT_FALSE(AdController::instance);

  int granted = 0;
  AdsManager::ShowRewardedAd("Revive_in_gameplay", [&] { ++granted; });
  EXPECT_EQ(granted, 1) << "the reward runs before the call returns";
  // This overload takes the callback first and the placement second. Both orders must grant the
  // reward.
  AdsManager::ShowRewardedAd([&] { ++granted; }, "Dash");
  EXPECT_EQ(granted, 2);

  // Clearing first makes the emptiness check cover the null-reward call alone.
  log.Clear();
  AdsManager::ShowRewardedAd("Nothing", nullptr);
  EXPECT_TRUE(log.Lines().empty()) << "a null reward is simply skipped";

  EXPECT_FALSE(AdsManager::IsInterstitialAvailable());
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());

  AdsManager::ShowMrec("MRec");
  AdsManager::HideMrec();
  EXPECT_TRUE(log.Contains("<color=yellow>ShowMrec</color>"));
  EXPECT_TRUE(log.Contains("<color=yellow>hideMrec</color>"));
  // These four calls have no expectations: they only have to return with neither a controller nor
  // the second network's wrapper present.
  AdsManager::ShowBanner();
  AdsManager::HideBanner();
  AdsManager::ShowMaxBanner();
  AdsManager::HideMaxBanner();

  AdsManager::ShowInterstitilAd("Inter_ply_btn", true);
  EXPECT_FALSE(AdsManager::instance->adBreakPanel->activeSelf());
  AdsManager::ShowInterstitilAd("Inter_ply_btn", false);
}

TEST_F(AdsManagerTest, ControllerDestroyedCountsAsAbsent) {
  MakeFacade();
  auto* c = MakeController();
  c->rewardedLoaded = true;
  // Proves that the flag reaches the facade, so the later false can only come from the
  // controller's destruction.
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
  Destroy(c->gameObject());
  Step();
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());
  int granted = 0;
  AdsManager::ShowRewardedAd("Revive_in_gameplay", [&] { ++granted; });
  EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, InterstitialNeedsLoadedAdAndCappingOver) {
  auto* c = MakeController();
  struct Case {
    bool loaded, timeComplete, expected;
  };
  // All four combinations are tried; only loaded together with time complete gives true.
  for (Case k : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                 Case{true, true, true}}) {
    c->interstitialLoaded = k.loaded;
    c->interTimeComplete = k.timeComplete;
    EXPECT_EQ(AdsManager::IsInterstitialAvailable(), k.expected)
        << "loaded " << k.loaded << " time complete " << k.timeComplete;
  }
}

TEST_F(AdsManagerTest, BreakingInterstitialShowsNoticeForRealTimeThenRequestsAd) {
  auto* ads = MakeFacade();
  auto* c = MakeController();
  c->interstitialLoaded = true;
  // With game time stopped, the notice can end only if it counts real time.
  Time::SetTimeScale(0);

  AdsManager::ShowInterstitilAd("GamePlay_Timer_AD", true);
  EXPECT_TRUE(ads->adBreakPanel->activeSelf());
  EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, "GamePlay_Timer_AD"), 0);

  // Availability is not asked again after the notice.
  c->interstitialLoaded = false;
  // The two waits bracket the notice's length: the panel is still up after 1.4 s and gone after
  // 1.55 s, and the request is made by then.
  StepSeconds(1.4);
  EXPECT_TRUE(ads->adBreakPanel->activeSelf());
  StepSeconds(0.15);
  EXPECT_FALSE(ads->adBreakPanel->activeSelf());
  EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, "GamePlay_Timer_AD"), 1);
}

TEST_F(AdsManagerTest, BreakingInterstitialWithoutFacadeObjectShowsNothing) {
  auto* c = MakeController();
  c->interstitialLoaded = true;
  AdsManager::ShowInterstitilAd("Inter_revive", true);
  // Longer than the notice lasts, so a delayed request would have arrived by now. Without the
  // facade object the request is dropped, not sent without a notice.
  StepSeconds(2);
  EXPECT_TRUE(c->requests.empty());
}

TEST_F(AdsManagerTest, NonBreakingInterstitialIsPassedOnWithoutAskingAvailability) {
  MakeFacade();
  auto* c = MakeController();
  c->interstitialLoaded = false;
  AdsManager::ShowInterstitilAd("Setting_Close", false);
  EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, "Setting_Close"), 1);
  EXPECT_FALSE(AdsManager::instance->adBreakPanel->activeSelf());
}

TEST_F(AdsManagerTest, RewardedGoesThroughControllerAndRewardsOnlyWhenEarned) {
  auto* c = MakeController();
  int granted = 0;
  AdsManager::ShowRewardedAd([&] { ++granted; }, "Revive_in_gameplay");
  EXPECT_EQ(c->CountShowAd(AdType::REWARDED, "Revive_in_gameplay"), 1);
  // The fake holds the callback until DeliverReward, so the request alone must not grant anything.
  EXPECT_EQ(granted, 0);
  c->DeliverReward();
  EXPECT_EQ(granted, 1);
}

TEST_F(AdsManagerTest, BannerFollowsTheSecondNetworkSwitch) {
  auto* c = MakeController();
  // Default: the second network's banner; without its wrapper nothing is shown at all.
  AdsManager::ShowBanner();
  EXPECT_EQ(c->CountBanner("ShowBannerAd", BannerAdTypes::BANNER), 0);

  auto* admob = Build([] { return GameObject::Create("QxAdmob")->AddComponent<FakeAdmob>(); });
  AdsManager::ShowBanner();
  EXPECT_EQ(admob->calls, std::vector<std::string>{"ShowBanner"});
  EXPECT_EQ(c->CountBanner("ShowBannerAd", BannerAdTypes::BANNER), 0);

  // The switch is read at each call, so the next ShowBanner already goes to the controller.
  QXRemoteConfig::use_admob_banner = false;
  AdsManager::ShowBanner();
  EXPECT_EQ(c->CountBanner("ShowBannerAd", BannerAdTypes::BANNER), 1);
  EXPECT_EQ(c->requests.back().placement, "Banner");

  // With the switch off, hiding still reaches both networks, so a banner put up before the switch
  // changed is taken down too.
  AdsManager::HideBanner();
  EXPECT_EQ(admob->calls.back(), "HideBanner");
  EXPECT_EQ(c->CountBanner("HideBannerAd", BannerAdTypes::BANNER), 1);
}

TEST_F(AdsManagerTest, MrecUsesTheNativeBannerType) {
  auto* c = MakeController();
  AdsManager::ShowMrec("Revive");
  AdsManager::HideMrec();
  ASSERT_EQ(c->requests.size(), 2u);
  EXPECT_EQ(c->requests[0].kind, "ShowBannerAd");
  EXPECT_EQ(c->requests[0].type, static_cast<int>(BannerAdTypes::NATIVE));
  EXPECT_EQ(c->requests[0].placement, "Revive");
  EXPECT_EQ(c->requests[1].kind, "HideBannerAd");
  EXPECT_EQ(c->requests[1].type, static_cast<int>(BannerAdTypes::NATIVE));
}

TEST_F(AdsManagerTest, EventsLoseTheirBlanksAndFallBackToTheLog) {
  // Single and double blanks both vanish, and the log fallback adds a prefix: "Play btn_clk  now"
  // becomes "QX_Playbtn_clknow".
  AdsManager::SendFirebaseEevents("Play btn_clk  now");
  EXPECT_TRUE(log.Contains("QXAnalysisManager instance is null."));
  EXPECT_TRUE(log.Contains("QX_Playbtn_clknow"));

  auto* analytics =
      Build([] { return GameObject::Create("Analytics")->AddComponent<FakeAnalytics>(); });
  log.Clear();
  AdsManager::SendFirebaseEevents(" Setting_Clk ");
  // The analytics service gets the stripped name without the prefix, which belongs to the log
  // fallback.
  EXPECT_EQ(analytics->events, std::vector<std::string>{"Setting_Clk"});
  EXPECT_FALSE(log.Contains("QX_"));
}

TEST_F(AdsManagerTest, FacadeSurvivesSceneLoadsAndKeepsTheFirstInstance) {
  engine->SetBuildList({{"A", nullptr}, {"B", nullptr}});
  engine->LoadScene(0);
  Step();
  auto* first = MakeFacade();
  auto* second = MakeFacade();
  EXPECT_EQ(AdsManager::instance.get(), first);
  engine->LoadScene(1);
  Step();
  EXPECT_EQ(AdsManager::instance.get(), first);
  EXPECT_EQ(second->gameObject()->scene(), &engine->persistentScene())
      << "a second facade survives too, without taking the instance";
}

}  // namespace
}  // namespace cs
