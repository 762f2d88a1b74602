/*
 * Checks the static AdSdks access point in two states. With nothing installed, calls through its
 * interfaces stay silent; after InstallSimulated, the simulated SDKs are built from a Config and
 * mediation and the second network put their ads on one shared stage. The last two tests build the
 * profile directly, to check how configuration text becomes bounded numbers and what test mode
 * does to revenue. Tests ask for something, move time on with Step or StepSeconds, then read what
 * their listeners stored.
 */
#include "platform/sdk/ads/ad_sdks.h"

#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"
#include "platform/sdk/config.h"

namespace cs::test {
namespace {

const std::string kInter = "0123456789abcdef";
const std::string kAppOpenUnit = "ca-app-pub-3940256099942544/9257395921";

using AdSdksTest = AdSdkFixture;

TEST_F(AdSdksTest, WithNothingInstalledEveryCallIsHarmlessAndNothingAnswers) {
  IAdMediationSdk& m = AdSdks::Mediation();
  // One counter serves three different callbacks, so zero at the end means none of them ran.
  int answers = 0;
  m.OnSdkInitialized().AddListener([&](const MediationSdkConfiguration&) { ++answers; });
  m.InterstitialEvents().loaded.AddListener(
      [&](const std::string&, const MediationAdInfo&) { ++answers; });
  m.InitializeSdk();
  m.LoadInterstitial(kInter);
  m.ShowInterstitial(kInter, "x");
  m.CreateBanner("a1b2c3d4e5f60718", AdViewPosition::BottomCenter);
  m.ShowBanner("a1b2c3d4e5f60718");
  auto view = AdSdks::SecondNetwork().CreateBannerView("ca-app-pub-1/2", AdSize::Banner(),
                                                       NetworkAdPosition::Bottom);
  // The factory still returns a view with no network installed, so callers can go on to LoadAd
  // without a null check.
  ASSERT_TRUE(view);
  view->LoadAd(AdRequest{});
  AdSdks::SecondNetwork().LoadAppOpenAd(
      kAppOpenUnit, AdRequest{},
      [&](std::shared_ptr<INetworkAppOpenAd>, const NetworkAdError*) { ++answers; });
  AdSdks::Attribution().GetInstance("KEY").Connect();
  // Waiting matters here: checking at once would only show that nothing answers inside the call,
  // not that no answer comes later.
  StepSeconds(5);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(m.IsInterstitialReady(kInter));
  EXPECT_FALSE(AdSdks::Stage().IsShowing());
  // Mediation() returns a reference that can be called even now, while SimulatedMediation()
  // returns null unless a simulation is installed.
  EXPECT_EQ(AdSdks::SimulatedMediation(), nullptr);
}

TEST_F(AdSdksTest, TheSimulatedSdksComeFromTheConfigurationAndShareOneScreen) {
  Config config;
  // Equal minimum and maximum latencies fix the timing, and fill rates of 1 and 0 with no errors
  // fix the outcome: the interstitial must load and the rewarded ad must fail with NoFill.
  ASSERT_TRUE(config.LoadText(R"({"sim": {"ads": {
      "init": {"latencyMin": 0.2, "latencyMax": 0.2},
      "errorRate": 0,
      "interstitial": {"fillRate": 1, "latencyMin": 0.5, "latencyMax": 0.5},
      "rewarded": {"fillRate": 0, "latencyMin": 0.5, "latencyMax": 0.5},
      "second": {"errorRate": 0, "appOpen": {"fillRate": 1, "latencyMin": 0.5, "latencyMax": 0.5}}}}})"));
  AdSdks::InstallSimulated(config);
  SimulatedAdMediationSdk* m = AdSdks::SimulatedMediation();
  SimulatedSecondAdNetworkSdk* n = AdSdks::SimulatedSecondNetwork();
  ASSERT_TRUE(m && n && AdSdks::SimulatedAttribution() && AdSdks::SimulatedReview());
  // Addresses are compared because two equal but separate stages would let both SDKs show an ad at
  // once.
  EXPECT_EQ(&m->stage(), &AdSdks::Stage());
  EXPECT_EQ(&n->stage(), &AdSdks::Stage());

  std::string failure;
  m->RewardedEvents().loadFailed.AddListener(
      [&](const std::string&, const MediationError& e) { failure = std::string(e.CodeName()); });
  m->InitializeSdk();
  // 0.3 s passes the 0.2 s start-up latency; the 0.7 s further down passes the 0.5 s load latency.
  StepSeconds(0.3);
  m->LoadInterstitial(kInter);
  m->LoadRewardedAd("fedcba9876543210");
  StepSeconds(0.7);
  EXPECT_TRUE(m->IsInterstitialReady(kInter));
  EXPECT_EQ(failure, "NoFill");

  std::shared_ptr<INetworkAppOpenAd> ad;
  // The network's answer can arrive away from the main thread, so both the callback and the
  // polling condition lock this before touching ad.
  std::mutex mutex;
  n->LoadAppOpenAd(kAppOpenUnit, AdRequest{},
                   [&](std::shared_ptr<INetworkAppOpenAd> a, const NetworkAdError*) {
                     std::lock_guard lock(mutex);
                     ad = a;
                   });
  // An ASSERT, since ad->Show() below would otherwise run on a null pointer.
  ASSERT_TRUE(StepUntil(
      [&] {
        std::lock_guard lock(mutex);
        return ad != nullptr;
      },
      1.0, [n] { n->WaitForCallbacks(); }));
  ad->Show();
  Step(2);
  ASSERT_TRUE(AdSdks::Stage().IsShowing());
  EXPECT_EQ(AdSdks::Stage().Current()->source, FullScreenAdSource::SecondNetwork);
  std::string displayFailure;
  m->InterstitialEvents().displayFailed.AddListener(
      [&](const std::string&, const MediationError& e, const MediationAdInfo&) {
        displayFailure = std::string(e.CodeName());
      });
  // The interstitial is loaded and ready, so the only reason left for refusing it is the second
  // network's ad already on the stage.
  m->ShowInterstitial(kInter, "x");
  Step(2);
  EXPECT_EQ(displayFailure, "FullscreenAdAlreadyShowing");

  // m and n are plain pointers obtained from AdSdks, so they are not used past this point; the
  // state is asked of AdSdks again.
  AdSdks::Reset();
  EXPECT_EQ(AdSdks::SimulatedMediation(), nullptr);
  EXPECT_FALSE(AdSdks::Mediation().IsInitialized());
}

// Out-of-range numbers are pulled to the nearest bound: a fill rate of 2 becomes 1 and a
// probability of -0.5 becomes 0. A maximum latency below the minimum is raised to it, so 3 and 1
// become 3 and 3. Text that is not a number leaves the default.
TEST_F(AdSdksTest, TheProfileClampsWhatTheConfigurationSays) {
  Config config;
  config.Set("sim.ads.interstitial.fillRate", "2");
  config.Set("sim.ads.rewarded.latencyMin", "3");
  config.Set("sim.ads.rewarded.latencyMax", "1");
  config.Set("sim.ads.banner.fillRate", "lots");
  config.Set("sim.ads.rewarded.rewardMissing", "-0.5");
  config.Set("sim.ads.screen.density", "2.25");
  config.Set("sim.ads.testMode", "true");
  AdSimProfile p = AdSimProfile::FromConfig(config);
  EXPECT_EQ(p.interstitial.fillRate, 1.0);
  EXPECT_EQ(p.rewarded.latencyMin, 3.0);
  EXPECT_EQ(p.rewarded.latencyMax, 3.0);
  // Compared with a default-built profile, not a literal, so changing the default does not break
  // the test.
  EXPECT_EQ(p.banner.fillRate, AdSimProfile().banner.fillRate);
  EXPECT_EQ(p.rewardMissingProbability, 0.0);
  EXPECT_FLOAT_EQ(p.density, 2.25f);
  EXPECT_TRUE(p.testMode);
}

TEST_F(AdSdksTest, TestAdsReportRevenueAsMinusOne) {
  AdSimProfile p = FixedProfile();
  p.testMode = true;
  auto m = SimulatedAdMediationSdk::Create(p);
  // Starts at 0, so the -1 expected below can only have come from the listener.
  double revenue = 0;
  m->InterstitialEvents().revenuePaid.AddListener(
      [&](const std::string&, const MediationAdInfo& i) { revenue = i.revenue; });
  m->InitializeSdk();
  StepSeconds(0.6);
  m->LoadInterstitial(kInter);
  StepSeconds(1.1);
  m->ShowInterstitial(kInter, "x");
  StepSeconds(0.3);
  EXPECT_EQ(revenue, -1.0);
  // Takes the ad off the stage so the test does not end with it still showing.
  m->stage().ForceClose();
  Step(2);
}

}  // namespace
}  // namespace cs::test
