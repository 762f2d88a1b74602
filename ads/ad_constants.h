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

  static inline States currentState = States::OnGameOver;
  static inline std::string packageName = "com.citysandbox.openworld";
  static inline bool shouldShowRateMenu = false;
  static inline bool isfirstTime = false;
  static inline bool isAdmobSDKInitilized = false;
  static inline bool isLowEndDevice = false;
  static inline bool limitAds = false;
  static inline bool showBannerAd = true;
  static inline bool showAdaptiveBannerAd = true;
  static inline bool showNativeBannerAd = true;
  static inline bool showStaticAd = true;
  static inline bool showInterstitialAd = true;
  static inline bool showRewardedAd = true;
  static inline bool showRewardedInterstitialAd = true;
  static inline bool showApplovinAppOpen = true;
  static inline bool showAdmobAppOpen = true;
  // Seconds after the interstitial and app-open clocks, and after the rewarded clock.
  static inline int adDelay = 1;
  static inline int AdDelayReward = 2;
  // The rewarded ad now on screen has reported its reward.
  static inline bool sawRewarded = false;
  // An interstitial or rewarded ad is on screen.
  static inline bool resumeFromAds = false;
  // A full-screen ad was just shown: the next app-open attempt (the resume that follows the
  // ad's close) is skipped once.
  static inline bool IsAdWasShowing = false;
  static inline bool isUiOverNgui = false;
  static inline bool showAppOpenAfterAd = false;
  static inline int firstAppOpenSession = 2;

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
