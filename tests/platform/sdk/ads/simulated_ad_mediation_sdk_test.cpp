/*
 * Tests the simulated mediation SDK from start-up through loading, showing, ad views and logging.
 * The fixture turns the SDK's events into strings such as "INTER:loaded" in one shared recorder,
 * order, where the application's pause notices land too, so a test can compare a whole sequence at
 * once. The usual path is Make, then Init, then a load and a show, with time stepped in between.
 * Tests that go round a loop drop the SDK and clear the recorder before the next pass, because
 * both belong to the fixture.
 */
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ad_sdk_fixture.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cs::test {
namespace {

// A well-formed unit is 16 lower-case hex digits. Each format has its own, because the SDK ties a
// unit to one format: asking for the banner layout of the MREC unit gives an empty rectangle.
const std::string kInter = "0123456789abcdef";
const std::string kRewarded = "fedcba9876543210";
const std::string kAppOpen = "00112233aabbccdd";
const std::string kBanner = "a1b2c3d4e5f60718";
const std::string kMrec = "99887766554433ff";

// Makes an owned string of the label, so it can be joined with event names and copied into
// listeners.
std::string L(MediationAdFormat f) {
  return std::string(MediationAdFormatLabel(f));
}

class MediationTest : public AdSdkFixture {
 protected:
  void TearDown() override {
    sdk.reset();
    AdSdkFixture::TearDown();
  }

  // Replaces any earlier SDK and attaches the listeners before InitializeSdk is called, so even
  // the first notice is recorded. The listeners write to the fixture through this, which means the
  // SDK must not outlive it; TearDown drops it first.
  void Make(const AdSimProfile& p = FixedProfile()) {
    sdk = SimulatedAdMediationSdk::Create(p);
    sdk->OnSdkInitialized().AddListener(
        [this](const MediationSdkConfiguration&) { order.Add("initialized"); });
    for (MediationAdFormat f : {MediationAdFormat::Interstitial, MediationAdFormat::Rewarded,
                                MediationAdFormat::AppOpen}) {
      // A reference to the chosen event set, so one loop body can attach the same listeners to all
      // three full-screen formats.
      FullScreenAdEvents& ev = f == MediationAdFormat::Interstitial ? sdk->InterstitialEvents()
                               : f == MediationAdFormat::Rewarded   ? sdk->RewardedEvents()
                                                                    : sdk->AppOpenEvents();
      // Listeners capture this by value, as they run long after the loop variable is gone.
      std::string l = L(f);
      ev.loaded.AddListener([this, l](const std::string&, const MediationAdInfo& i) {
        info = i;
        order.Add(l + ":loaded");
      });
      ev.loadFailed.AddListener([this, l](const std::string&, const MediationError& e) {
        error = e;
        // The code name is part of the string, so a test can wait for one exact reason, for
        // example "INTER:loadFailed:NoFill".
        order.Add(l + ":loadFailed:" + std::string(e.CodeName()));
      });
      ev.displayed.AddListener(
          [this, l](const std::string&, const MediationAdInfo&) { order.Add(l + ":displayed"); });
      ev.displayFailed.AddListener(
          [this, l](const std::string&, const MediationError& e, const MediationAdInfo&) {
            error = e;
            order.Add(l + ":displayFailed:" + std::string(e.CodeName()));
          });
      ev.clicked.AddListener(
          [this, l](const std::string&, const MediationAdInfo&) { order.Add(l + ":clicked"); });
      ev.hidden.AddListener(
          [this, l](const std::string&, const MediationAdInfo&) { order.Add(l + ":hidden"); });
      ev.revenuePaid.AddListener([this, l](const std::string&, const MediationAdInfo& i) {
        // Overwrites what the loaded event stored. info, error and reward hold the latest value
        // only, so tests read them right after the event they care about.
        info = i;
        order.Add(l + ":revenuePaid");
      });
      ev.rewardReceived.AddListener(
          [this, l](const std::string&, const MediationReward& r, const MediationAdInfo&) {
            reward = r;
            order.Add(l + ":reward");
          });
    }
    // Ad views have no shown or hidden notices to record here. Their loaded event leaves info
    // alone; only a payment writes it.
    for (MediationAdFormat f : {MediationAdFormat::Banner, MediationAdFormat::MRec}) {
      AdViewEvents& ev = f == MediationAdFormat::Banner ? sdk->BannerEvents() : sdk->MRecEvents();
      std::string l = L(f);
      ev.loaded.AddListener(
          [this, l](const std::string&, const MediationAdInfo&) { order.Add(l + ":loaded"); });
      ev.loadFailed.AddListener([this, l](const std::string&, const MediationError& e) {
        order.Add(l + ":loadFailed:" + std::string(e.CodeName()));
      });
      ev.revenuePaid.AddListener([this, l](const std::string&, const MediationAdInfo& i) {
        info = i;
        order.Add(l + ":revenuePaid");
      });
    }
  }

  // Starts the SDK and clears the recorder, so the "initialized" entry does not turn up in the
  // sequences tests compare later.
  void Init() {
    sdk->InitializeSdk();
    ASSERT_TRUE(StepUntil([&] { return order.Has("initialized"); }, 2.0));
    order.Clear();
  }

  void Load(MediationAdFormat f, const std::string& unit) {
    if (f == MediationAdFormat::Interstitial) sdk->LoadInterstitial(unit);
    if (f == MediationAdFormat::Rewarded) sdk->LoadRewardedAd(unit);
    if (f == MediationAdFormat::AppOpen) sdk->LoadAppOpenAd(unit);
  }
  // Meant for the three full-screen formats: whatever is neither interstitial nor rewarded is
  // answered as app open.
  bool Ready(MediationAdFormat f, const std::string& unit) {
    if (f == MediationAdFormat::Interstitial) return sdk->IsInterstitialReady(unit);
    if (f == MediationAdFormat::Rewarded) return sdk->IsRewardedAdReady(unit);
    return sdk->IsAppOpenAdReady(unit);
  }
  void LoadAndWait(MediationAdFormat f, const std::string& unit) {
    Load(f, unit);
    ASSERT_TRUE(StepUntil([&] { return Ready(f, unit); }, 3.0));
    // The ad can be ready a little before its notice is delivered. Without these steps the notice
    // would land after the Clear and disturb the next comparison.
    Step(2);  // the loaded notice
    order.Clear();
  }
  // The recorded events that match one of `names`, in order.
  std::vector<std::string> Only(std::initializer_list<std::string> names) {
    std::vector<std::string> out;
    // Other events are skipped and repeats are kept, so a sequence of displayed, revenuePaid,
    // hidden filtered by reward and hidden gives just hidden.
    for (auto& e : order.Events())
      if (std::find(names.begin(), names.end(), e) != names.end()) out.push_back(e);
    return out;
  }

  std::shared_ptr<SimulatedAdMediationSdk> sdk;
  MediationAdInfo info;
  MediationError error;
  MediationReward reward;
};

TEST_F(MediationTest, StartsAfterItsLatencyAndLoadsAskedEarlierWaitForIt) {
  Make();
  // Asked before InitializeSdk on purpose: the request must be kept, not dropped or failed.
  sdk->LoadInterstitial(kInter);
  sdk->InitializeSdk();
  EXPECT_FALSE(sdk->IsInitialized());
  // Start-up has not finished at 0.4 s and must finish within the next 0.3 s, which brackets the
  // latency without depending on the exact step.
  StepSeconds(0.4);
  EXPECT_FALSE(order.Has("initialized"));
  EXPECT_FALSE(sdk->IsInterstitialReady(kInter));
  ASSERT_TRUE(StepUntil([&] { return order.Has("initialized"); }, 0.3));
  EXPECT_TRUE(sdk->IsInitialized());
  // The load started with the SDK: one second later it is there.
  EXPECT_FALSE(sdk->IsInterstitialReady(kInter));
  EXPECT_TRUE(StepUntil([&] { return order.Has("INTER:loaded"); }, 1.2));
  for (auto id : order.Threads()) EXPECT_EQ(id, main);
}

TEST_F(MediationTest, LoadAnswersAfterItsLatencyOnTheMainThreadEvenWhileTheGameIsPaused) {
  Make();
  Init();
  // Stops game time. If a latency ran on scaled time, none of the loads below would ever be
  // answered.
  Time::SetTimeScale(0);  // latencies run on real time
  struct Row {
    MediationAdFormat format;
    std::string unit;
  };
  for (const Row& row :
       {Row{MediationAdFormat::Interstitial, kInter}, Row{MediationAdFormat::Rewarded, kRewarded},
        Row{MediationAdFormat::AppOpen, kAppOpen}}) {
    SCOPED_TRACE(L(row.format));
    order.Clear();
    Load(row.format, row.unit);
    EXPECT_TRUE(order.Events().empty()) << "never answered inside the call";
    // No answer at 0.9 s and an answer within 0.3 s more puts the load latency between 0.9 and 1.2
    // s.
    StepSeconds(0.9);
    EXPECT_FALSE(Ready(row.format, row.unit));
    EXPECT_TRUE(order.Events().empty());
    ASSERT_TRUE(StepUntil([&] { return order.Has(L(row.format) + ":loaded"); }, 0.3));
    EXPECT_TRUE(Ready(row.format, row.unit));
    EXPECT_EQ(info.adUnitIdentifier, row.unit);
    EXPECT_EQ(info.adFormat, L(row.format));
    EXPECT_FALSE(info.networkName.empty());
    // Holds because the profile is not in test mode, where revenue is reported as -1.
    EXPECT_GT(info.revenue, 0.0);
    EXPECT_TRUE(info.revenuePrecision == "exact" || info.revenuePrecision == "estimated" ||
                info.revenuePrecision == "publisher_defined")
        << info.revenuePrecision;
    EXPECT_EQ(order.Threads().front(), main);
  }
}

TEST_F(MediationTest, FailedLoadsReportTheSdkErrorCodesAndNames) {
  struct Row {
    const char* name;
    int number;
    std::function<void(SimulatedAdMediationSdk&)> arrange;
    std::string unit;
  };
  // The first three rows force one failure by code, the fourth takes the SDK offline, and the last
  // leaves the SDK alone and relies on a unit that is not well formed.
  const Row rows[] = {
      {"NoFill", 204,
       [](auto& s) {
         s.FailNextLoads(MediationAdFormat::Interstitial, 1, MediationErrorCode::NoFill);
       },
       kInter},
      {"NetworkError", -1000,
       [](auto& s) {
         s.FailNextLoads(MediationAdFormat::Interstitial, 1, MediationErrorCode::NetworkError);
       },
       kInter},
      {"NetworkTimeout", -1001,
       [](auto& s) {
         s.FailNextLoads(MediationAdFormat::Interstitial, 1, MediationErrorCode::NetworkTimeout);
       },
       kInter},
      {"NoNetwork", -1009, [](auto& s) { s.SetOnline(false); }, kInter},
      {"InvalidAdUnitId", -5603, [](auto&) {}, "not-a-unit"},
  };
  // Each row gets a new SDK, so being offline or having a forced failure left over cannot leak
  // into the next one.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Make();
    Init();
    row.arrange(*sdk);
    sdk->LoadInterstitial(row.unit);
    ASSERT_TRUE(
        StepUntil([&] { return order.Has(std::string("INTER:loadFailed:") + row.name); }, 2.0))
        << (order.Events().empty() ? "" : order.Events().back());
    EXPECT_EQ(error.CodeNumber(), row.number);
    EXPECT_FALSE(error.message.empty());
    EXPECT_FALSE(sdk->IsInterstitialReady(row.unit));
    // The old SDK goes first and the recorder is cleared after it, so nothing it might still
    // report is left for the next row.
    sdk.reset();
    order.Clear();
  }
}

TEST_F(MediationTest, TheProfileDecidesTheFillAndTheSameSeedRepeatsTheRun) {
  AdSimProfile p = FixedProfile();
  p.interstitial = {0.5, 0.1, 0.5, 0.01};
  p.errorRate = 0.1;
  p.timeoutSeconds = 0.5;
  // Plays 60 loads on a new SDK with the given seed and returns the first event of each, which is
  // either a load or a named failure.
  auto run = [&](uint64_t seed) {
    p.seed = seed;
    Make(p);
    Init();
    std::vector<std::string> outcomes;
    for (int i = 0; i < 60; ++i) {
      order.Clear();
      sdk->LoadInterstitial(kInter);
      EXPECT_TRUE(StepUntil([&] { return !order.Events().empty(); }, 2.0));
      outcomes.push_back(order.Events().front());
      // Showing uses up the ad, so the next round starts without one in hand; closing it frees the
      // stage for the next show.
      if (sdk->IsInterstitialReady(kInter)) {
        sdk->ShowInterstitial(kInter, "x");
        Step(20);
        sdk->stage().ForceClose();
        Step(2);
      }
    }
    sdk.reset();
    order.Clear();
    return outcomes;
  };
  // The three runs share p, sdk and order and so must not overlap. Separate declarators are
  // evaluated one after the other, from left to right.
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // About half of the 60 loads should fill, fewer once errors take their share. The bounds of 15
  // and 45 are wide enough for chance but still catch a fill rate that is ignored.
  long fills = std::count(a.begin(), a.end(), "INTER:loaded");
  EXPECT_GT(fills, 15);
  EXPECT_LT(fills, 45);
  EXPECT_GT(std::count(a.begin(), a.end(), "INTER:loadFailed:NoFill"), 5);
}

TEST_F(MediationTest, ASecondLoadWhileOneIsInFlightIsRefusedWithAWarning) {
  Make();
  Init();
  sdk->LoadInterstitial(kInter);
  sdk->LoadInterstitial(kInter);
  bool warned = false;
  for (auto& line : log.Lines())
    if (line.type == LogType::Warning &&
        line.text.find("already in progress") != std::string::npos) {
      warned = true;
      EXPECT_EQ(line.text.find(kInter), std::string::npos);
      // The warning shows only the last four characters of the unit, so 0123456789abcdef appears
      // as ****cdef.
      EXPECT_NE(line.text.find("****cdef"), std::string::npos) << line.text;
    }
  EXPECT_TRUE(warned);
  // Three times the load latency, so a second answer would have arrived if the refused call had
  // started a load.
  StepSeconds(3);
  EXPECT_EQ(order.Count("INTER:loaded"), 1);
  // Both calls are counted: the call record notes what was asked, including what was then refused.
  EXPECT_EQ(sdk->calls().Count("LoadInterstitial"), 2);
}

TEST_F(MediationTest, ShowingNeedsAReadyAdAndAFreeScreen) {
  Make();
  Init();
  sdk->ShowInterstitial(kInter, "Inter_ply_btn");
  ASSERT_TRUE(
      StepUntil([&] { return order.Has("INTER:displayFailed:FullscreenAdNotReady"); }, 0.5));
  EXPECT_EQ(error.CodeNumber(), -24);

  LoadAndWait(MediationAdFormat::Interstitial, kInter);
  // The rewarded ad is loaded before the interstitial is shown, so the refusal below can only be
  // due to the busy screen.
  LoadAndWait(MediationAdFormat::Rewarded, kRewarded);
  sdk->ShowInterstitial(kInter, "Inter_ply_btn");
  // The ad is gone as soon as Show is called, without waiting for the displayed event.
  EXPECT_FALSE(sdk->IsInterstitialReady(kInter)) << "a shown ad is used up";
  sdk->ShowRewardedAd(kRewarded, "revive");
  ASSERT_TRUE(StepUntil(
      [&] { return order.Has("REWARDED:displayFailed:FullscreenAdAlreadyShowing"); }, 0.5));
  EXPECT_EQ(error.CodeNumber(), -23);
  EXPECT_TRUE(sdk->IsRewardedAdReady(kRewarded)) << "the refused ad is still there";
  ASSERT_NE(sdk->stage().Current(), nullptr);
  // The refused show must leave the stage's current ad as it was.
  EXPECT_EQ(sdk->stage().Current()->format, "INTER");
  EXPECT_EQ(sdk->stage().Current()->placement, "Inter_ply_btn");
}

TEST_F(MediationTest, AFullScreenAdPausesTheApplicationUntilItIsClosed) {
  Make();
  Init();
  LoadAndWait(MediationAdFormat::Interstitial, kInter);
  sdk->ShowInterstitial(kInter, "Inter_ply_btn");
  Step(1);
  // Showing is not immediate: one step after the call neither the pause nor the displayed notice
  // has come.
  EXPECT_TRUE(order.Events().empty());
  StepSeconds(0.3);
  EXPECT_EQ(order.Events(),
            (std::vector<std::string>{"pause:true", "INTER:displayed", "INTER:revenuePaid"}));
  EXPECT_TRUE(engine->applicationPaused());
  // The placement given to the show call travels with the payment, the last event to write info.
  EXPECT_EQ(info.placement, "Inter_ply_btn");
  EXPECT_TRUE(sdk->stage().Click());
  ASSERT_TRUE(sdk->stage().Close());
  // The stage is free as soon as Close returns, while the resume and the hidden notice follow on
  // the next step.
  EXPECT_FALSE(sdk->stage().IsShowing());
  Step(1);
  // The application resumes before the hidden notice, so code reacting to it already runs in an
  // unpaused game.
  EXPECT_EQ(order.Events(),
            (std::vector<std::string>{"pause:true", "INTER:displayed", "INTER:revenuePaid",
                                      "INTER:clicked", "pause:false", "INTER:hidden"}));
  EXPECT_FALSE(engine->applicationPaused());
  for (auto id : order.Threads()) EXPECT_EQ(id, main);
}

TEST_F(MediationTest, AnAppOpenAdExpiresFourHoursAfterItLoaded) {
  Make();
  Init();
  LoadAndWait(MediationAdFormat::AppOpen, kAppOpen);
  // Expiry goes by the date clock, which is moved here without stepping through hours. The first
  // shift stops at 14340 s, one minute short of the 14400 s limit; the second brings it to 14460
  // s, one minute past.
  ShiftDateTime(4 * 3600 - 60);
  EXPECT_TRUE(sdk->IsAppOpenAdReady(kAppOpen));
  ShiftDateTime(120);
  EXPECT_FALSE(sdk->IsAppOpenAdReady(kAppOpen));
  // Showing checks the age as well, and an expired ad is reported just like one that was never
  // loaded.
  sdk->ShowAppOpenAd(kAppOpen, "AppOpenOnResume");
  ASSERT_TRUE(
      StepUntil([&] { return order.Has("APPOPEN:displayFailed:FullscreenAdNotReady"); }, 0.5));
  // An expired ad does not block a new load.
  sdk->LoadAppOpenAd(kAppOpen);
  EXPECT_TRUE(StepUntil([&] { return sdk->IsAppOpenAdReady(kAppOpen); }, 1.2));
  EXPECT_FALSE(log.Contains("already in progress"));
}

TEST_F(MediationTest, TheRewardNoticeComesBeforeOrAfterTheCloseOrNotAtAll) {
  struct Row {
    const char* name;
    RewardOrder order;
    double missing;
    bool granted;
    bool closeEarly;
    std::vector<std::string> expected;
  };
  // The rows separate the ways a reward can fail to arrive: its notice is lost although granted,
  // it is not granted at all, or the player leaves before the countdown ends. In all of them the
  // hidden event still comes, so a game cannot count on a reward notice.
  const Row rows[] = {
      {"before", RewardOrder::BeforeClose, 0, true, false, {"REWARDED:reward", "REWARDED:hidden"}},
      {"after", RewardOrder::AfterClose, 0, true, false, {"REWARDED:hidden", "REWARDED:reward"}},
      {"missing", RewardOrder::BeforeClose, 1, true, false, {"REWARDED:hidden"}},
      {"withheld", RewardOrder::AfterClose, 0, false, false, {"REWARDED:hidden"}},
      {"closed early", RewardOrder::BeforeClose, 0, true, true, {"REWARDED:hidden"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Make();
    Init();
    sdk->SetRewardOrder(row.order);
    // With 0 and 1 as the probability the outcome is certain, so no row depends on chance.
    sdk->SetRewardMissingProbability(row.missing);
    sdk->SetRewardGranted(row.granted);
    LoadAndWait(MediationAdFormat::Rewarded, kRewarded);
    sdk->ShowRewardedAd(kRewarded, "revive");
    // At 2 s more than 2 s must remain, and after 3.5 s more the ad must be closable, so the
    // countdown ends between 4 and 5.5 s.
    StepSeconds(2);
    EXPECT_FALSE(sdk->stage().Close()) << "the countdown is still running";
    EXPECT_GT(sdk->stage().SecondsUntilClosable(), 2.0);
    if (row.closeEarly) {
      // Close refuses during the countdown; ForceClose goes through regardless, which stands for
      // the player leaving early.
      EXPECT_TRUE(sdk->stage().ForceClose());
    } else {
      StepSeconds(3.5);
      EXPECT_TRUE(sdk->stage().CanClose());
      EXPECT_TRUE(sdk->stage().Close());
    }
    // Leaves time for a reward that is sent after the close.
    StepSeconds(1);
    EXPECT_EQ(Only({"REWARDED:reward", "REWARDED:hidden"}), row.expected);
    if (order.Has("REWARDED:reward")) {
      EXPECT_EQ(reward.label, "coins");
      EXPECT_EQ(reward.amount, 1);
    }
    EXPECT_FALSE(engine->applicationPaused());
    sdk.reset();
    order.Clear();
  }
}

// As networks do: the reward notice mostly precedes the close, and now and then follows it.
TEST_F(MediationTest, TheDefaultProfileSendsTheRewardMostlyBeforeTheClose) {
  AdSimProfile p = FixedProfile();
  // Only the reward order is taken from the default profile; the other settings stay fixed, so
  // loads still succeed on schedule.
  p.rewardBeforeCloseProbability = AdSimProfile().rewardBeforeCloseProbability;
  // Shortened so that the 1 s step in each round is past the countdown and Close is accepted.
  p.rewardedDuration = 0.5;
  Make(p);
  Init();
  int before = 0, after = 0;
  for (int i = 0; i < 40; ++i) {
    LoadAndWait(MediationAdFormat::Rewarded, kRewarded);
    sdk->ShowRewardedAd(kRewarded, "revive");
    StepSeconds(1);
    ASSERT_TRUE(sdk->stage().Close());
    StepSeconds(0.5);
    auto seen = Only({"REWARDED:reward", "REWARDED:hidden"});
    // Both notices must be there before the first one can say which order this round had.
    ASSERT_EQ(seen.size(), 2u);
    (seen.front() == "REWARDED:reward" ? before : after)++;
  }
  // At least 30 of the 40 rewards come before the close, and at least one after it, so the rarer
  // order does occur.
  EXPECT_GE(before, 30);
  EXPECT_GT(after, 0);
}

TEST_F(MediationTest, ABannerLoadsWhenCreatedPaysWhenShownAndRefreshesOnlyWhileVisible) {
  Make();
  Init();
  sdk->CreateBanner(kBanner, AdViewPosition::BottomCenter);
  sdk->SetBannerPlacement(kBanner, "Banner");
  // The layout has no height until an ad has loaded, so a game reading it early reserves no space.
  EXPECT_EQ(sdk->GetBannerLayout(kBanner).height, 0.0f);
  ASSERT_TRUE(StepUntil([&] { return order.Has("BANNER:loaded"); }, 1.2));
  EXPECT_EQ(sdk->GetBannerLayout(kBanner).height, 50.0f);
  EXPECT_FALSE(order.Has("BANNER:revenuePaid")) << "no impression while hidden";

  sdk->ShowBanner(kBanner);
  Step(2);
  EXPECT_EQ(order.Count("BANNER:revenuePaid"), 1);
  EXPECT_EQ(info.placement, "Banner");
  // Long enough for one refresh, which brings a second load and, as the banner is visible, a
  // second payment.
  StepSeconds(31.5);
  EXPECT_EQ(order.Count("BANNER:loaded"), 2);
  EXPECT_EQ(order.Count("BANNER:revenuePaid"), 2);

  sdk->HideBanner(kBanner);
  // More than twice the 31.5 s that was enough for a refresh above, so the unchanged count shows
  // that hiding stops them.
  StepSeconds(65);
  EXPECT_EQ(order.Count("BANNER:loaded"), 2);
  EXPECT_FALSE(sdk->View(kBanner)->visible);
}

TEST_F(MediationTest, ViewLayoutFollowsPositionWidthAndCoordinates) {
  Make();
  // Layouts are in units, which are pixels divided by density: 1080 / 2 = 540 wide and 2000 / 2 =
  // 1000 high.
  sdk->SetScreen(1080, 2000, 2.0f);  // 540 x 1000 units
  EXPECT_EQ(sdk->ScreenDensity(), 2.0f);
  Init();
  sdk->CreateBanner(kBanner, AdViewPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(kBanner, Color::black());
  sdk->CreateMRec(kMrec, 120.0f, 672.0f);
  StepSeconds(1.2);
  // The banner is centred at the bottom: x = (540 - 320) / 2 = 110 and y = 1000 - 50 = 950. The
  // MREC keeps the coordinates it was given as its top left corner.
  EXPECT_EQ(sdk->GetBannerLayout(kBanner), Rect(110, 950, 320, 50));
  EXPECT_EQ(sdk->GetMRecLayout(kMrec), Rect(120, 672, 300, 250));
  EXPECT_EQ(sdk->View(kBanner)->background, Color::black());

  sdk->SetBannerWidth(kBanner, 540);
  sdk->SetBannerExtraParameter(kBanner, "adaptive_banner", "true");
  // The adaptive banner takes the full width and is 84 high, so x = 0 and y = 1000 - 84 = 916. The
  // new layout applies at once, with no step or reload in between.
  EXPECT_EQ(sdk->GetBannerLayout(kBanner), Rect(0, 916, 540, 84));
  // The unit is already placed by coordinates, so it is destroyed before being created again by
  // position. Centred, its x is (540 - 300) / 2 = 120.
  sdk->DestroyMRec(kMrec);
  sdk->CreateMRec(kMrec, AdViewPosition::TopCenter);
  StepSeconds(1.2);
  EXPECT_EQ(sdk->GetMRecLayout(kMrec), Rect(120, 0, 300, 250));
  // An MREC unit cannot be used for a banner.
  EXPECT_EQ(sdk->GetBannerLayout(kMrec), Rect());
}

TEST_F(MediationTest, IdentifiersNeverReachTheLog) {
  Make();
  // Keeps the SDK's information lines on, so there is more to search than the warnings.
  sdk->SetExtraParameter("disable_all_logs", "false");
  // Upper-case digits make this unit malformed. Refused identifiers must stay out of the log too.
  const std::string malformed = "0123456789ABCDEF";
  sdk->LoadInterstitial(kInter);  // before start-up
  Init();
  sdk->LoadInterstitial(kInter);
  sdk->LoadInterstitial(kInter);
  sdk->LoadRewardedAd(malformed);
  sdk->LoadRewardedAd(kInter);  // a unit of another format
  sdk->ShowAppOpenAd(kAppOpen, "x");
  sdk->ShowMRec(kMrec);
  sdk->CreateBanner(kBanner, AdViewPosition::TopCenter);
  StepSeconds(3);
  // Without any lines the loop below would pass without checking anything.
  ASSERT_FALSE(log.Lines().empty());
  for (auto& line : log.Lines())
    for (const std::string& id : {kInter, kRewarded, kAppOpen, kBanner, kMrec, malformed})
      EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
}

TEST_F(MediationTest, DisablingTheSdkLogsSilencesItsInformationButNotItsWarnings) {
  Make();
  sdk->SetHasUserConsent(true);
  sdk->SetDoNotSell(false);
  sdk->SetExtraParameter("disable_all_logs", "true");
  EXPECT_TRUE(sdk->HasUserConsent());
  EXPECT_FALSE(sdk->IsDoNotSell());
  Init();
  sdk->LoadInterstitial(kInter);
  // Repeats a load still in flight, which gives the single warning expected at the end.
  sdk->LoadInterstitial(kInter);
  sdk->ShowMediationDebugger();
  StepSeconds(2);
  EXPECT_TRUE(sdk->mediationDebuggerShown());
  // This info is a local count that hides the fixture's member of the same name.
  int info = 0, warnings = 0;
  for (auto& line : log.Lines()) {
    // Lines without the SDK's tag come from elsewhere and are not covered by its log setting.
    if (line.text.find("[Mediation]") == std::string::npos) continue;
    (line.type == LogType::Log ? info : warnings)++;
  }
  EXPECT_EQ(info, 0);
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace cs::test
