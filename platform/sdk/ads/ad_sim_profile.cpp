/*
 * Turns the configuration into one AdSimProfile value that describes how the simulated ad SDKs
 * behave. FromConfig starts from a default-built profile and reads each setting with that
 * profile's value as the fallback. Small helpers then force the numbers into a usable range. Where
 * a latency has a minimum and a maximum, the minimum is read first because it is the floor for the
 * maximum.
 */
#include "platform/sdk/ads/ad_sim_profile.h"

#include <algorithm>
#include <string>

#include "platform/sdk/config.h"

namespace cs {
namespace {

// Pulls an out-of-range rate to the nearer end: 1.5 becomes 1 and -0.2 becomes 0.
double Probability(const Config& c, const std::string& key, double def) {
  return std::clamp(c.GetDouble(key, def), 0.0, 1.0);
}
// Limits a duration to between zero and one hour, so -3 becomes 0 and 7200 becomes 3600.
double Seconds(const Config& c, const std::string& key, double def) {
  return std::clamp(c.GetDouble(key, def), 0.0, 3600.0);
}

// Joins the prefix and a suffix to form each key, so "sim.ads.banner" reads
// "sim.ads.banner.fillRate". The caller passes the defaults because they differ per format.
AdFormatProfile Format(const Config& c, const std::string& prefix, const AdFormatProfile& def) {
  AdFormatProfile p;
  p.fillRate = Probability(c, prefix + ".fillRate", def.fillRate);
  p.latencyMin = Seconds(c, prefix + ".latencyMin", def.latencyMin);
  // Keeps the range from turning upside down. If only latencyMin is set, to 5, a default maximum
  // of 3 is raised to 5.
  p.latencyMax = std::max(p.latencyMin, Seconds(c, prefix + ".latencyMax", def.latencyMax));
  p.revenueUsd = std::clamp(c.GetDouble(prefix + ".revenue", def.revenueUsd), 0.0, 100.0);
  return p;
}

}  // namespace

AdSimProfile AdSimProfile::FromConfig(const Config& c) {
  // Supplies the fallbacks from the member initialisers in the header, so a default is changed
  // there and not here.
  const AdSimProfile d;
  AdSimProfile p;
  // A negative seed becomes 0 before the cast; cast directly, -1 would wrap to the largest
  // unsigned value.
  p.seed = static_cast<uint64_t>(std::max(0, c.GetInt("sim.ads.seed", static_cast<int>(d.seed))));
  p.testMode = c.GetBool("sim.ads.testMode", d.testMode);
  p.online = c.GetBool("sim.ads.online", d.online);
  p.countryCode = c.GetString("sim.ads.countryCode", d.countryCode);
  p.initLatencyMin = Seconds(c, "sim.ads.init.latencyMin", d.initLatencyMin);
  p.initLatencyMax =
      std::max(p.initLatencyMin, Seconds(c, "sim.ads.init.latencyMax", d.initLatencyMax));
  p.errorRate = Probability(c, "sim.ads.errorRate", d.errorRate);
  p.timeoutSeconds = Seconds(c, "sim.ads.timeoutSeconds", d.timeoutSeconds);
  p.displayLatency = Seconds(c, "sim.ads.displayLatency", d.displayLatency);
  p.displayFailRate = Probability(c, "sim.ads.displayFailRate", d.displayFailRate);

  p.interstitial = Format(c, "sim.ads.interstitial", d.interstitial);
  p.rewarded = Format(c, "sim.ads.rewarded", d.rewarded);
  p.appOpen = Format(c, "sim.ads.appOpen", d.appOpen);
  p.banner = Format(c, "sim.ads.banner", d.banner);
  p.mrec = Format(c, "sim.ads.mrec", d.mrec);

  p.interstitialCloseDelay =
      Seconds(c, "sim.ads.interstitial.closeDelay", d.interstitialCloseDelay);
  p.appOpenCloseDelay = Seconds(c, "sim.ads.appOpen.closeDelay", d.appOpenCloseDelay);
  // This value is in hours, so it has its own limit of 8760 (one year) instead of going through
  // Seconds.
  p.appOpenExpiryHours =
      std::clamp(c.GetDouble("sim.ads.appOpen.expiryHours", d.appOpenExpiryHours), 0.0, 24.0 * 365);
  p.rewardedDuration = Seconds(c, "sim.ads.rewarded.duration", d.rewardedDuration);
  p.rewardBeforeCloseProbability =
      Probability(c, "sim.ads.rewarded.rewardBeforeClose", d.rewardBeforeCloseProbability);
  p.rewardMissingProbability =
      Probability(c, "sim.ads.rewarded.rewardMissing", d.rewardMissingProbability);
  p.lateRewardDelay = Seconds(c, "sim.ads.rewarded.lateRewardDelay", d.lateRewardDelay);
  p.rewardLabel = c.GetString("sim.ads.rewarded.label", d.rewardLabel);
  p.rewardAmount = std::max(0, c.GetInt("sim.ads.rewarded.amount", d.rewardAmount));

  p.bannerRefreshSeconds = Seconds(c, "sim.ads.banner.refreshSeconds", d.bannerRefreshSeconds);
  p.viewLoadOnCreate = c.GetBool("sim.ads.banner.loadOnCreate", d.viewLoadOnCreate);

  p.screenWidthPx = std::clamp(c.GetInt("sim.ads.screen.widthPx", d.screenWidthPx), 1, 16384);
  p.screenHeightPx = std::clamp(c.GetInt("sim.ads.screen.heightPx", d.screenHeightPx), 1, 16384);
  // Clamped as a double, then narrowed to float; the lower bound keeps the density above zero.
  p.density =
      static_cast<float>(std::clamp(c.GetDouble("sim.ads.screen.density", d.density), 0.5, 8.0));

  p.secondInitLatencyMin = Seconds(c, "sim.ads.second.init.latencyMin", d.secondInitLatencyMin);
  p.secondInitLatencyMax = std::max(
      p.secondInitLatencyMin, Seconds(c, "sim.ads.second.init.latencyMax", d.secondInitLatencyMax));
  p.secondBanner = Format(c, "sim.ads.second.banner", d.secondBanner);
  p.secondAppOpen = Format(c, "sim.ads.second.appOpen", d.secondAppOpen);
  p.secondNative = Format(c, "sim.ads.second.native", d.secondNative);
  p.secondErrorRate = Probability(c, "sim.ads.second.errorRate", d.secondErrorRate);
  // Zero passes the clamp unchanged, which matters because 0 switches this refresh off.
  p.secondBannerRefreshSeconds =
      Seconds(c, "sim.ads.second.banner.refreshSeconds", d.secondBannerRefreshSeconds);

  p.reviewLatencyMin = Seconds(c, "sim.ads.review.latencyMin", d.reviewLatencyMin);
  p.reviewLatencyMax =
      std::max(p.reviewLatencyMin, Seconds(c, "sim.ads.review.latencyMax", d.reviewLatencyMax));
  // Both error names are kept as text and are not checked here, so a misspelt name passes through
  // without notice.
  p.reviewRequestError = c.GetString("sim.ads.review.requestError", d.reviewRequestError);
  p.reviewLaunchError = c.GetString("sim.ads.review.launchError", d.reviewLaunchError);
  return p;
}

}  // namespace cs
