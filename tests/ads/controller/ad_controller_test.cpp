/*
 * Drives an AdController against a simulated ad SDK, stepping frames by hand, and checks what it
 * loads, shows, refuses and pays for. Most tests build the controller with Make, start it with
 * StartAdController or StartAndLoad, show an ad through ShowAd and end it with CloseAd; the
 * results are read from the SDK's call history, the ad on screen, the log and static flags. Saved
 * values and scripted SDK failures have to be in place before the call that uses them. StepSeconds
 * runs frames, while ShiftDateTime moves the clock that capping reads without running any, so a
 * load in progress stays in progress.
 */
#include "ads/ad_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_controller_fixture.h"
#include "ads/ads_manager.h"
#include "platform/core/prefs_store.h"

namespace cs::test {
namespace {

using AdType = AdController::AdType;

// Adds a view of the load order and a way to play several launches within one test. Each relaunch
// brings a new SDK with an empty call history, so Loads reports the current launch alone.
class AdControllerTest : public AdControllerFixture {
 protected:
  // The full-screen load requests in the order the SDK saw them.
  std::vector<std::string> Loads() {
    std::vector<std::string> out;
    // Banner creation and other SDK calls are left out, so an expected list needs to name only the
    // three full-screen loads.
    for (const AdSdkCall& c : sdk->calls().Calls())
      if (c.method == "LoadInterstitial" || c.method == "LoadRewardedAd" ||
          c.method == "LoadAppOpenAd")
        out.push_back(c.method);
    return out;
  }
  // A new launch: the controller and the SDK go, a fresh SDK comes up.
  void Relaunch() {
    // The old controller goes before its SDK is replaced. The guard covers a relaunch made before
    // any controller was built, as in the first round of the load-order test.
    if (controller) engine->DestroyImmediate(controller->gameObject());
    controller = nullptr;
    AdSdks::Reset();
    sdk = SimulatedAdMediationSdk::Create(ControllerProfile());
    AdSdks::InstallMediation(sdk);
    ResetAdStatics();
  }
};

TEST_F(AdControllerTest, CreationConsentsCountsTheLaunchAndQuietsTheLog) {
  // Starting at 4 shows that creation adds to the stored count: the 5 below could not come from a
  // counter that starts over.
  PlayerPrefs::SetInt("GameSession", 4);
  Log::SetFilter(LogType::Log);
  // Built without StartAdController, so the consent, the launch count and the log filter checked
  // next are all effects of creation alone.
  auto* c = Build([] { return GameObject::Create("AdController")->AddComponent<AdController>(); });
  EXPECT_EQ(Log::Filter(), LogType::Warning);
  EXPECT_TRUE(log.Contains("ID: " + device->deviceUniqueIdentifier()));
  EXPECT_EQ(AdController::instance.get(), c);
  EXPECT_TRUE(sdk->HasUserConsent());
  EXPECT_FALSE(sdk->IsDoNotSell());
  EXPECT_EQ(PlayerPrefs::GetInt("GameSession"), 5);

  // With the log at warnings only, the SDK is asked to keep quiet too.
  c->StartAdController();
  EXPECT_EQ(sdk->ExtraParameter("disable_all_logs"), "true");
  // The stored 1 is what marks the next launch as a later one; the load-order test and the
  // start-up scene cases below set the same key by hand.
  EXPECT_EQ(PlayerPrefs::GetInt("AppOpenSplash"), 1);
  EXPECT_TRUE(c->iapInstance);
  EXPECT_TRUE(AdController::screenNeverSleeps);
}

TEST_F(AdControllerTest, ADuplicateDestroysItsObjectButStillCountsTheLaunch) {
  Make();
  auto* second = Build([] { return GameObject::Create("Second")->AddComponent<AdController>(); });
  // The Ref turns false when its object is destroyed, while the raw pointer would be left dangling
  // and could not be tested.
  Ref<AdController> secondRef(second);
  // The duplicate is gone only after a frame has run, so the checks have to follow a step.
  Step();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(AdController::instance.get(), controller);
  // Both creations add one, the duplicate's included, which takes the count from 0 to 2.
  EXPECT_EQ(PlayerPrefs::GetInt("GameSession"), 2);
}

TEST_F(AdControllerTest, SdkStartUpCreatesTheFormatsAndSignalsOnce) {
  Make();
  int raised = 0;
  // Registered before the start, so that a signal raised at any moment of the start-up is counted.
  AdController::sdkInitializationAddition.AddListener([&] { ++raised; });
  controller->StartAdController();
  EXPECT_EQ(sdk->ExtraParameter("disable_all_logs"), "false");
  EXPECT_FALSE(controller->isSdkInitialized);
  // Initialization answers some frames later, not inside StartAdController, hence the false just
  // above and the polling here with a limit of 2 s.
  ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
  EXPECT_TRUE(log.Contains("MAX SDK Initialized"));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(sdk->ExtraParameter("pisw"), "true");
  EXPECT_FALSE(sdk->mediationDebuggerShown()) << "Live shows no debugger";
  EXPECT_EQ(sdk->calls().Count("CreateBanner"), 1);
  EXPECT_EQ(sdk->calls().Count("CreateMRec"), 1);
  // At 1.2 s the interstitial is past its 1 s minimum delay but the rewarded ad is still inside
  // its 2 s one. The further 1.0 s below makes 2.2 s, which clears both.
  StepSeconds(1.2);
  EXPECT_TRUE(controller->IsInterstitialAdAvailable());
  EXPECT_FALSE(controller->IsRewardedAdAvailable()) << "loaded, but within 2 s of its start-up";
  StepSeconds(1.0);
  EXPECT_TRUE(controller->IsRewardedAdAvailable());
  EXPECT_TRUE(controller->IsAppOpenAdAvailable());
}

TEST_F(AdControllerTest, TestStatusShowsTheMediationDebugger) {
  // The status is set in Make's callback, so it is in place before StartAndLoad starts the SDK.
  Make([](AdController& c) { c.adStatus = AdController::AdStatus::Test; });
  StartAndLoad();
  EXPECT_TRUE(sdk->mediationDebuggerShown());
}

// The remote flag matters only on a first launch: with 0 stored, true puts the app-open load first
// and false puts it last. With 1 stored the app-open load goes first even though the flag is
// false.
TEST_F(AdControllerTest, TheAppOpenLoadGoesFirstOnlyWhenItIsForTheStartUpScene) {
  struct Case {
    int storedSplash;
    bool firstTimeRemote;
    std::vector<std::string> loads;
  };
  const std::vector<std::string> appOpenFirst = {"LoadAppOpenAd", "LoadInterstitial",
                                                 "LoadRewardedAd"};
  const std::vector<std::string> appOpenLast = {"LoadInterstitial", "LoadRewardedAd",
                                                "LoadAppOpenAd"};
  for (const Case& k :
       {Case{0, true, appOpenFirst}, Case{0, false, appOpenLast}, Case{1, false, appOpenFirst}}) {
    SCOPED_TRACE("AppOpenSplash " + std::to_string(k.storedSplash) + ", ApOpn_first_time " +
                 std::to_string(k.firstTimeRemote));
    Relaunch();
    // Both inputs are set after Relaunch has reset the statics and before the new controller
    // exists, so the whole launch runs on them.
    PlayerPrefs::SetInt("AppOpenSplash", k.storedSplash);
    QXRemoteConfig::ApOpn_first_time = k.firstTimeRemote;
    Make();
    controller->StartAdController();
    ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
    // The complete sequence is compared, so a missing or repeated load fails the case as well as a
    // wrong order.
    EXPECT_EQ(Loads(), k.loads);
  }
}

TEST_F(AdControllerTest, ShowAdRoutesEachKindAndIgnoresTheOthers) {
  Make();
  StartAndLoad();
  // Forgets the start-up loads. The count of 1 checked at the end is then the load begun by the
  // close; without this it would include the first load too.
  sdk->calls().Clear();
  // The reward action fails the test if it is ever called, so these kinds must neither show an ad
  // nor pay.
  for (AdType t :
       {AdType::NO_AD, AdType::OPEN_AD, AdType::OPEN_AD_MAX, AdType::INTERSTITIAL_LIMITED})
    controller->ShowAd(t, "p", [] { FAIL() << "no reward for this kind"; });
  // Two frames give a show that was merely delayed the chance to appear before the history is
  // checked.
  Step(2);
  EXPECT_TRUE(sdk->calls().Calls().empty());
  EXPECT_EQ(OnScreen(), nullptr);

  controller->ShowAd(AdType::STATIC, "Inter_ply_btn", nullptr);
  ASSERT_NE(OnScreen(), nullptr);
  // STATIC has no format of its own here: it comes up as an ordinary interstitial and sets the
  // interstitial's flags.
  EXPECT_EQ(OnScreen()->format, "INTER");
  EXPECT_EQ(OnScreen()->placement, "Inter_ply_btn");
  EXPECT_TRUE(controller->isIntersitialOpened);
  EXPECT_TRUE(AdConstants::resumeFromAds);
  CloseAd();
  EXPECT_FALSE(controller->isIntersitialOpened);
  EXPECT_FALSE(AdConstants::resumeFromAds);
  EXPECT_TRUE(log.Contains("-------- Interstitial dismissed --------"));
  EXPECT_EQ(sdk->calls().Count("LoadInterstitial"), 1)
      << "the next one starts loading at the close";
}

// The retry delays run in scaled game time: 2, 4, 8, 16, 32, 64 s, then 64 s again; a success
// starts the series over.
TEST_F(AdControllerTest, FailedLoadsRetryWithDoublingDelaysCappedAt64Seconds) {
  // Queued before the start because initialization itself issues the first load. The failures
  // answer after 0 s, so the gaps measured below are retry delay and not network time.
  sdk->FailNextLoads(MediationAdFormat::Interstitial, 7, MediationErrorCode::NoFill, 0.0);
  Make();
  controller->StartAdController();
  ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));

  const double dt = 0.05;
  // The first load was issued during initialization, so its time is taken here, right after the
  // wait ends.
  std::vector<double> loadTimes = {Time::timeAsDouble()};
  int seen = sdk->calls().Count("LoadInterstitial");
  ASSERT_EQ(seen, 1);
  // Eight loads are the first one plus seven retries. The delays add up to 190 s, and 6000 frames
  // of 0.05 s allow 300 s, so a series that stalls ends the loop instead of hanging the test.
  for (int frame = 0; frame < 6000 && loadTimes.size() < 8; ++frame) {
    Step(1, dt);
    int now = sdk->calls().Count("LoadInterstitial");
    if (now > seen) {
      loadTimes.push_back(Time::timeAsDouble());
      seen = now;
    }
  }
  ASSERT_EQ(loadTimes.size(), 8u);
  // Doubling after the sixth failure would give 128 s; the second 64 shows the cap.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  // A load is noticed only at the end of a frame, so each gap may be off by up to three frames,
  // 0.15 s.
  for (size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(loadTimes[i + 1] - loadTimes[i], expected[i], 3 * dt) << "after failure " << i + 1;
  EXPECT_TRUE(
      log.Contains("-------- Interstitial failed to load with error code: NoFill --------"));

  // The eighth load fills; the next failure waits 2 s again.
  StepSeconds(1.2);
  EXPECT_TRUE(controller->IsInterstitialAdAvailable());
  // The fill takes the count from 7 back to 0, which is why the next failure waits 2 s and not 64
  // s.
  EXPECT_EQ(controller->interstitialRetryAttempt, 0);
  controller->ShowAd(AdType::INTERSTITIAL, "p", nullptr);
  // Has to be queued before CloseAd, since the close is what starts the next load.
  sdk->FailNextLoads(MediationAdFormat::Interstitial, 1, MediationErrorCode::NetworkError, 0.0);
  CloseAd();
  // Taken after the close, so it already includes the load that is set to fail.
  int before = sdk->calls().Count("LoadInterstitial");
  // 1.9 s is just short of the 2 s delay; the extra 0.2 s below makes 2.1 s and lets the single
  // retry through.
  StepSeconds(1.9);
  EXPECT_EQ(sdk->calls().Count("LoadInterstitial"), before);
  StepSeconds(0.2);
  EXPECT_EQ(sdk->calls().Count("LoadInterstitial"), before + 1);
}

TEST_F(AdControllerTest, APausedGamePostponesTheRetry) {
  sdk->FailNextLoads(MediationAdFormat::Rewarded, 1, MediationErrorCode::NoFill, 0.0);
  Make();
  controller->StartAdController();
  // A count of 1 means the failure has been handled and the 2 s retry is waiting when the game is
  // paused.
  ASSERT_TRUE(StepUntil([&] { return controller->rewardedRetryAttempt == 1; }, 3.0));
  Time::SetTimeScale(0.0f);
  // Five times the retry delay passes in frames, but at a time scale of 0 none of it counts as
  // game time.
  StepSeconds(10.0);
  EXPECT_EQ(sdk->calls().Count("LoadRewardedAd"), 1) << "no retry while the game is paused";
  Time::SetTimeScale(1.0f);
  // The delay resumes from where it stood, so 2.1 s of running game is enough for the 2 s retry.
  StepSeconds(2.1);
  EXPECT_EQ(sdk->calls().Count("LoadRewardedAd"), 2);
}

// With the default capping of 10 s, an interstitial 5 s after the last close is refused and one
// 10 s after it is shown.
TEST_F(AdControllerTest, CappingRefusesAnInterstitialFiveSecondsAfterACloseAndAllowsItAfterTen) {
  Make();
  StartAndLoad();
  controller->ShowAd(AdType::INTERSTITIAL, "first", nullptr);
  ASSERT_NE(OnScreen(), nullptr);
  // The capping interval is measured from this close.
  CloseAd();
  StepSeconds(2.0);  // the next one has loaded
  // Together with the 2 s stepped above this makes 5 s since the close, half of the 10 s interval.
  ShiftDateTime(3.0);
  EXPECT_TRUE(controller->IsInterstitialAdAvailable()) << "loaded and past the 1 s minimum delay";
  // Being loaded and being outside the capping are separate questions: IsInterstitialAdAvailable
  // ignores the capping, while the AdsManager check needs both to hold.
  EXPECT_FALSE(controller->IsInterTimeComplete());
  EXPECT_FALSE(AdsManager::IsInterstitialAvailable());

  log.Clear();
  controller->ShowAd(AdType::INTERSTITIAL, "second", nullptr);
  EXPECT_TRUE(log.Contains("--------Not Showing Inter Due To Time Capping.--------"));
  EXPECT_EQ(OnScreen(), nullptr);

  // Brings the total to 10.05 s, just past the interval, with no further frames run.
  ShiftDateTime(5.05);
  EXPECT_TRUE(controller->IsInterTimeComplete());
  EXPECT_TRUE(AdsManager::IsInterstitialAvailable());
  controller->ShowAd(AdType::INTERSTITIAL, "second", nullptr);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->placement, "second");
}

TEST_F(AdControllerTest, RemoteCappingIntervalIsReadAtEachRequest) {
  Make();
  StartAndLoad();
  controller->ShowAd(AdType::INTERSTITIAL, "first", nullptr);
  CloseAd();
  StepSeconds(2.0);
  // The interval changes on a running controller while about 2 s have passed since the close: 1 s
  // is over, -5 never holds anything back, and 30 s is still running.
  QXRemoteConfig::adDelayTime_sdk = 1;
  EXPECT_TRUE(controller->IsInterTimeComplete());
  QXRemoteConfig::adDelayTime_sdk = -5;  // a bad remote value counts as no capping
  EXPECT_TRUE(controller->IsInterTimeComplete());
  QXRemoteConfig::adDelayTime_sdk = 30;
  EXPECT_FALSE(controller->IsInterTimeComplete());
}

TEST_F(AdControllerTest, AdsRemovedStopsInterstitialsAndAppOpenAdsButNotRewardedOnes) {
  // A stored 0 under this key means the player has removed ads. It is set before Make so that the
  // start-up loads already respect it.
  PlayerPrefs::SetInt("ADS_KEY", 0);
  Make();
  StartAndLoad();
  EXPECT_EQ(sdk->calls().Count("LoadInterstitial"), 0);
  EXPECT_EQ(sdk->calls().Count("LoadAppOpenAd"), 0);
  EXPECT_EQ(sdk->calls().Count("LoadRewardedAd"), 1);
  EXPECT_FALSE(controller->IsInterstitialAdAvailable());

  controller->ShowAd(AdType::INTERSTITIAL, "Inter_ply_btn", nullptr);
  controller->ShowAppLovinAppOpen("AppOpenOnResume");
  Step(2);
  EXPECT_EQ(OnScreen(), nullptr);
  EXPECT_EQ(sdk->calls().Count("ShowInterstitial"), 0);
  EXPECT_EQ(sdk->calls().Count("ShowAppOpenAd"), 0);
  // The app-open attempt above must not start a load either, although an attempt with nothing
  // ready normally does.
  EXPECT_EQ(sdk->calls().Count("LoadAppOpenAd"), 0);

  bool rewarded = false;
  ASSERT_TRUE(controller->IsRewardedAdAvailable());
  controller->ShowAd(AdType::REWARDED, "revive", [&] { rewarded = true; });
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->format, "REWARDED");
  // 5.5 s counts as watching to the end; the reward test below uses 1.0 s for an ad closed early.
  StepSeconds(5.5);
  CloseAd();
  EXPECT_TRUE(rewarded);
}

// A watched ad's reward is granted once, whether its notice comes before the close or a moment
// after it; an ad closed early, or whose notice never comes, is skipped once its window is over.
TEST_F(AdControllerTest, TheRewardIsGrantedOnceWhenItsNoticeComesBeforeOrJustAfterTheClose) {
  // One rewarded show: when the SDK sends the notice, the probability that it is lost, how long
  // the ad is watched, and whether the action must run.
  struct Case {
    const char* name;
    RewardOrder order;
    double missing;
    double watchSeconds;
    bool granted;
  };
  Make();
  StartAndLoad();
  int cancelled = 0;
  // Registered once for all the cases, so its count is a running total: 0, 0, 1 and 2 after the
  // four rounds. That is why it is compared with expectedCancels and not with 0 or 1.
  AdController::cancelRewardedAdMethod.AddListener([&] { ++cancelled; });
  int expectedCancels = 0;
  for (const Case& k :
       {Case{"watched, notice first", RewardOrder::BeforeClose, 0.0, 5.5, true},
        Case{"watched, notice after the close", RewardOrder::AfterClose, 0.0, 5.5, true},
        Case{"watched, the notice never comes", RewardOrder::AfterClose, 1.0, 5.5, false},
        Case{"closed early", RewardOrder::BeforeClose, 0.0, 1.0, false}}) {
    SCOPED_TRACE(k.name);
    sdk->SetRewardOrder(k.order);
    sdk->SetRewardMissingProbability(k.missing);
    StepSeconds(2.5);  // loaded, and past the 2 s minimum delay after the last close
    ASSERT_TRUE(controller->IsRewardedAdAvailable());
    int rewards = 0;
    log.Clear();
    controller->ShowAd(AdType::REWARDED, "unlock", [&] { ++rewards; });
    ASSERT_NE(OnScreen(), nullptr);
    StepSeconds(k.watchSeconds);
    CloseAd();
    // A notice may still arrive after the close, so even the ad closed early must not be judged
    // yet.
    EXPECT_FALSE(log.Contains("-------- Reward Skipped --------")) << "not decided at the close";
    // Past the window: a late notice has been granted, a missing one skipped.
    StepSeconds(AdController::kLateRewardSeconds + 0.5);
    // The action runs at most once per show, and exactly one of the granted and skipped outcomes
    // is logged.
    EXPECT_EQ(rewards, k.granted ? 1 : 0);
    EXPECT_EQ(log.Count("-------- Gave Reward --------"), k.granted ? 1 : 0);
    EXPECT_EQ(log.Contains("-------- Reward Skipped --------"), !k.granted);
    if (!k.granted) ++expectedCancels;
    EXPECT_EQ(cancelled, expectedCancels);
    // A rewarded close restarts the interstitial capping, not the app-open capping.
    EXPECT_EQ(controller->appOpenCappingTime, DateTime::min());
  }
}

// On every seed of the simulated network, watching a rewarded ad to the end and closing it pays
// the reward exactly once unless the network lost the notice; with the network's realistic
// profile that is rare, and with notices sent after the close half the time none is lost.
TEST_F(AdControllerTest, AWatchedRewardedAdPaysOnEverySeed) {
  // A setting of the simulated network and the most notices it may lose over the 20 seeds.
  struct Profile {
    const char* name;
    double beforeClose;
    double missing;
    int mostLost;
  };
  for (Profile pr :
       {Profile{"the network's usual profile", AdSimProfile().rewardBeforeCloseProbability,
                AdSimProfile().rewardMissingProbability, 2},
        Profile{"notices after the close half the time", 0.5, 0.0, 0}}) {
    SCOPED_TRACE(pr.name);
    int lost = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(seed);
      AdSimProfile p = ControllerProfile();
      p.seed = seed;
      p.rewardBeforeCloseProbability = pr.beforeClose;
      p.rewardMissingProbability = pr.missing;
      // Each seed needs its own SDK, installed before Make and StartAndLoad use it; the
      // controller's statics are reset so that no round inherits state from the one before.
      AdSdks::Reset();
      sdk = SimulatedAdMediationSdk::Create(p);
      AdSdks::InstallMediation(sdk);
      AdController::ResetStatics();
      Make();
      StartAndLoad();
      ASSERT_TRUE(controller->IsRewardedAdAvailable());
      int rewards = 0;
      log.Clear();
      controller->ShowAd(AdType::REWARDED, "Revive_in_gameplay", [&] { ++rewards; });
      ASSERT_NE(OnScreen(), nullptr);
      StepSeconds(5.5);
      CloseAd();
      StepSeconds(AdController::kLateRewardSeconds + 0.5);
      // The log tells whether this round's notice was lost, so the reward can be checked exactly
      // on every seed: 0 if lost, 1 if not.
      const bool noticeLost = log.Contains("the reward notice of this rewarded ad is lost");
      lost += noticeLost ? 1 : 0;
      EXPECT_EQ(rewards, noticeLost ? 0 : 1);
      // The old controller has to be gone before the next Make, or the new one would meet it as a
      // duplicate.
      Destroy(controller->gameObject());
      Step();
    }
    // At most 2 of 20 rounds may lose the notice on the usual profile, and none where the loss
    // probability is 0.
    EXPECT_LE(lost, pr.mostLost);
  }
}

TEST_F(AdControllerTest, ARewardedAdWithoutAnActionIsShownAndClosesQuietly) {
  Make();
  StartAndLoad();
  // A null action is warned about when the ad is requested but does not stop the show. The reward
  // path still runs to its end, so it has to cope with having nothing to call.
  controller->ShowAd(AdType::REWARDED, "cheats", nullptr);
  EXPECT_TRUE(log.Contains("Your Reward Action is null User will not Get any Reward"));
  ASSERT_NE(OnScreen(), nullptr);
  StepSeconds(5.5);
  CloseAd();
  EXPECT_TRUE(log.Contains("-------- Gave Reward --------"));
}

TEST_F(AdControllerTest, NoRewardedAdMeansATryLaterAlertAndNoReward) {
  Make();
  int noVideo = 0;
  AdController::noRewardedVideoMethod.AddListener([&] { ++noVideo; });
  bool rewarded = false;
  controller->ShowAd(AdType::REWARDED, "revive", [&] { rewarded = true; });  // SDK not started
  EXPECT_TRUE(log.Contains("-------- Rewarded Ad is not ready yet --------"));
  EXPECT_TRUE(log.Contains("-------- No Rewarded Ad Available --------"));
  EXPECT_EQ(noVideo, 1);
  // The alert is opened on the device's UI thread, so the list of dialogs is complete only after
  // this wait.
  device->WaitForUiThread();
  auto dialogs = device->openDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].request.title, "Try Later");
  EXPECT_EQ(dialogs[0].request.message, "Ad is Not Available right now.");
  EXPECT_EQ(dialogs[0].request.okText, "OK");
  // Answering the alert removes the pending popup and must not count as earning the reward.
  PressOldestDialog(DialogButton::Positive);
  EXPECT_FALSE(rewarded);
  EXPECT_EQ(NativePopups::PendingCount(), 0u);
}

TEST_F(AdControllerTest, ARewardedDisplayFailureIsTreatedAsNoAd) {
  Make();
  StartAndLoad();
  sdk->FailNextShows(MediationAdFormat::Rewarded, 1);
  bool rewarded = false;
  controller->ShowAd(AdType::REWARDED, "revive", [&] { rewarded = true; });
  // The display failure is reported on a later frame, after ShowAd has returned.
  Step(2);
  EXPECT_TRUE(log.Contains(
      "-------- Rewarded ad failed to display with error code: AdDisplayFailed --------"));
  EXPECT_FALSE(AdConstants::resumeFromAds);
  device->WaitForUiThread();
  // The player gets a single alert here too, just as when nothing was loaded.
  EXPECT_EQ(device->openDialogs().size(), 1u);
  // The first load plus the one begun after the failure, since the failed ad is used up.
  EXPECT_EQ(sdk->calls().Count("LoadRewardedAd"), 2);
  EXPECT_FALSE(rewarded);
}

TEST_F(AdControllerTest, AnInterstitialDisplayFailureClearsTheFlagsAndLoadsAgain) {
  Make();
  StartAndLoad();
  sdk->FailNextShows(MediationAdFormat::Interstitial, 1);
  controller->ShowAd(AdType::INTERSTITIAL, "p", nullptr);
  // The flag goes up at the request, before the SDK has shown anything. A failure brings no close,
  // so the failure handler itself has to lower it.
  EXPECT_TRUE(controller->isIntersitialOpened);
  Step(2);
  EXPECT_TRUE(log.Contains(
      "-------- Interstitial failed to display with error code: AdDisplayFailed --------"));
  EXPECT_FALSE(controller->isIntersitialOpened);
  EXPECT_FALSE(AdConstants::resumeFromAds);
  EXPECT_EQ(sdk->calls().Count("LoadInterstitial"), 2);
}

TEST_F(AdControllerTest, ARewardedLoadThatNeverAnswersStopsBlockingAfterSixtySeconds) {
  // An answer due after 1000 s stands for one that never comes within the test.
  sdk->FailNextLoads(MediationAdFormat::Rewarded, 1, MediationErrorCode::NetworkTimeout, 1000.0);
  Make();
  controller->StartAdController();
  ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
  EXPECT_TRUE(controller->isRewardedAdisbeingLoaded);
  // 59 s is still inside the 60 s limit and the next 1.2 s crosses it. Frames of 0.1 s keep the
  // long wait cheap.
  StepSeconds(59.0, 0.1);
  EXPECT_TRUE(controller->isRewardedAdisbeingLoaded);
  StepSeconds(1.2, 0.1);
  EXPECT_FALSE(controller->isRewardedAdisbeingLoaded);
}

// The resume that follows a full-screen ad's close is the app coming back from that ad: no
// app-open ad then, once. A later resume may show one (after the app-open capping).
TEST_F(AdControllerTest, AResumeRightAfterAFullScreenAdShowsNothingOnce) {
  Make();
  StartAndLoad();
  ASSERT_TRUE(controller->IsAppOpenAdAvailable());
  controller->ShowAd(AdType::INTERSTITIAL, "p", nullptr);
  // Raised by the show and used up by the next resume, so it holds back one app-open ad and no
  // more.
  EXPECT_TRUE(AdConstants::IsAdWasShowing);
  log.Clear();
  CloseAd();  // the SDK brings the app back to the foreground
  EXPECT_TRUE(log.Contains("=============> Calling App Open Ads <==============="));
  EXPECT_TRUE(log.Contains("Is AD Was Showin: True"));
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  EXPECT_EQ(OnScreen(), nullptr);
  EXPECT_EQ(sdk->calls().Count("ShowAppOpenAd"), 0);

  // The interstitial's close also started the app-open capping.
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  EXPECT_TRUE(log.Contains("----- Not Showing App Open Ad due to Time Capping. ------"));
  EXPECT_EQ(OnScreen(), nullptr);

  // Clears the default 10 s capping, leaving nothing to hold back the third resume.
  ShiftDateTime(10.5);
  log.Clear();
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  EXPECT_TRUE(log.Contains("Is AD Was Showin: False"));
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->format, "APPOPEN");
  EXPECT_EQ(OnScreen()->placement, "AppOpenOnResume");
}

TEST_F(AdControllerTest, AnAppOpenAttemptWithNothingReadyLoadsOne) {
  Make();
  StartAndLoad();
  controller->ShowAppLovinAppOpen("AppOpenOnResume");
  ASSERT_NE(OnScreen(), nullptr);
  CloseAd();
  EXPECT_TRUE(log.Contains("=============> Closed App Open Ads <==============="));
  EXPECT_EQ(sdk->calls().Count("LoadAppOpenAd"), 2) << "the close starts the next load";
  // Ends the capping without running frames, so the load started by the close has no time to
  // finish.
  ShiftDateTime(11.0);
  // With this flag down and the capping over, the only thing the attempt lacks is a loaded ad.
  AdConstants::IsAdWasShowing = false;
  log.Clear();
  controller->ShowAppLovinAppOpen("AppOpenOnResume");  // still loading
  EXPECT_TRUE(log.Contains("Load App Open Ad"));
  EXPECT_EQ(OnScreen(), nullptr);
}

TEST_F(AdControllerTest, AppOpenRetriesNeverResetTheirCount) {
  // Two failures in a row: the first retry comes after 2 s and the second after 4 s.
  sdk->FailNextLoads(MediationAdFormat::AppOpen, 2, MediationErrorCode::NoFill, 0.0);
  Make();
  controller->StartAdController();
  ASSERT_TRUE(StepUntil([&] { return controller->appOpenRetryAttempt == 1; }, 3.0));
  EXPECT_TRUE(log.Contains("=============> Load Failed App Open Ads <==============="));
  StepSeconds(2.2);
  ASSERT_TRUE(StepUntil([&] { return controller->appOpenRetryAttempt == 2; }, 1.0));
  StepSeconds(5.2);  // the third load, 4 s later, fills
  EXPECT_TRUE(controller->IsAppOpenAdAvailable());
  // Unlike the interstitial's count, which a fill sets back to 0, this one stays at 2 after the
  // third load succeeds.
  EXPECT_EQ(controller->appOpenRetryAttempt, 2);
}

TEST_F(AdControllerTest, RemoteSwitchOffStopsAppOpenAds) {
  QXRemoteConfig::Use_AppOpen_Ad = false;
  Make();
  StartAndLoad();
  EXPECT_EQ(sdk->calls().Count("LoadAppOpenAd"), 0);
  log.Clear();
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  // This line is logged when a resume considers an app-open ad, so its absence shows the switch
  // stops the resume before that point.
  EXPECT_FALSE(log.Contains("Is AD Was Showin:"));
}

// --- the app-open ad on the start-up scene ---

struct SplashCase {
  const char* name;
  int storedSplash;      // "AppOpenSplash" before the launch
  bool firstTimeRemote;  // ApOpn_first_time
  bool leaveStartUpFirst;
  const char* placement;  // nullptr: not shown
};

class AppOpenOnStartUpTest : public AdControllerFixture,
                             public ::testing::WithParamInterface<SplashCase> {};

TEST_P(AppOpenOnStartUpTest, ShownThereByTheFirstLaunchRules) {
  const SplashCase& k = GetParam();
  // Scene 0 is the start-up scene. Both scenes are empty, since only the active scene matters to
  // the rule.
  engine->SetBuildList({{"Splash", [](Scene&) {}}, {"MainMenu", [](Scene&) {}}});
  engine->LoadScene(0);
  Step();
  PlayerPrefs::SetInt("AppOpenSplash", k.storedSplash);
  QXRemoteConfig::ApOpn_first_time = k.firstTimeRemote;
  // The load takes 3 s while the scene changes after 1 s, so the ad becomes ready when the
  // start-up scene is already gone.
  if (k.leaveStartUpFirst) sdk->SucceedNextLoads(MediationAdFormat::AppOpen, 1, 3.0);
  Make();
  controller->StartAdController();
  if (k.leaveStartUpFirst) {
    StepSeconds(1.0);
    engine->LoadScene("MainMenu");
  }
  StepSeconds(5.0);
  // The ad must have loaded in every case, so the cases that show nothing do so because of the
  // rules and not for want of an ad.
  EXPECT_TRUE(controller->IsAppOpenAdAvailable() || OnScreen() != nullptr);
  if (k.placement) {
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_EQ(OnScreen()->format, "APPOPEN");
    EXPECT_EQ(OnScreen()->placement, std::string(k.placement));
    EXPECT_FALSE(controller->showMaxOpenAdOnSplashSecondTime);
  } else {
    EXPECT_EQ(OnScreen(), nullptr);
  }
}

// A first launch shows the ad only with the remote flag on. Later launches ignore the flag and use
// the other placement. The last case meets every condition except that the start-up scene is still
// active.
INSTANTIATE_TEST_SUITE_P(
    FirstLaunchRules, AppOpenOnStartUpTest,
    ::testing::Values(SplashCase{"FirstLaunch", 0, true, false, "AppOpenFirstTime"},
                      SplashCase{"LaterLaunch", 1, true, false, "AppOpenSecondTimeonward"},
                      SplashCase{"LaterLaunchRemoteOff", 1, false, false,
                                 "AppOpenSecondTimeonward"},
                      SplashCase{"FirstLaunchRemoteOff", 0, false, false, nullptr},
                      SplashCase{"LoadedAfterTheStartUpScene", 1, true, true, nullptr}),
    [](const ::testing::TestParamInfo<SplashCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cs::test
