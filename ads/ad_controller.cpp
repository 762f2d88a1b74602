/*
 * Starts the mediation SDK and decides which ads may load or show. Awake fills `instance`;
 * StartAdController then applies the device settings, subscribes and initializes the SDK, whose
 * answer arrives in OnSdkInitialized and sets up the formats. Until that answer, isSdkInitialized
 * keeps the full-screen availability checks false; after it, they combine the ad unit id, the
 * SDK's readiness, the policy switches and a minimum delay measured from clocks that the Reset
 * methods restart. ShowAd and LoadAd route requests by ad type, and static events carry news to
 * the rest of the game.
 */
#include "ads/ad_controller.h"

#include <algorithm>
#include <utility>

#include "ads/ad_constants.h"
#include "ads/ad_controller_shared.h"
#include "ads/ads_ids.h"
#include "ads/device_settings_manager.h"
#include "ads/inapp_review_manager.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/qx_analysis_manager.h"

namespace cs {

using ad_controller_detail::Analytics;
using ad_controller_detail::AppOpenLine;
using ad_controller_detail::Framed;
using ad_controller_detail::Passed;
using ad_controller_detail::Sdk;

namespace {

constexpr const char* kAppOpenSplashKey = "AppOpenSplash";

}  // namespace

// A delayed retry carries just a name, so each name needs its handler here before the first
// Invoke. The reset handler only clears the in-flight flag; it starts no load itself.
AdController::AdController() {
  RegisterHandler(kLoadInterstitial, [this] { LoadInterstitial(); });
  RegisterHandler(kLoadRewardedAd, [this] { LoadRewardedAd(); });
  RegisterHandler(kResetRewardedAdisbeingLoaded, [this] { isRewardedAdisbeingLoaded = false; });
  RegisterHandler(kLoadAppOpenAd, [this] { LoadAppOpenAd(); });
  RegisterHandler(kLoadBanner, [this] { LoadBanner(); });
}

AdController* AdController::Instance() {
  // The error is only logged: the null pointer is still returned, so callers have to test it.
  if (!instance)
    Log::Error(
        "AdController instance is null. Make sure the instance is initialized before accessing "
        "it.");
  return instance.get();
}

float AdController::RetryDelay(int failures) {
  // The clamp bounds the shift: 1 failure gives 2 s, 3 give 8 s, and 6 or more give 64 s; 0 or a
  // negative count gives 1 s.
  int n = std::clamp(failures, 0, 6);
  return static_cast<float>(1 << n);
}

void AdController::ResetStatics() {
  instance = nullptr;
  showMrecAfterAppOpen = false;
  sdkInitializationAddition.RemoveAllListeners();
  noRewardedVideoMethod.RemoveAllListeners();
  cancelRewardedAdMethod.RemoveAllListeners();
  reviewDialogMethod.RemoveAllListeners();
  updateGameSoundMethod.RemoveAllListeners();
  onFirebaseRemoteConfigSuccess.RemoveAllListeners();
  screenNeverSleeps = false;
}

// ------------------------------------------------------------------ lifecycle

void AdController::Awake() {
  Log::Info("ID: " + ServiceSdks::Device().deviceUniqueIdentifier());
  // Plain diagnostic lines stay off until the remote device list allows them.
  Log::SetFilter(LogType::Warning);
  if (instance && instance.get() != this) {
    Destroy(gameObject());
  } else {
    instance = this;
    if (keepAcrossScenes) DontDestroyOnLoad(gameObject());
  }
  Sdk().SetHasUserConsent(true);
  Sdk().SetDoNotSell(false);
  AdConstants::CountGameSession();
}

void AdController::OnDestroy() {
  // The SDK may have been replaced meanwhile; its events then went with it.
  if (subscribedSdk_ && subscribedSdk_ == &Sdk())
    for (auto& drop : unsubscribe_) drop();
  unsubscribe_.clear();
  subscribedSdk_ = nullptr;
}

void AdController::OnApplicationPause(bool paused) {
  if (paused) return;
  AppOpenLine("Calling App Open Ads");
  ShowAppLovinAppOpen("AppOpenOnResume");
}

void AdController::StartAdController() {
  // Awake has set the filter to Warning, so the SDK's logs are off here unless the filter was
  // changed to Log in between.
  Sdk().SetExtraParameter("disable_all_logs", Log::Filter() == LogType::Log ? "false" : "true");
  // Read before the next line overwrites it. The first launch reads 0, so its splash ad depends on
  // ApOpn_first_time; later launches read 1 and take the splash path regardless.
  appOpenSplashCall = PlayerPrefs::GetInt(kAppOpenSplashKey, 0);
  PlayerPrefs::SetInt(kAppOpenSplashKey, 1);
  showMaxOpenAdOnSplashSecondTime = appOpenSplashCall != 0 || QXRemoteConfig::ApOpn_first_time;
  screenNeverSleeps = true;
  iapInstance = GetComponent<InappReviewManager>();
  if (!iapInstance) iapInstance = gameObject()->AddComponent<InappReviewManager>();
  if (auto* device = GetComponent<DeviceSettingsManager>()) device->ApplyDeviceSettings();

  // Kept so that OnDestroy can tell whether Sdk() is still the object that holds these listeners.
  subscribedSdk_ = &Sdk();
  Ref<AdController> self(this);
  Subscribe(
      Sdk().OnSdkInitialized(),
      [self](const MediationSdkConfiguration&) {
        if (AdController* c = self.get()) c->OnSdkInitialized();
      },
      true);
  // Comes last, so the listener is in place and the device settings are applied before the SDK can
  // answer.
  Sdk().InitializeSdk();
}

void AdController::OnSdkInitialized() {
  if (isSdkInitialized) return;  // one start-up per run
  isSdkInitialized = true;
  Log::Info("MAX SDK Initialized");
  InitializeBannerAds();
  InitializeMRecAds();
  // The app-open load goes first when the ad is to be shown on the start-up scene.
  if (showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  // Without a splash ad, app-open setup waits until the interstitial and rewarded formats have
  // been set up.
  if (!showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  sdkInitializationAddition.Invoke();
  if (adStatus == AdStatus::Test) Sdk().ShowMediationDebugger();
  Sdk().SetExtraParameter("pisw", "true");
}

// ------------------------------------------------------------------ facade operations

void AdController::ShowAd(AdType type, const std::string& adPlacement,
                          std::function<void()> rewardAction) {
  // Removed ads stop the interstitial branch only; rewarded requests still pass. Other types,
  // app-open included, fall to the default and do nothing here.
  switch (type) {
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      if (AdConstants::shouldDisplayAds()) ShowInterstitial(adPlacement);
      break;
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      if (!rewardAction) Log::Info("Your Reward Action is null User will not Get any Reward");
      ShowRewardedAd(std::move(rewardAction), adPlacement);
      break;
    default:
      break;
  }
}

void AdController::LoadAd(AdType type) {
  switch (type) {
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      LoadRewardedAd();
      break;
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      if (AdConstants::shouldDisplayAds()) LoadInterstitial();
      break;
    default:
      break;
  }
}

bool AdController::IsInterstitialAdAvailable() {
  const std::string& id = AdsIds::InterstitialAdUnitId();
  // The empty id is tested first, so the SDK is not asked about a missing ad unit.
  return !id.empty() && Sdk().IsInterstitialReady(id) && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && isSdkInitialized &&
         Passed(currentTime_Interstitial, AdConstants::adDelay);
}

bool AdController::IsInterTimeComplete() {
  // Uses its own clock and the remote interval, apart from adDelay: an interstitial can be
  // available and still be inside the capping interval.
  return Passed(interstitialCappingTime, QXRemoteConfig::adDelayTime_sdk);
}

bool AdController::IsRewardedAdAvailable() {
  const std::string& id = AdsIds::RewardedAdUnitId();
  // Leaves out shouldDisplayAds, so rewarded ads stay available after ads have been removed.
  return !id.empty() && Sdk().IsRewardedAdReady(id) && AdConstants::showRewardedAd &&
         Passed(currentTime_Rewarded, AdConstants::AdDelayReward) && isSdkInitialized;
}

bool AdController::IsAppOpenAdAvailable() {
  const std::string& id = AdsIds::AppOpenAdUnitId_MAX();
  return !id.empty() && Sdk().IsAppOpenAdReady(id) && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && Passed(currentTime_AppOpenAd, AdConstants::adDelay) &&
         isSdkInitialized;
}

void AdController::ResetInterstitialTime() {
  currentTime_Interstitial = Time::Now();
}
void AdController::ResetRewardedTime() {
  currentTime_Rewarded = Time::Now();
}
void AdController::ResetAppOpenTime() {
  currentTime_AppOpenAd = Time::Now();
}

void AdController::PromptRateMenu(bool) {
  if (!AdConstants::shouldDisplayRateMenu()) return;
  // Runs only when the prompt will be raised; once the user has rated, the MREC stays as it is.
  HideMRec();
  reviewDialogMethod.Invoke();
}

void AdController::UpdateGameSound(bool status) {
  Framed(std::string("Game Sound => ") + (status ? "ON" : "OFF"));
  updateGameSoundMethod.Invoke(status);
}

void AdController::OnFirebaseCompleteFetching(
    const std::map<std::string, ConfigValue>& fetchValue) {
  onFirebaseRemoteConfigSuccess.Invoke(fetchValue);
}

void AdController::TrackAdRevenue(const std::string& adString, const MediationAdInfo& adInfo) {
  if (QXAnalysisManager* a = Analytics()) a->PaidAdAnalytics(adString, adInfo);
}

std::string AdController::AnalyticsName(AdType adType) {
  // Has no default, so a compiler can warn when a new ad type lacks a name; the return below the
  // switch covers values outside the enum.
  switch (adType) {
    case AdType::STATIC:
      return "ad_static";
    case AdType::INTERSTITIAL:
      return "ad_interstitial";
    case AdType::REWARDED:
      return "ad_rewarded";
    case AdType::REWARDED_INTERSTITIAL:
      return "ad_rewarded_interstitial";
    case AdType::NO_AD:
      return "ad_no_reward";
    case AdType::OPEN_AD:
      return "ad_app_open";
    case AdType::OPEN_AD_MAX:
      return "ad_app_open_max";
    case AdType::INTERSTITIAL_LIMITED:
      return "ad_limited_interstitial";
  }
  return "";
}

std::string AdController::AnalyticsName(BannerAdTypes adType) {
  switch (adType) {
    case BannerAdTypes::BANNER:
      return "ad_banner";
    case BannerAdTypes::ADAPTIVE:
      return "ad_adaptive_banner";
    case BannerAdTypes::NATIVE:
      return "ad_native";
    case BannerAdTypes::IDLE_NATIVE:
      return "";
  }
  return "";
}

}  // namespace cs
