// The controller's two view ads: the bottom banner and the MREC of the pause-like screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../controller/ad_controller_fixture.h"
#include "ads/ads_manager.h"
#include "ads/qx_admob.h"
#include "platform/core/prefs_store.h"
#include "platform/sdk/services/simulated_engine_analytics.h"
#include "platform/sdk/services/simulated_services_sdk.h"

namespace cs {
namespace {

using test::kBannerUnit;
using test::kMrecUnit;
using Type = AdController::BannerAdTypes;

// Adds two analytics recorders to the controller fixture. Tests that read recorded events call
// MakeAnalytics before StartViews, because the loads that come with creating the views already
// produce events.
class BannerAndMrecTest : public test::AdControllerFixture {
 protected:
  // Both Instance pointers are static and outlive a test, so they are cleared here before the base
  // class takes the engine and the simulated SDKs down. Otherwise the next test could find a
  // manager from this one.
  void TearDown() override {
    QXAnalysisManager::Instance = nullptr;
    QxAdmob::Instance = nullptr;
    AdControllerFixture::TearDown();
  }

  // Starts the SDK and lets the views' first loads (on creation) answer.
  void StartViews() {
    // A failed ASSERT inside this helper only leaves the helper; the calling test carries on with
    // its own checks.
    controller->StartAdController();
    ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
    // The profile answers every load after exactly 1 s, so 1.2 s covers both views' loads with a
    // small margin.
    StepSeconds(1.2);
  }

  // An analytics manager that reports at once, without starting the services (its Start
  // would start the whole ads flow).
  QXAnalysisManager* MakeAnalytics(QXAnalysisManager::AnalyticsType type) {
    engineAnalytics = std::make_shared<SimulatedEngineAnalytics>();
    ServiceSdks::InstallEngineAnalytics(engineAnalytics);
    services =
        std::make_shared<SimulatedServicesSdk>(ServicesSdkSettings{}, nullptr, nullptr, nullptr);
    ServiceSdks::InstallServices(services);
    // The component is disabled and given its type inside Build, before it wakes.
    auto* a = Build([&] {
      auto* m = GameObject::Create("Analytics")->AddComponent<QXAnalysisManager>();
      m->set_enabled(false);
      m->analyticsType = type;
      return m;
    });
    a->sendAnalytics = true;
    return a;
  }

  // Returns the first parameter of each Ads_Analysis event in the order recorded, which lets a
  // test check the order of the reports too. It reads engineAnalytics, so MakeAnalytics must have
  // run.
  std::vector<std::string> ShownAdTexts() const {
    std::vector<std::string> out;
    for (auto& e : engineAnalytics->recordedEvents())
      if (e.name == "Ads_Analysis" && !e.parameters.empty())
        out.push_back(std::get<std::string>(e.parameters[0].value));
    return out;
  }

  // Collects the ad_format value of each ad_impression event from the services SDK, not from the
  // engine analytics that ShownAdTexts reads. The parameter is found by name, so its position in
  // the event does not matter.
  std::vector<std::string> RevenueFormats() const {
    std::vector<std::string> out;
    for (auto& e : services->loggedEvents())
      if (e.name == "ad_impression")
        for (auto& p : e.parameters)
          if (p.name == "ad_format") out.push_back(std::get<std::string>(p.value));
    return out;
  }

  // Ends one case of a table: the controller goes, and the SDK forgets the views it created.
  void EndCase() {
    // The controller goes first and gets a frame to finish its destruction; then the statics are
    // reset and the views removed, so the next case creates its own. The call record and the
    // preferences are left as they are, which is why the looping tests clear or restore those
    // themselves.
    Destroy(controller->gameObject());
    Step();
    AdController::ResetStatics();
    sdk->DestroyBanner(kBannerUnit);
    sdk->DestroyMRec(kMrecUnit);
    Step();
  }

  // Gives the detail text of each recorded call to one SDK method, oldest first. What the text
  // holds depends on the method: "position N" or "at x,y" for a creation, the placement name for a
  // placement call.
  std::vector<std::string> Placements(const std::string& method) const {
    std::vector<std::string> out;
    for (auto& c : sdk->calls().Calls())
      if (c.method == method) out.push_back(c.detail);
    return out;
  }

  // Both recorders stay null until MakeAnalytics fills them.
  std::shared_ptr<SimulatedEngineAnalytics> engineAnalytics;
  std::shared_ptr<SimulatedServicesSdk> services;
};

TEST_F(BannerAndMrecTest, StartUpCreatesBothViewsWithTheirSettings) {
  struct Case {
    bool smart, adaptive, background;
    float width;
  };
  // The smart, adaptive case expects a width of 1080, equal to this screen's width, while the
  // plain case keeps the fixed 320.
  device->SetScreen(1080, 2340, Rect(0, 0, 1080, 2200));
  for (Case k : {Case{false, false, false, 320.0f}, Case{true, true, true, 1080.0f}}) {
    SCOPED_TRACE(k.smart);
    sdk->calls().Clear();
    // The settings go in before the controller wakes. The two positions differ so that a mix-up
    // between the banner and the MREC would show in the creation calls.
    Make([&](AdController& c) {
      c.isSmartBanner = k.smart;
      c.isAdaptiveBanner = k.adaptive;
      c.shouldHaveBannerBg = k.background;
      c.bannerPosition = AdViewPosition::TopCenter;
      c.NativeBannerPos = AdViewPosition::CenterLeft;
    });
    log.Clear();
    StartViews();
    EXPECT_TRUE(log.Contains("-------- Initializing Banner ad --------"));
    EXPECT_TRUE(log.Contains("-------- Initializing MRec Banner Ad  --------"));
    auto banner = sdk->View(kBannerUnit);
    auto mrec = sdk->View(kMrecUnit);
    ASSERT_TRUE(banner && mrec);
    EXPECT_EQ(banner->layout.width, k.width);
    EXPECT_EQ(banner->placement, "Banner");
    EXPECT_EQ(banner->background.a, k.background ? 1.0f : 0.0f);
    // A sum of zero means the colour is black in both cases, so alpha alone switches the
    // background on or off.
    EXPECT_EQ(banner->background.r + banner->background.g + banner->background.b, 0.0f);
    EXPECT_EQ(banner->extraParameters.count("adaptive_banner"), k.adaptive ? 1u : 0u);
    EXPECT_EQ(mrec->placement, "MRec");
    EXPECT_EQ(Placements("CreateBanner"),
              std::vector<std::string>{
                  "position " + std::to_string(static_cast<int>(AdViewPosition::TopCenter))});
    EXPECT_EQ(Placements("CreateMRec"),
              std::vector<std::string>{
                  "position " + std::to_string(static_cast<int>(AdViewPosition::CenterLeft))});
    // Created and loaded, but nothing is on screen until the game asks.
    EXPECT_FALSE(banner->visible);
    EXPECT_FALSE(mrec->visible);
    EXPECT_EQ(sdk->calls().Count("ShowBanner"), 0);
    // Creating a view starts its first load by itself, so no separate load call is expected.
    EXPECT_EQ(sdk->calls().Count("LoadBanner"), 0);
    EndCase();
  }
}

TEST_F(BannerAndMrecTest, EmptyUnitsOrRemovedAdsCreateNoView) {
  // No MREC unit: no MREC, the banner still comes.
  AdsIds::Set({test::kInterUnit, test::kRewardedUnit, test::kAppOpenUnit, kBannerUnit, "", "", ""});
  // The controller is made after the unit list is replaced, so it starts with the empty MREC unit.
  Make();
  StartViews();
  EXPECT_EQ(sdk->calls().Count("CreateBanner"), 1);
  EXPECT_EQ(sdk->calls().Count("CreateMRec"), 0);
  controller->ShowMRec("Revive");
  EXPECT_EQ(sdk->calls().Count("ShowMRec"), 0);
  // The flag stays false because no MREC was put on screen; a set flag would ask for one after the
  // next app-open ad closes.
  EXPECT_FALSE(AdController::showMrecAfterAppOpen);
  EXPECT_EQ(controller->mrecPlacement, "Revive") << "the placement is kept even so";
}

TEST_F(BannerAndMrecTest, TheBannerPolicySwitchStopsItsCreationButNotTheMrecs) {
  // Set before the SDK starts, since the switch is consulted when the views are created.
  AdConstants::showBannerAd = false;
  Make();
  StartViews();
  EXPECT_EQ(sdk->calls().Count("CreateBanner"), 0);
  EXPECT_EQ(sdk->calls().Count("CreateMRec"), 1);
  // The second network's fallback then finds no banner: nothing is asked of the SDK and the
  // banner is not left waiting for an answer that never comes.
  log.Clear();
  AdsManager::ShowMaxBanner();
  EXPECT_EQ(sdk->calls().Count("ShowBanner"), 0);
  EXPECT_FALSE(controller->isBannerAdisbeingLoaded);
  EXPECT_FALSE(log.Contains("has been created"));
}

TEST_F(BannerAndMrecTest, ShowAndHideRouteByTypeAndReportTheLoad) {
  MakeAnalytics(QXAnalysisManager::AnalyticsType::ENGINE);
  Make();
  StartViews();
  // Both loads take the same 1 s, and the expected order has the banner's report ahead of the
  // MREC's.
  EXPECT_EQ(ShownAdTexts(), (std::vector<std::string>{"ad_banner", "ad_native"}))
      << "the loads on creation are reported";

  log.Clear();
  controller->ShowBannerAd(Type::ADAPTIVE, "Gameplay");
  EXPECT_TRUE(log.Contains("-------- Showing Banner ad --------"));
  // A show request marks the banner as waiting for a load result. Until that arrives the banner
  // does not count as available, even though the view is already visible.
  EXPECT_TRUE(controller->isBannerAdisbeingLoaded);
  EXPECT_FALSE(controller->IsBannerAdAvailable());
  EXPECT_TRUE(sdk->View(kBannerUnit)->visible);
  EXPECT_EQ(sdk->View(kBannerUnit)->placement, "Gameplay");

  controller->ShowBannerAd(Type::NATIVE, "Revive");
  EXPECT_TRUE(log.Contains("$$Tag: Showing MRec "));
  EXPECT_TRUE(sdk->View(kMrecUnit)->visible);
  EXPECT_EQ(sdk->View(kMrecUnit)->placement, "Revive");
  EXPECT_TRUE(AdController::showMrecAfterAppOpen);
  EXPECT_FALSE(controller->isMRECBannerAdShowing) << "a show request waits for its result";
  EXPECT_FALSE(controller->IsMRecBannerAdAvailable());

  // IDLE_NATIVE maps to neither view, so the total stays at 2: one ShowBanner and one ShowMRec
  // from the requests above.
  controller->ShowBannerAd(Type::IDLE_NATIVE, "Nothing");
  controller->HideBannerAd(Type::IDLE_NATIVE);
  EXPECT_EQ(sdk->calls().Count("ShowBanner") + sdk->calls().Count("ShowMRec"), 2);

  controller->HideBannerAd(Type::BANNER);
  EXPECT_TRUE(log.Contains("-------- Hiding Banner ad --------"));
  EXPECT_FALSE(sdk->View(kBannerUnit)->visible);
  EXPECT_FALSE(controller->isBannerAdShowing);
  controller->DestroyBannerAd(Type::NATIVE);
  EXPECT_FALSE(sdk->View(kMrecUnit)->visible);
  // Hiding on the game's behalf also withdraws the request to bring the MREC back after an
  // app-open ad.
  EXPECT_FALSE(AdController::showMrecAfterAppOpen);
  EXPECT_TRUE(sdk->View(kMrecUnit).has_value()) << "destroying only hides";
}

TEST_F(BannerAndMrecTest, AFreshAdOnScreenPaysRevenueUnderItsFormatName) {
  // With the FIREBASE type the revenue events arrive in the services SDK, where RevenueFormats
  // looks for them.
  MakeAnalytics(QXAnalysisManager::AnalyticsType::FIREBASE);
  Make();
  StartViews();
  // Both first loads have filled by now, so an empty list shows that revenue depends on being on
  // screen and not on loading.
  EXPECT_TRUE(RevenueFormats().empty()) << "nothing was on screen yet";
  log.Clear();
  controller->ShowBannerAd(Type::BANNER, "Gameplay");
  controller->ShowBannerAd(Type::NATIVE, "Settings");
  Step(2);
  EXPECT_TRUE(log.Contains("-------- Banner ad revenue paid --------"));
  EXPECT_TRUE(log.Contains("-------- MRec ad revenue paid --------"));
  EXPECT_EQ(RevenueFormats(), (std::vector<std::string>{"BANNER", "MREC"}));
}

TEST_F(BannerAndMrecTest, ClicksAreLogged) {
  Make();
  StartViews();
  log.Clear();
  // The click is raised directly on the SDK's event with a default ad info, so the handlers have
  // to manage without any details of the ad.
  sdk->BannerEvents().clicked.Invoke(kBannerUnit, MediationAdInfo{});
  sdk->MRecEvents().clicked.Invoke(kMrecUnit, MediationAdInfo{});
  EXPECT_TRUE(log.Contains("-------- Banner ad clicked --------"));
  EXPECT_TRUE(log.Contains("-------- MRec ad clicked --------"));
}

TEST_F(BannerAndMrecTest, RemovedAdsOrTheMasterSwitchIgnoreShowsButHidingStillWorks) {
  for (bool removeAds : {true, false}) {
    SCOPED_TRACE(removeAds);
    sdk->calls().Clear();
    // Each pass blocks shows by one means only. The first keeps useBannerAd on and later stores 0
    // under ADS_KEY; the second turns useBannerAd off and leaves the stored value at 1.
    Make([&](AdController& c) { c.useBannerAd = removeAds; });
    StartViews();
    // Written after the start, so the refusal comes from the show path and not from views that
    // were never created.
    if (removeAds) PlayerPrefs::SetInt("ADS_KEY", 0);
    AdsManager::ShowMrec("Revive");
    controller->ShowBannerAd(Type::BANNER, "Gameplay");
    EXPECT_EQ(sdk->calls().Count("ShowMRec"), 0);
    EXPECT_EQ(sdk->calls().Count("ShowBanner"), 0);
    EXPECT_EQ(controller->mrecPlacement, "") << "a refused request is not remembered";
    EXPECT_FALSE(AdController::showMrecAfterAppOpen);
    controller->HideBannerAd(Type::BANNER);
    controller->HideBannerAd(Type::NATIVE);
    EXPECT_EQ(sdk->calls().Count("HideBanner"), 1);
    EXPECT_EQ(sdk->calls().Count("HideMRec"), 1);
    EndCase();
    // EndCase does not touch preferences, so the value is put back here; otherwise the second pass
    // would be blocked by both means at once.
    PlayerPrefs::SetInt("ADS_KEY", 1);
  }
}

TEST_F(BannerAndMrecTest, BannerLoadFailuresRetryWithDoublingGameTimeDelays) {
  // The three failures are used up by the load at creation and the first two retries, each
  // answering without latency. The third retry is the fourth load and fills normally.
  sdk->FailNextLoads(MediationAdFormat::Banner, 3, MediationErrorCode::NoFill, 0.0);
  Make();
  controller->StartAdController();
  ASSERT_TRUE(StepUntil([&] { return controller->bannerRetryAttempt == 1; }, 3.0));
  EXPECT_TRUE(log.Contains("-------- Banner ad failed to load with error code: NoFill --------"));
  EXPECT_FALSE(controller->isBannerAdShowing);

  const double dt = 0.05;
  // The first entry is the moment the first failure was seen, not a load call, so the first
  // difference measures the delay before the first retry.
  std::vector<double> loadTimes = {Time::timeAsDouble()};
  int seen = sdk->calls().Count("LoadBanner");
  ASSERT_EQ(seen, 0) << "the first load came with the creation";
  // The delays add up to 2 + 4 + 8 = 14 s, and 1000 frames of 0.05 s allow 50 s, so the limit only
  // ends the loop when a retry is missing.
  for (int frame = 0; frame < 1000 && loadTimes.size() < 4; ++frame) {
    Step(1, dt);
    int now = sdk->calls().Count("LoadBanner");
    if (now > seen) {
      loadTimes.push_back(Time::timeAsDouble());
      seen = now;
    }
  }
  ASSERT_EQ(loadTimes.size(), 4u);
  // The delay is 2 to the power of the attempt number: 2, 4, then 8 seconds. The tolerance of
  // three frames, 0.15 s, allows for the delay and the load answer ending on frame boundaries.
  const double expected[] = {2, 4, 8};
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(loadTimes[i + 1] - loadTimes[i], expected[i], 3 * dt) << "after failure " << i + 1;
  EXPECT_TRUE(log.Contains("-------- Loading Banner ad --------"));

  // The fourth load fills: the counter starts again and the banner counts as showing.
  StepSeconds(1.2);
  EXPECT_TRUE(log.Contains("-------- Banner ad loaded --------"));
  EXPECT_EQ(controller->bannerRetryAttempt, 0);
  EXPECT_TRUE(controller->isBannerAdShowing);
  EXPECT_FALSE(controller->isBannerAdisbeingLoaded);
  EXPECT_TRUE(controller->IsBannerAdAvailable());
}

TEST_F(BannerAndMrecTest, APausedGamePostponesTheBannerRetry) {
  sdk->FailNextLoads(MediationAdFormat::Banner, 1, MediationErrorCode::NetworkError, 0.0);
  Make();
  controller->StartAdController();
  ASSERT_TRUE(StepUntil([&] { return controller->bannerRetryAttempt == 1; }, 3.0));
  // Stopping game time right after the failure leaves nearly all of the 2 s delay to run. The 5 s
  // stepped next would be more than enough for a retry timed by real time.
  Time::SetTimeScale(0.0f);
  StepSeconds(5.0);
  EXPECT_EQ(sdk->calls().Count("LoadBanner"), 0);
  Time::SetTimeScale(1.0f);
  // Just past the 2 s delay: one retry is due, and a second cannot be.
  StepSeconds(2.1);
  EXPECT_EQ(sdk->calls().Count("LoadBanner"), 1);
}

TEST_F(BannerAndMrecTest, AnMrecFailureWaitsForTheNextShowRequest) {
  // One failure is for the load at creation, the other for the first show request below.
  sdk->FailNextLoads(MediationAdFormat::MRec, 2, MediationErrorCode::NoFill, 0.0);
  Make();
  StartViews();
  EXPECT_EQ(controller->mRecRetryAttempt, 1);
  EXPECT_TRUE(log.Contains("-------- MRec ad failed to load with error code: NoFill --------"));
  // The banner would have retried 2 s after its first failure; the MREC has to stay quiet for the
  // whole 70 s.
  StepSeconds(70.0);
  EXPECT_EQ(sdk->calls().Count("LoadMRec") + sdk->calls().Count("ShowMRec"), 0)
      << "no reload of its own";

  // Showing is what makes the SDK load again. This load takes the second prepared failure, which
  // clears both the waiting and the showing flag, and the counter rises to 2.
  controller->ShowBannerAd(Type::NATIVE, "Weapon");
  Step(3);
  EXPECT_EQ(controller->mRecRetryAttempt, 2);
  EXPECT_FALSE(controller->isMRECBannerAdShowing);
  EXPECT_FALSE(controller->isMRECBannerAdisbeingLoaded);

  // No failures are left, so this load fills after 1 s and the counter goes back to 0.
  controller->ShowBannerAd(Type::NATIVE, "Weapon");
  StepSeconds(1.2);
  EXPECT_TRUE(log.Contains("-------- MRec ad loaded --------"));
  EXPECT_TRUE(controller->isMRECBannerAdShowing);
  EXPECT_EQ(controller->mRecRetryAttempt, 0);
}

TEST_F(BannerAndMrecTest, TogglesOnlyActOnAViewThatIsShowing) {
  Make();
  StartViews();
  // Both views loaded on creation, so both count as showing.
  ASSERT_TRUE(controller->isBannerAdShowing);
  ASSERT_TRUE(controller->isMRECBannerAdShowing);
  // The showing flag comes from the load result, not from what is on screen, which is why a toggle
  // can reveal a view that no show call has asked for.
  controller->ToggleBannerVisibility(true);
  controller->ToggleMRecVisibility(true);
  EXPECT_TRUE(sdk->View(kBannerUnit)->visible);
  EXPECT_TRUE(sdk->View(kMrecUnit)->visible);
  controller->ToggleBannerVisibility(false);
  controller->ToggleMRecVisibility(false);
  EXPECT_FALSE(sdk->View(kBannerUnit)->visible);
  EXPECT_FALSE(sdk->View(kMrecUnit)->visible);
  EXPECT_TRUE(controller->isBannerAdShowing) << "a toggle changes no flag";
  EXPECT_TRUE(controller->isMRECBannerAdShowing);

  // Hiding clears the showing flags, so the toggles below must not reach the SDK. The call record
  // is emptied in between to keep the hides themselves out of the count.
  controller->HideBanner();
  controller->HideMRec();
  sdk->calls().Clear();
  controller->ToggleBannerVisibility(true);
  controller->ToggleMRecVisibility(true);
  EXPECT_TRUE(sdk->calls().Calls().empty());
}

TEST_F(BannerAndMrecTest, LoadMrecAsksForTheViewWithoutMarkingAGameRequest) {
  Make();
  StartViews();
  // The load goes through the SDK's ShowMRec call. It also drops the showing flag that the
  // creation load had set, until the new result arrives.
  controller->LoadMRec();
  EXPECT_TRUE(controller->isMRECBannerAdisbeingLoaded);
  EXPECT_FALSE(controller->isMRECBannerAdShowing);
  EXPECT_FALSE(AdController::showMrecAfterAppOpen);
  EXPECT_EQ(sdk->calls().Count("ShowMRec"), 1);
}

TEST_F(BannerAndMrecTest, AvailabilityNeedsTheSdkTheUnitAndThePolicy) {
  Make();
  EXPECT_FALSE(controller->IsBannerAdReadyToLoad()) << "the SDK has not started";
  EXPECT_FALSE(controller->IsMRecBannerAdReadToLoad());
  StartViews();
  EXPECT_TRUE(controller->IsBannerAdAvailable());
  EXPECT_TRUE(controller->IsMRecBannerAdAvailable());
  // Turning off the native switch affects the MREC and leaves the banner ready; the banner's own
  // switch is tested after it.
  AdConstants::showNativeBannerAd = false;
  EXPECT_FALSE(controller->IsMRecBannerAdReadToLoad());
  EXPECT_TRUE(controller->IsBannerAdReadyToLoad());
  AdConstants::showBannerAd = false;
  EXPECT_FALSE(controller->IsBannerAdReadyToLoad());
  // Both switches go back on, so the refusals that follow can come only from the stored ads
  // setting.
  AdConstants::showBannerAd = AdConstants::showNativeBannerAd = true;
  PlayerPrefs::SetInt("ADS_KEY", 0);
  EXPECT_FALSE(controller->IsBannerAdAvailable());
  EXPECT_FALSE(controller->IsMRecBannerAdAvailable());
}

TEST_F(BannerAndMrecTest, TheBannerOnStartShowsOnceWhenTheSecondNetworkDoesNotOwnIt) {
  for (bool admobBanner : {false, true}) {
    SCOPED_TRACE(admobBanner);
    sdk->calls().Clear();
    // With this set, the second network owns the start banner: the view is still created, but the
    // controller neither loads it explicitly nor shows it.
    QXRemoteConfig::use_admob_banner = admobBanner;
    Make([](AdController& c) { c.showBannerOnIntialization = true; });
    StartViews();
    StepSeconds(1.2);  // the explicit load answers too
    EXPECT_EQ(sdk->calls().Count("CreateBanner"), 1);
    if (admobBanner) {
      EXPECT_EQ(sdk->calls().Count("LoadBanner"), 0);
      EXPECT_EQ(sdk->calls().Count("ShowBanner"), 0);
      EXPECT_FALSE(sdk->View(kBannerUnit)->visible);
    } else {
      EXPECT_EQ(sdk->calls().Count("LoadBanner"), 1);
      // The first placement is set at creation, the second by the explicit load for the start
      // banner.
      EXPECT_EQ(Placements("SetBannerPlacement"),
                (std::vector<std::string>{"Banner", "BannerOnStart"}));
      EXPECT_TRUE(sdk->View(kBannerUnit)->visible);
    }
    // The flag works once: left set, the reload below would put the hidden banner back on screen.
    EXPECT_FALSE(controller->showBannerOnIntialization) << "cleared by the first result";
    // A later load (a refresh) does not show it again.
    controller->HideBanner();
    controller->LoadBanner();
    StepSeconds(1.2);
    EXPECT_FALSE(sdk->View(kBannerUnit)->visible);
    EndCase();
  }
}

TEST_F(BannerAndMrecTest, CustomMrecPositionFromTheSafeAreaAndTheBanner) {
  // bannerHeight makes the offset come from the banner's height, and the offset field is then
  // ignored: those cases pass 70 but expect 78 or 65, which is 1.3 times a height of 60 or 50.
  // bannerLoaded waits for the banner and creates the MREC a second time. The results are in
  // density-independent units: (1080 - 600) / 2 = 240 px, which is 120, and (2000 - 500) / 2 =
  // 750. For the top cases y is the offset itself.
  struct Case {
    const char* name;
    AdController::CustomMrecPos pos;
    bool bannerHeight;
    float offset;
    bool bannerLoaded;
    float x, y;
  };
  // Density 2, safe area 1080 x 2000 px: the MREC is 600 x 500 px, so x = 120 and the bottom
  // edge sits at y = 750. A banner layout that reads 0 (nothing loaded) counts as 60 high; a
  // loaded 320-wide banner is 50 high.
  const Case cases[] = {
      {"bottom, banner height unknown", AdController::CustomMrecPos::Bottom, true, 70, false, 120,
       750 - 78},
      {"bottom, banner loaded", AdController::CustomMrecPos::Bottom, true, 70, true, 120, 750 - 65},
      {"bottom, fixed offset", AdController::CustomMrecPos::Bottom, false, 40, false, 120, 710},
      {"top, default offset", AdController::CustomMrecPos::Top, false, 70, false, 120, 70},
      {"top, banner height", AdController::CustomMrecPos::Top, true, 70, false, 120, 78},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    sdk->calls().Clear();
    sdk->SetScreen(1080, 2340, 2.0f);
    device->SetScreen(1080, 2340, Rect(0, 80, 1080, 2000));
    Make([&](AdController& c) {
      c.customMrecPosition = true;
      c.MrecPosition = k.pos;
      c.useBannerHeightForMrecOffset = k.bannerHeight;
      c.mrecOffset = k.offset;
    });
    controller->StartAdController();
    ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
    if (k.bannerLoaded) {
      // The MREC is placed at creation: with the banner loaded first, a second creation moves it.
      StepSeconds(1.2);
      controller->InitializeMRecAds();
    }
    // The last creation is the one checked, which in the loaded case is the second, made with the
    // banner's real height.
    auto created = Placements("CreateMRec");
    ASSERT_FALSE(created.empty());
    float x = -1, y = -1;
    // Both numbers must be read. A creation recorded as "position N" does not match this pattern,
    // so the check also proves that custom coordinates were used.
    ASSERT_EQ(std::sscanf(created.back().c_str(), "at %f,%f", &x, &y), 2) << created.back();
    EXPECT_NEAR(x, k.x, 1e-3);
    EXPECT_NEAR(y, k.y, 1e-3);
    EndCase();
  }
}

TEST_F(BannerAndMrecTest, AnAppOpenAdTakesTheMrecAwayAndBringsItBack) {
  Make();
  controller->StartAdController();
  ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
  StepSeconds(1.2);
  // Its load has had its 1 s as well; without a ready app-open ad the hiding below would not be
  // tested.
  ASSERT_TRUE(controller->IsAppOpenAdAvailable());

  AdsManager::ShowMrec("Settings");
  Step(2);
  ASSERT_TRUE(sdk->View(kMrecUnit)->visible);
  controller->ShowAppLovinAppOpen("AppOpenOnResume");
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_FALSE(sdk->View(kMrecUnit)->visible) << "hidden under the app-open ad";
  EXPECT_TRUE(AdController::showMrecAfterAppOpen) << "the request is not forgotten";
  // Cleared before closing, so the placement found afterwards comes from the restore and not from
  // the first show.
  sdk->calls().Clear();
  CloseAd();
  EXPECT_TRUE(sdk->View(kMrecUnit)->visible);
  EXPECT_EQ(Placements("SetMRecPlacement"), std::vector<std::string>{"Settings"});

  // Hidden by the game before the next app-open ad: it stays hidden.
  AdsManager::HideMrec();
  ShiftDateTime(11.0);
  AdConstants::IsAdWasShowing = false;
  StepSeconds(1.2);  // the next app-open ad loads
  ASSERT_TRUE(controller->IsAppOpenAdAvailable());
  controller->ShowAppLovinAppOpen("AppOpenOnResume");
  // Guards the checks below: if no ad had come up, the MREC would stay hidden for the wrong reason
  // and the test would still pass.
  ASSERT_NE(OnScreen(), nullptr);
  sdk->calls().Clear();
  CloseAd();
  EXPECT_FALSE(sdk->View(kMrecUnit)->visible);
  EXPECT_EQ(sdk->calls().Count("ShowMRec"), 0);
}

TEST_F(BannerAndMrecTest, TheStaticAppOpenHooksAreSafeWithoutAController) {
  // No controller is made in this test. Both hooks must return before touching the SDK or the
  // flag, so the value set here has to survive them.
  AdController::showMrecAfterAppOpen = true;
  AdController::HideMrecForAppOpen();
  AdController::ShowMrecAfterAppOpen();
  EXPECT_TRUE(AdController::showMrecAfterAppOpen);
  EXPECT_TRUE(sdk->calls().Calls().empty());
}

TEST_F(BannerAndMrecTest, DestructionDropsTheBannerListenersButKeepsTheMrecOnes) {
  Make();
  StartViews();
  Destroy(controller->gameObject());
  // Gives the destruction a frame to finish before the events are raised.
  Step();
  log.Clear();
  sdk->BannerEvents().clicked.Invoke(kBannerUnit, MediationAdInfo{});
  // The MREC handler is still subscribed once its controller is gone, so whatever it does must not
  // depend on that object.
  sdk->MRecEvents().clicked.Invoke(kMrecUnit, MediationAdInfo{});
  EXPECT_FALSE(log.Contains("Banner ad clicked"));
  EXPECT_TRUE(log.Contains("-------- MRec ad clicked --------"));
  // A late MREC result finds no controller and does nothing.
  sdk->MRecEvents().loaded.Invoke(kMrecUnit, MediationAdInfo{});
  EXPECT_FALSE(log.Contains("MRec ad loaded"));
}

}  // namespace
}  // namespace cs
