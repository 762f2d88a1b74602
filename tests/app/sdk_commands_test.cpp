/*
 * Checks the script commands that act on the simulated ad and service SDKs: remote values,
 * full-screen ads, forced load failures, device dialogs, permissions and analytics events. SetUp
 * installs the simulated SDKs as process-wide instances, adds the commands to a runner and
 * initializes ad mediation. The tests then start an ad, a fetch or a dialog through the SDK
 * interfaces the game would use, and let a script look at it or answer it. Work done on other
 * threads has to be waited for before a script can count on its result.
 */
#include "app/sdk_commands.h"

#include <gtest/gtest.h>

#include "app/scenario_runner.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/service_sdks.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Loading and showing must name the same unit, so each of the two formats has one id that ShowAd
// uses for both steps.
constexpr const char* kUnit = "0123456789abcdef";
constexpr const char* kRewardedUnit = "fedcba9876543210";

class SdkCommandsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // With no delay for initialization and display, a couple of frames are enough for each. The
    // rewarded ad's 5 seconds are what the closing test has to wait out.
    config.LoadText(R"({"services": {"profile": "test"},
                        "sim.ads.init.latencyMin": 0, "sim.ads.init.latencyMax": 0,
                        "sim.ads.displayLatency": 0, "sim.ads.rewarded.duration": 5})");
    ServiceSdks::Install(SimulatedServiceSdks::Create(config, ""));
    AdSdks::InstallSimulated(config);
    runner = std::make_unique<ScenarioRunner>(*engine);
    AddSdkCommands(*runner);
    // Ads are loaded only after this, and the two frames let the initialization finish first.
    AdSdks::Mediation().InitializeSdk();
    Step(2);
  }
  // The reverse of SetUp: the runner goes while the SDKs and the engine it was connected to still
  // exist, and the resets keep one test's SDK state from reaching the next.
  void TearDown() override {
    runner.reset();
    AdSdks::Reset();
    ServiceSdks::Reset();
    EngineFixture::TearDown();
  }
  // An ad of `format` loaded within a frame and put on screen.
  void ShowAd(MediationAdFormat format, const char* placement) {
    // Forces the next load of this format to succeed without delay, so the two frames after the
    // load call are enough. Any format other than Rewarded takes the interstitial path below, so
    // pass only these two.
    AdSdks::SimulatedMediation()->SucceedNextLoads(format, 1, 0.0);
    if (format == MediationAdFormat::Rewarded) {
      AdSdks::Mediation().LoadRewardedAd(kRewardedUnit);
      Step(2);
      AdSdks::Mediation().ShowRewardedAd(kRewardedUnit, placement);
    } else {
      AdSdks::Mediation().LoadInterstitial(kUnit);
      Step(2);
      AdSdks::Mediation().ShowInterstitial(kUnit, placement);
    }
    Step(2);
  }
  bool Play(const std::string& script) { return runner->RunText(script); }

  Config config;
  std::unique_ptr<ScenarioRunner> runner;
};

TEST_F(SdkCommandsTest, RemoteValuesReachTheNextFetch) {
  ASSERT_TRUE(Play("set-remote Inter_timer_ad 45\nset-remote deviceIds [\"a\",\"b\"]\n"));
  bool done = false;
  // Fetching alone does not make the values current. Activation starts in the fetch's callback,
  // and only its own callback sets `done`.
  ServiceSdks::Services().FetchAsync(0, [&](const TaskResult&) {
    ServiceSdks::Services().ActivateAsync([&](bool) { done = true; });
  });
  // Each round lets the background work finish and then steps a frame, since fetch and activation
  // complete one after the other. The bound of 600 rounds turns a lost callback into a failed test
  // instead of a hang.
  for (int i = 0; i < 600 && !done; ++i) {
    ServiceSdks::Simulated()->services->WaitIdle();
    Step();
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(ServiceSdks::Services().GetValue("Inter_timer_ad").LongValue(), 45);
  // The JSON text arrives with its brackets and inner quotes intact, so the script needs no
  // escapes for it.
  EXPECT_EQ(ServiceSdks::Services().GetValue("deviceIds").StringValue(), "[\"a\",\"b\"]");
}

TEST_F(SdkCommandsTest, FullScreenAdsAreSeenAndClosed) {
  EXPECT_TRUE(Play("expect-ad none\n"));
  EXPECT_FALSE(Play("ad-close\n"));
  EXPECT_NE(runner->error().find("no full-screen ad"), std::string::npos);

  ShowAd(MediationAdFormat::Interstitial, "Inter_ply_btn");
  EXPECT_TRUE(
      Play("expect-ad interstitial Inter_ply_btn\nad-close\nwait frames 2\nexpect-ad none\n"))
      << runner->error();

  ShowAd(MediationAdFormat::Rewarded, "Revive");
  EXPECT_FALSE(Play("expect-ad interstitial\n"));
  EXPECT_NE(runner->error().find("a REWARDED ad is on screen"), std::string::npos);
  // The refused close leaves the ad on screen. The next script waits 5.1 real seconds, just past
  // the 5 set in the configuration, and then closes the same ad.
  EXPECT_FALSE(Play("ad-close\n")) << "the countdown of a rewarded ad holds the close button";
  EXPECT_NE(runner->error().find("cannot be closed yet"), std::string::npos);
  EXPECT_TRUE(Play("wait realtime 5.1\nad-close\n")) << runner->error();

  ShowAd(MediationAdFormat::Rewarded, "Revive");
  // No wait comes first, so the ad is still in its countdown when the back button ends it.
  EXPECT_TRUE(Play("ad-back\nexpect-ad none\n")) << "the back button closes at once";
}

TEST_F(SdkCommandsTest, LoadFailuresAndWaitingForAnAd) {
  int failures = 0;
  AdSdks::Mediation().InterstitialEvents().loadFailed.AddListener(
      [&](const std::string&, const MediationError& e) {
        // Counts only the error the script asked for, so a load that failed for another reason
        // would leave the count at 0.
        if (e.code == MediationErrorCode::NoNetwork) ++failures;
      });
  ASSERT_TRUE(Play("ad-fail-next interstitial 1 NoNetwork\n"));
  AdSdks::Mediation().LoadInterstitial(kUnit);
  // The load delay is not set to zero here, as it is in ShowAd, so the failure gets plenty of time
  // to arrive.
  StepSeconds(20);
  EXPECT_EQ(failures, 1);

  EXPECT_FALSE(Play("wait-until-ad interstitial 0.5\n"));
  EXPECT_NE(runner->error().find("gave up"), std::string::npos);

  struct Case {
    const char* line;
    const char* says;
  };
  // Some lines fail on a bad word, while the last two are well formed and fail because nothing is
  // open to answer. "banner" is a format that can be made to fail, but expect-ad refuses it
  // because it knows only full-screen ads.
  const Case bad[] = {
      {"ad-fail-next popup 1", "unknown ad format"},
      {"ad-fail-next banner lots", "whole number"},
      {"ad-fail-next banner 1 Gremlins", "unknown ad error"},
      {"expect-ad banner", "takes interstitial, rewarded, appopen or none"},
      {"network sideways", "online or offline"},
      {"dialog-press ok", "no native dialog is open"},
      {"permission allow", "no permission dialog is open"},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(Play(c.line)) << c.line;
    EXPECT_NE(runner->error().find(c.says), std::string::npos)
        << c.line << " -> " << runner->error();
  }
}

TEST_F(SdkCommandsTest, NativeDialogsToastsAndPermission) {
  std::string answered;
  DialogRequest r;
  r.kind = DialogKind::Prompt;
  r.title = "Enter the code";
  r.message = "cheat code";
  ServiceSdks::Device().ShowDialog(r, [&](DialogButton b, const std::string& text) {
    answered = (b == DialogButton::Positive ? "ok:" : "cancel:") + text;
  });
  ServiceSdks::Device().ShowToast("Saved", false);
  // The device shows dialogs and toasts on its own thread, so the script could look too early
  // without this wait.
  ServiceSdks::Simulated()->device->WaitForUiThread();
  EXPECT_TRUE(Play("expect-dialog Enter the code\nexpect-toast Saved\ndialog-press ok TANK\n"))
      << runner->error();
  // The word after "ok" is the text typed into the prompt, and the answer has reached the callback
  // by the time the script returns.
  EXPECT_EQ(answered, "ok:TANK");
  // Pressing a button closes the dialog, so the same check now fails.
  EXPECT_FALSE(Play("expect-dialog Enter the code\n"));

  ServiceSdks::Device().RequestPermissions({"android.permission.POST_NOTIFICATIONS"}, 7);
  ServiceSdks::Simulated()->device->WaitForUiThread();
  EXPECT_TRUE(Play("permission allow\n")) << runner->error();
  // The answer must change the stored permission state, not just close the dialog.
  EXPECT_EQ(ServiceSdks::Device().CheckSelfPermission("android.permission.POST_NOTIFICATIONS"),
            kPermissionGranted);
}

TEST_F(SdkCommandsTest, EventsComeFromTheAnalyticsStandIns) {
  // The event goes to the analytics service and not to RecordEvent, so finding it in both the
  // script check and the summary shows that the runner is fed from there.
  ServiceSdks::Services().LogEvent("Play_btn_clk");
  ASSERT_TRUE(Play("expect-event Play_btn_clk\nexpect-no-event Setting_Clk\n")) << runner->error();
  EXPECT_NE(runner->SummaryJson().find("\"Play_btn_clk\""), std::string::npos);
}

}  // namespace
}  // namespace cs
