#pragma once
// The mediation ad controller: the one component that drives the ad-mediation SDK. It consents
// for the user, starts the SDK when the analytics manager says so (StartAdController), and then
// loads, shows, retries and time-caps the full-screen formats (interstitial, rewarded, app-open)
// and runs the banner and the MREC. Gameplay never calls it directly; the AdsManager facade asks
// it for availability and hands it show and hide requests. The controller lives for the whole
// run and is reached through `instance`, which reads empty once its object is destroyed.
//
// Clocks: capping and minimum delays run on the device's date-time (Time::Now), so they count
// while the game is paused and while an ad is on screen. Load retries and the rewarded in-flight
// reset are delayed calls on this object in scaled game time, so a paused game (time scale 0)
// postpones them.
//
// The SDK answers on the main thread on a later frame. Every listener holds a handle to the
// controller and does nothing once the controller is gone.
//
// The operations the facade calls are virtual so a test can stand in a controller of its own.
//
// Sources: ad_controller.cpp (creation, SDK start, the facade's operations), then one per
// format: ad_controller_interstitial.cpp, _rewarded.cpp, _app_open.cpp, _banners.cpp (banner
// and MREC); ad_controller_shared.h holds what they share.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/sdk/services/config_value.h"

namespace cs {

class InappReviewManager;

class AdController : public Behaviour {
 public:
  // Names of the delayed retries (Invoke).
  static constexpr const char* kLoadInterstitial = "LoadInterstitial";
  static constexpr const char* kLoadRewardedAd = "LoadRewardedAd";
  static constexpr const char* kResetRewardedAdisbeingLoaded = "resetRewardedAdisbeingLoaded";
  static constexpr const char* kLoadAppOpenAd = "LoadAppOpenAd";
  static constexpr const char* kLoadBanner = "LoadBanner";

  enum class AdType {
    STATIC = 0,
    INTERSTITIAL = 1,
    REWARDED = 2,
    REWARDED_INTERSTITIAL = 3,
    NO_AD = 4,
    OPEN_AD = 5,
    OPEN_AD_MAX = 6,
    INTERSTITIAL_LIMITED = 7,
  };
  enum class AdStatus { Test = 0, Live = 1 };
  enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3 };
  // The analytics name of a shown ad ("ad_interstitial" ...); empty for a kind that is not
  // reported.
  static std::string AnalyticsName(AdType adType);
  static std::string AnalyticsName(BannerAdTypes adType);
  enum class CustomMrecPos { Top = 0, Bottom = 1 };

  // --- scene values ---
  // Test shows the SDK's mediation debugger once the SDK has started.
  AdStatus adStatus = AdStatus::Live;
  // Banner and MREC settings.
  bool useBannerAd = true;
  bool isSmartBanner = false;
  bool isAdaptiveBanner = false;
  bool showBannerOnIntialization = false;
  bool shouldHaveBannerBg = false;
  AdViewPosition bannerPosition = AdViewPosition::BottomCenter;
  bool customMrecPosition = false;
  AdViewPosition NativeBannerPos = AdViewPosition::Centered;
  CustomMrecPos MrecPosition = CustomMrecPos::Bottom;
  bool useBannerHeightForMrecOffset = false;
  float mrecOffset = 70.0f;
  // A granted reward restarts both interstitial clocks.
  bool shouldResetIntersititialTimeOnReward = false;
  bool keepAcrossScenes = true;

  // --- state ---
  // The app-open ad is loaded first and shown on the start-up scene; cleared once used.
  bool showMaxOpenAdOnSplashSecondTime = false;
  bool isSdkInitialized = false;
  int bannerRetryAttempt = 0;
  int mRecRetryAttempt = 0;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  // Never reset: from its sixth failure in a run every app-open retry waits 64 s.
  int appOpenRetryAttempt = 0;
  // Minimum-delay clocks; a clock that was never set never blocks.
  DateTime currentTime_Interstitial = DateTime::min();
  DateTime currentTime_Rewarded = DateTime::min();
  DateTime currentTime_AppOpenAd = DateTime::min();
  // Capping clocks (+ the remote adDelayTime_sdk).
  DateTime appOpenCappingTime = DateTime::min();
  DateTime interstitialCappingTime = DateTime::min();
  bool isBannerAdShowing = false;
  bool isMRECBannerAdShowing = false;
  bool isBannerAdisbeingLoaded = false;
  bool isMRECBannerAdisbeingLoaded = false;
  bool isInterstitialAdisbeingLoaded = false;
  bool isRewardedAdisbeingLoaded = false;
  bool isAppOpenAdisbeingLoaded = false;
  // The in-app review component kept on the controller's object (rating prompts, menu).
  Ref<InappReviewManager> iapInstance;
  // The stored "AppOpenSplash" as read at start: 0 on the very first launch of the install.
  int appOpenSplashCall = 0;
  std::string mrecPlacement;
  // An interstitial is on screen; no new interstitial load starts meanwhile.
  bool isIntersitialOpened = false;
  // The reward of the rewarded ad now on screen; replaced by each rewarded show.
  std::function<void()> gaveRewardAction;
  // The rewarded ad now on screen has reported its reward.
  bool sawRewarded = false;
  // A rewarded ad is on screen (from its show to its close or failed display).
  bool isRewardedOpened = false;
  // Networks may report the reward a moment after the ad closes: a watched ad's reward is kept
  // this many seconds of real time after the close and granted if the notice comes then.
  static constexpr float kLateRewardSeconds = 3.0f;
  // The closed ad's reward while its notice may still come.
  std::function<void()> lateRewardAction;
  bool isAwaitingLateReward = false;

  // --- statics ---
  // The live controller; filled on creation when empty.
  static inline Ref<AdController> instance;
  // `instance`, with an error in the log when it is empty.
  static AdController* Instance();
  // An MREC is requested by the game and comes back after an app-open ad.
  static inline bool showMrecAfterAppOpen = false;
  static inline Event<> sdkInitializationAddition;
  static inline Event<> noRewardedVideoMethod;
  static inline Event<> cancelRewardedAdMethod;
  static inline Event<> reviewDialogMethod;
  static inline Event<bool> updateGameSoundMethod;
  static inline Event<const std::map<std::string, ConfigValue>&> onFirebaseRemoteConfigSuccess;
  // The controller asked the device not to dim or lock the screen.
  static inline bool screenNeverSleeps = false;

  AdController();
  // Consent, the launch count, the log filter, and `instance` (a duplicate destroys its object).
  void Awake() override;
  void OnDestroy() override;
  // Coming back to the foreground tries an app-open ad.
  void OnApplicationPause(bool paused) override;

  // Starts the SDK; called once by the analytics manager.
  void StartAdController();

  virtual void ShowAd(AdType type, const std::string& adPlacement,
                      std::function<void()> rewardAction);
  void LoadAd(AdType type);
  virtual bool IsInterstitialAdAvailable();
  // Out of the interstitial capping interval.
  virtual bool IsInterTimeComplete();
  virtual bool IsRewardedAdAvailable();
  bool IsAppOpenAdAvailable();
  void ShowAppLovinAppOpen(const std::string& placement);
  void ResetInterstitialTime();
  void ResetRewardedTime();
  void ResetAppOpenTime();
  void PromptRateMenu(bool ratePopUp);
  void UpdateGameSound(bool status);
  void OnFirebaseCompleteFetching(const std::map<std::string, ConfigValue>& fetchValue);
  // Revenue of one impression to the analytics manager ("Interstitial", "Rewarded",
  // "App_Open", "Banner", "Native").
  void TrackAdRevenue(const std::string& adString, const MediationAdInfo& adInfo);

  // --- full-screen formats ---
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void ShowInterstitial(const std::string& adPlacement);
  void InitializeRewardedAds();
  void LoadRewardedAd();
  void ShowRewardedAd(std::function<void()> rewardAction, const std::string& adPlacement);
  void InitializeAppOpenAds();

  // --- banner and MREC ---
  virtual void ShowBannerAd(BannerAdTypes type, const std::string& placement);
  virtual void HideBannerAd(BannerAdTypes type);
  // Hides, as HideBannerAd; nothing is destroyed.
  void DestroyBannerAd(BannerAdTypes type);
  void ShowBanner(const std::string& placement);
  void HideBanner();
  void LoadBanner();
  void ToggleBannerVisibility(bool show);
  bool IsBannerAdReadyToLoad();
  bool IsBannerAdAvailable();
  void ShowMRec(const std::string& placement);
  void HideMRec();
  void LoadMRec();
  void ToggleMRecVisibility(bool show);
  bool IsMRecBannerAdReadToLoad();
  bool IsMRecBannerAdAvailable();
  // Around an app-open ad: the game's MREC goes away for the ad and comes back after it.
  static void HideMrecForAppOpen();
  static void ShowMrecAfterAppOpen();
  void InitializeBannerAds();
  void InitializeMRecAds();

  // The retry delay after the n-th consecutive load failure: 2^min(6, n) seconds.
  static float RetryDelay(int failures);
  // Back to a fresh process: statics cleared (tests).
  static void ResetStatics();

 private:
  bool IsInterstitialReadyToLoad() const;
  bool IsRewardedReadyToLoad() const;
  bool IsAppOpenReadyToLoad() const;
  void LoadAppOpenAd();
  void NoRewardedAdAvailable();

  void OnSdkInitialized();
  void OnInterstitialLoaded();
  void OnInterstitialLoadFailed(const MediationError& e);
  void OnInterstitialDisplayed();
  void OnInterstitialDisplayFailed(const MediationError& e);
  void OnInterstitialHidden();
  void OnInterstitialRevenuePaid(const MediationAdInfo& info);
  void OnRewardedLoaded();
  void OnRewardedLoadFailed(const MediationError& e);
  void OnRewardedDisplayed();
  void OnRewardedDisplayFailed(const MediationError& e);
  void OnRewardedClicked();
  void OnRewardedHidden();
  void OnRewardReceived();
  void OnRewardedRevenuePaid(const MediationAdInfo& info);
  void GrantReward(std::function<void()> reward);
  void SkipReward();
  Sequence LateRewardWindow();
  // Gives up on a closed ad's late reward (its window ran out, or another ad starts).
  void EndLateRewardWindow();
  void OnAppOpenLoaded();
  void OnAppOpenLoadFailed();
  void OnAppOpenDisplayed();
  void OnAppOpenDisplayFailed();
  void OnAppOpenHidden();
  void OnAppOpenRevenuePaid(const MediationAdInfo& info);
  void OnBannerLoaded();
  void OnBannerLoadFailed(const MediationError& e);
  void OnMRecLoaded();
  void OnMRecLoadFailed(const MediationError& e);
  // Where the custom MREC goes, in density-independent units.
  void CustomMrecCoordinates(float& x, float& y) const;

  template <typename Ev, typename F>
  void Subscribe(Ev& event, F listener, bool dropOnDestroy);

  // The SDK this controller subscribed to, and how to drop the listeners that go with the
  // controller (banner, interstitial, rewarded); the MREC and app-open ones stay.
  IAdMediationSdk* subscribedSdk_ = nullptr;
  SequenceHandle late_reward_window_;
  // The banner view was made at SDK start-up. Once the SDK is up without it (no ad unit, or
  // banners off for this device), there is no banner to show.
  bool bannerCreated_ = false;
  bool HasNoBanner() const;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace cs
