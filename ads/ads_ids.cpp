/*
 * Keeps the ad unit identifiers and SDK keys in two function-local statics, one for the mediation
 * and attribution values and one for the second network, and hands them out by const reference.
 * Configure fills both through the same setters that tests use. Until something is stored, the
 * getters return empty strings. A later store assigns into the same objects, so a reference taken
 * earlier then shows the new text.
 */
#include "ads/ads_ids.h"

#include <utility>

#include "platform/sdk/config.h"

namespace cs {

namespace {
// Built on first use, so code running during static initialisation can read or set identifiers
// without depending on the order of source files.
AdsIds::Values& Stored() {
  static AdsIds::Values values;
  return values;
}
struct SecondNetworkIds {
  std::string banner;
  std::string appOpen;
  std::string native;
};
SecondNetworkIds& Second() {
  static SecondNetworkIds ids;
  return ids;
}
}  // namespace

const std::string& AdsIds::InterstitialAdUnitId() {
  return Stored().interstitial;
}
const std::string& AdsIds::RewardedAdUnitId() {
  return Stored().rewarded;
}
const std::string& AdsIds::AppOpenAdUnitId_MAX() {
  return Stored().appOpen;
}
const std::string& AdsIds::BannerAdUnitId() {
  return Stored().banner;
}
const std::string& AdsIds::MRECBannerAdUnitId() {
  return Stored().mrec;
}
const std::string& AdsIds::SDKKey() {
  return Stored().sdkKey;
}
const std::string& AdsIds::TenjinKey() {
  return Stored().tenjinKey;
}

const std::string& AdsIds::AdmobBannerId() {
  return Second().banner;
}
const std::string& AdsIds::AdmobAppOpenId() {
  return Second().appOpen;
}
// Replaces two of the three units; the native one keeps its value until SetSecondNetworkNative is
// called.
void AdsIds::SetSecondNetwork(std::string bannerUnit, std::string appOpenUnit) {
  Second().banner = std::move(bannerUnit);
  Second().appOpen = std::move(appOpenUnit);
}
const std::string& AdsIds::AdmobNativeId() {
  return Second().native;
}
void AdsIds::SetSecondNetworkNative(std::string nativeUnit) {
  Second().native = std::move(nativeUnit);
}

void AdsIds::Configure(const Config& config) {
  Values v;
  v.interstitial = config.GetString("ads.mediation.interstitialUnit");
  v.rewarded = config.GetString("ads.mediation.rewardedUnit");
  v.appOpen = config.GetString("ads.mediation.appOpenUnit");
  v.banner = config.GetString("ads.mediation.bannerUnit");
  v.mrec = config.GetString("ads.mediation.mrecUnit");
  v.sdkKey = config.GetString("ads.mediation.sdkKey");
  v.tenjinKey = config.GetString("attribution.sdkKey");
  Set(std::move(v));
  SetSecondNetwork(config.GetString("ads.secondNetwork.bannerUnit"),
                   config.GetString("ads.secondNetwork.appOpenUnit"));
  SetSecondNetworkNative(config.GetString("ads.secondNetwork.nativeUnit"));
}

// Replaces the whole mediation set at once, so a field left empty in `values` clears the old
// identifier. The second network's units are outside Values and stay as they were.
void AdsIds::Set(Values values) {
  Stored() = std::move(values);
}

const AdsIds::Values& AdsIds::Current() {
  return Stored();
}

}  // namespace cs
