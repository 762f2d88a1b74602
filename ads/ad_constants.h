#pragma once
// The ad policy of this device and this install: which formats may load and show, the minimum
// delays between ads, the stored ads-removed and rate-prompt switches, the launch counter, and
// the cross-ad flags the controller uses to keep an app-open ad from following another
// full-screen ad. The format switches start with every format allowed; the device
// classification may narrow them once per launch, before the mediation SDK starts.
// Plain static data for the main thread.

#include <functional>
#include <string>
#include <string_view>

// Every policy value once: its type, its name and its compiled default. The fields and
// ResetToDefaults are both made from this list.
//   adDelay, AdDelayReward  seconds after the interstitial and app-open clocks, and after the
//                           rewarded clock
//   resumeFromAds           an interstitial or rewarded ad is on screen
//   IsAdWasShowing          a full-screen ad was just shown: the next app-open attempt (the
//                           resume that follows the ad's close) is skipped once
#define CS_AD_POLICY_VALUES(VALUE)                                          \
  VALUE(AdConstants::States, currentState, AdConstants::States::OnGameOver) \
  VALUE(bool, shouldShowRateMenu, false)                                    \
  VALUE(bool, isfirstTime, false)                                           \
  VALUE(bool, isAdmobSDKInitilized, false)                                  \
  VALUE(bool, isLowEndDevice, false)                                        \
  VALUE(bool, limitAds, false)                                              \
  VALUE(bool, showBannerAd, true)                                           \
  VALUE(bool, showAdaptiveBannerAd, true)                                   \
  VALUE(bool, showNativeBannerAd, true)                                     \
  VALUE(bool, showStaticAd, true)                                           \
  VALUE(bool, showInterstitialAd, true)                                     \
  VALUE(bool, showRewardedAd, true)                                         \
  VALUE(bool, showRewardedInterstitialAd, true)                             \
  VALUE(bool, showApplovinAppOpen, true)                                    \
  VALUE(bool, showAdmobAppOpen, true)                                       \
  VALUE(int, adDelay, 1)                                                    \
  VALUE(int, AdDelayReward, 2)                                              \
  VALUE(bool, resumeFromAds, false)                                         \
  VALUE(bool, IsAdWasShowing, false)                                        \
  VALUE(bool, isUiOverNgui, false)                                          \
  VALUE(bool, showAppOpenAfterAd, false)                                    \
  VALUE(int, firstAppOpenSession, 2)

namespace cs {

class AdConstants {
 public:
  AdConstants() = delete;

  enum class States {
    OnGameOver = 0,
    OnPlaying = 1,
    OnBecomeActive = 2,
    OnPause = 3,
    OnMainMenu = 4,
    OnMoreGames = 5,
    OnHalfSummaryMenu = 6,
    Default = 7,
    OnRewarded = 8,
    OnRewardedInterstitial = 9,
  };
  enum class RewardedAdsShowState { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

  // Stored keys (integers).
  static constexpr const char* kAdsKey = "ADS_KEY";
  static constexpr const char* kRateKey = "RATE_KEY";
  static constexpr const char* kCrossPromoKey = "CP_Menu";
  static constexpr const char* kGameSessionKey = "GameSession";

#define CS_AD_POLICY_FIELD(type, name, compiledDefault) static inline type name = compiledDefault;
  CS_AD_POLICY_VALUES(CS_AD_POLICY_FIELD)
#undef CS_AD_POLICY_FIELD
  // The store identifier of this build; not a policy value, so ResetToDefaults leaves it.
  static inline std::string packageName = "com.citysandbox.openworld";

  // "ADS_KEY" is 1 (the default): ads have not been removed.
  static bool shouldDisplayAds();
  // Removes ads for good: banners, MREC, interstitials and app-open ads stop; rewarded stay.
  static void disableAds();
  static void EnableAds();
  static bool shouldDisplayRateMenu();
  static void userHasRatedApp();
  static bool shouldDisplayCPMenu();
  static int getGameSession();
  // One more launch of the ads layer (no flush).
  static void CountGameSession();
  // The stored session count is a whole multiple of `firstAppOpenSession`.
  static bool CanShowFirstAppOpen();
  // Reachable over a carrier data network or a local-area network.
  static bool isInternetReachable();
  static bool GetInternetStatus();
  // The runtime has no managed collector; the memory pacing installs what "enable" means.
  static inline std::function<void()> enableGarbageCollector;
  static void EnableGC();
  // "<color=C>" [+ "<b>"] + text [+ "</b>"] + "</color>".
  static std::string Colorize(std::string_view text, std::string_view color, bool bold);
  // An application with this package identifier is installed on the device.
  static bool checkPackageAppIsPresent(std::string_view package);
  static bool IsCurrentPackageAvailable(std::string_view packageName);

  // Back to the compiled defaults (a fresh process; tests). Stored keys are left alone.
  static void ResetToDefaults();
};

}  // namespace cs
