#pragma once
// The mediation ad units and SDK keys of this build. They are build configuration, read once at
// start-up from the configuration file (Configure), and never written to the log. An empty
// identifier switches its format off.
//
//   ads.mediation.interstitialUnit  ads.mediation.rewardedUnit  ads.mediation.appOpenUnit
//   ads.mediation.bannerUnit        ads.mediation.mrecUnit      ads.mediation.sdkKey
//   attribution.sdkKey
//   ads.secondNetwork.bannerUnit    ads.secondNetwork.appOpenUnit  ads.secondNetwork.nativeUnit

#include <string>

namespace cs {

class Config;

class AdsIds {
 public:
  AdsIds() = delete;

  static const std::string& InterstitialAdUnitId();
  static const std::string& RewardedAdUnitId();
  static const std::string& AppOpenAdUnitId_MAX();
  static const std::string& BannerAdUnitId();
  static const std::string& MRECBannerAdUnitId();
  static const std::string& SDKKey();
  static const std::string& TenjinKey();
  // The second network's banner and app-open ad units.
  static const std::string& AdmobBannerId();
  static const std::string& AdmobAppOpenId();
  static void SetSecondNetwork(std::string bannerUnit, std::string appOpenUnit);
  // The second network's native ad unit, shown on the in-world boards.
  static const std::string& AdmobNativeId();
  static void SetSecondNetworkNative(std::string nativeUnit);

  struct Values {
    std::string interstitial;
    std::string rewarded;
    std::string appOpen;
    std::string banner;
    std::string mrec;
    std::string sdkKey;
    std::string tenjinKey;
  };
  // Reads every identifier from the configuration (missing keys read empty).
  static void Configure(const Config& config);
  // Tests and tools set them directly.
  static void Set(Values values);
  static const Values& Current();
};

}  // namespace cs
