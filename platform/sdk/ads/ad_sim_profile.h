#pragma once
// How the simulated ad SDKs behave: fill, latency, failures, revenue, the rewarded-ad quirks, the
// simulated screen. Read once from the build configuration; every key is declared here with its
// default and its clamp, and missing or malformed values fall back to the default.
//
//   sim.ads.seed                      generator seed of the stand-ins (1)
//   sim.ads.testMode                  test ads: revenue reads -1 (false)
//   sim.ads.online                    the device has a network (true)
//   sim.ads.countryCode               country the mediation SDK reports at start-up ("US")
//   sim.ads.init.latencyMin|Max       seconds until the mediation SDK is initialised (0.4 | 1.2)
//   sim.ads.errorRate                 share of loads failing with a network error or timeout (0.02)
//   sim.ads.timeoutSeconds            when a timed-out load reports (15)
//   sim.ads.displayLatency            seconds from show to the displayed notice (0.25)
//   sim.ads.displayFailRate           share of shows that fail to display (0)
//   sim.ads.<format>.fillRate         probability a load fills, per format
//   sim.ads.<format>.latencyMin|Max   seconds a load takes, per format
//   sim.ads.<format>.revenue          USD per impression, per format (jittered +-50 %)
//       <format>: interstitial, rewarded, appOpen, banner, mrec
//   sim.ads.interstitial.closeDelay   seconds before an interstitial may be closed (0)
//   sim.ads.appOpen.closeDelay        seconds before an app-open ad may be closed (0)
//   sim.ads.appOpen.expiryHours       a loaded app-open ad expires after (4)
//   sim.ads.rewarded.duration         countdown of a rewarded ad before close and reward (15)
//   sim.ads.rewarded.rewardBeforeClose  probability the reward notice precedes the close (0.9)
//   sim.ads.rewarded.rewardMissing    probability an earned reward's notice never comes (0.02)
//   sim.ads.rewarded.lateRewardDelay  seconds after the close a late reward notice comes (0.2)
//   sim.ads.rewarded.label|amount     the reward the ad unit grants ("coins" | 1)
//   sim.ads.banner.refreshSeconds     auto-refresh period of visible banners and MRECs (30)
//   sim.ads.banner.loadOnCreate       a view starts loading when it is created (true)
//   sim.ads.screen.widthPx|heightPx|density   the simulated screen (1080 | 2340 | 2.625)
//   sim.ads.second.init.latencyMin|Max        the second network's start-up (0.3 | 0.9)
//   sim.ads.second.<format>.fillRate|latencyMin|latencyMax|revenue   <format>: banner, appOpen,
//   native sim.ads.second.errorRate                  share of loads failing with a network error
//   (0.02) sim.ads.second.banner.refreshSeconds      banner refresh period, 0 = off (60)
//   sim.ads.review.latencyMin|Max             seconds each review step takes (0.3 | 1.0)
//   sim.ads.review.requestError|launchError   error name forced on that step ("" = none)

#include <cstdint>
#include <string>

namespace cs {

class Config;

struct AdFormatProfile {
  double fillRate = 0.9;
  double latencyMin = 1.0;
  double latencyMax = 3.0;
  double revenueUsd = 0.01;
};

struct AdSimProfile {
  uint64_t seed = 1;
  bool testMode = false;
  bool online = true;
  std::string countryCode = "US";
  double initLatencyMin = 0.4;
  double initLatencyMax = 1.2;
  double errorRate = 0.02;
  double timeoutSeconds = 15.0;
  double displayLatency = 0.25;
  double displayFailRate = 0.0;

  AdFormatProfile interstitial{0.9, 1.0, 3.0, 0.012};
  AdFormatProfile rewarded{0.85, 1.5, 4.0, 0.025};
  AdFormatProfile appOpen{0.8, 1.0, 3.0, 0.008};
  AdFormatProfile banner{0.95, 0.5, 2.0, 0.0006};
  AdFormatProfile mrec{0.9, 0.5, 2.0, 0.0012};

  double interstitialCloseDelay = 0.0;
  double appOpenCloseDelay = 0.0;
  double appOpenExpiryHours = 4.0;
  double rewardedDuration = 15.0;
  // As networks behave: the notice mostly comes before the close, sometimes just after it,
  // rarely never. Tests set harsher values to exercise the late and the lost notice.
  double rewardBeforeCloseProbability = 0.9;
  double rewardMissingProbability = 0.02;
  double lateRewardDelay = 0.2;
  std::string rewardLabel = "coins";
  int rewardAmount = 1;

  double bannerRefreshSeconds = 30.0;
  bool viewLoadOnCreate = true;

  int screenWidthPx = 1080;
  int screenHeightPx = 2340;
  float density = 2.625f;

  double secondInitLatencyMin = 0.3;
  double secondInitLatencyMax = 0.9;
  AdFormatProfile secondBanner{0.9, 0.5, 2.0, 0.0005};
  AdFormatProfile secondAppOpen{0.8, 1.0, 3.0, 0.007};
  AdFormatProfile secondNative{0.85, 0.5, 2.0, 0.002};
  double secondErrorRate = 0.02;
  double secondBannerRefreshSeconds = 60.0;

  double reviewLatencyMin = 0.3;
  double reviewLatencyMax = 1.0;
  std::string reviewRequestError;
  std::string reviewLaunchError;

  static AdSimProfile FromConfig(const Config& config);
};

}  // namespace cs
