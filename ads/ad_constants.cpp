/*
 * Answers ad-policy questions from two kinds of state: integers in PlayerPrefs, which outlast the
 * process, and static fields that last for one run. The stored switches default to 1, so a fresh
 * install shows ads and prompts until a method here writes 0, while the session count starts from
 * 0. Device and network questions go to ServiceSdks on each call and are not cached.
 */
#include "ads/ad_constants.h"

#include "ads/ad_controller.h"
#include "platform/core/prefs_store.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {

bool AdConstants::shouldDisplayAds() {
  return PlayerPrefs::GetInt(kAdsKey, 1) == 1;
}

void AdConstants::disableAds() {
  PlayerPrefs::SetInt(kAdsKey, 0);
  PlayerPrefs::Save();
  if (AdController* c = AdController::instance.get())
    c->DestroyBannerAd(AdController::BannerAdTypes::BANNER);
}

void AdConstants::EnableAds() {
  PlayerPrefs::SetInt(kAdsKey, 1);
  PlayerPrefs::Save();
}

bool AdConstants::shouldDisplayRateMenu() {
  return PlayerPrefs::GetInt(kRateKey, 1) == 1;
}

void AdConstants::userHasRatedApp() {
  PlayerPrefs::SetInt(kRateKey, 0);
  PlayerPrefs::Save();
}

bool AdConstants::shouldDisplayCPMenu() {
  return PlayerPrefs::GetInt(kCrossPromoKey, 1) == 1;
}

int AdConstants::getGameSession() {
  return PlayerPrefs::GetInt(kGameSessionKey, 0);
}

void AdConstants::CountGameSession() {
  PlayerPrefs::SetInt(kGameSessionKey, getGameSession() + 1);
}

bool AdConstants::CanShowFirstAppOpen() {
  // A period of 0 or less would divide by zero; no session qualifies then.
  if (firstAppOpenSession <= 0) return false;
  // With a period of 2, sessions 2 and 4 qualify and 3 does not; a count of 0 would qualify too,
  // since 0 % 2 is 0.
  return getGameSession() % firstAppOpenSession == 0;
}

bool AdConstants::isInternetReachable() {
  NetworkReachability r = ServiceSdks::Reachability().internetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool AdConstants::GetInternetStatus() {
  return isInternetReachable();
}

void AdConstants::EnableGC() {
  // Calling an empty std::function throws, so nothing happens until a function has been installed.
  if (enableGarbageCollector) enableGarbageCollector();
}

std::string AdConstants::Colorize(std::string_view text, std::string_view color, bool bold) {
  std::string out = "<color=";
  out += color;
  out += ">";
  if (bold) out += "<b>";
  out += text;
  if (bold) out += "</b>";
  out += "</color>";
  return out;
}

bool AdConstants::checkPackageAppIsPresent(std::string_view package) {
  for (const std::string& p : ServiceSdks::Device().installedPackages())
    if (p == package) return true;
  return false;
}

bool AdConstants::IsCurrentPackageAvailable(std::string_view name) {
  return checkPackageAppIsPresent(name);
}

void AdConstants::ResetToDefaults() {
#define CS_AD_POLICY_RESET(type, name, compiledDefault) name = compiledDefault;
  // Each list entry becomes one assignment, such as adDelay = 1. enableGarbageCollector is not in
  // the list and stays installed.
  CS_AD_POLICY_VALUES(CS_AD_POLICY_RESET)
#undef CS_AD_POLICY_RESET
}

}  // namespace cs
