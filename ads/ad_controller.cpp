#include "ads/ad_controller.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "ads/ad_constants.h"
#include "ads/ads_ids.h"
#include "ads/device_settings_manager.h"
#include "ads/inapp_review_manager.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"

namespace cs {

namespace {

constexpr const char* kAppOpenSplashKey = "AppOpenSplash";

IAdMediationSdk& Sdk() {
  return AdSdks::Mediation();
}

void Framed(const std::string& text) {
  Log::Info("-------- " + text + " --------");
}

void AppOpenLine(const std::string& text) {
  Log::Info("=============> " + text + " <===============");
}

// now >= clock + seconds. A clock that was never set never blocks; a negative interval (a bad
// remote value) counts as none.
bool Passed(DateTime clock, int seconds) {
  if (clock == DateTime::min()) return true;
  return Time::Now() >= clock + std::chrono::seconds(std::max(0, seconds));
}

QXAnalysisManager* Analytics() {
  return QXAnalysisManager::Instance.get();
}

}  // namespace

template <typename Ev, typename F>
void AdController::Subscribe(Ev& event, F listener, bool dropOnDestroy) {
  int id = event.AddListener(std::move(listener));
  if (dropOnDestroy) unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

AdController::AdController() {
  RegisterHandler("LoadInterstitial", [this] { LoadInterstitial(); });
  RegisterHandler("LoadRewardedAd", [this] { LoadRewardedAd(); });
  RegisterHandler("resetRewardedAdisbeingLoaded", [this] { isRewardedAdisbeingLoaded = false; });
  RegisterHandler("LoadAppOpenAd", [this] { LoadAppOpenAd(); });
  RegisterHandler("LoadBanner", [this] { LoadBanner(); });
}

AdController* AdController::Instance() {
  if (!instance)
    Log::Error(
        "AdController instance is null. Make sure the instance is initialized before accessing "
        "it.");
  return instance.get();
}

float AdController::RetryDelay(int failures) {
  int n = std::clamp(failures, 0, 6);
  return static_cast<float>(1 << n);
}

void AdController::ResetStatics() {
  instance = nullptr;
  gaveRewardAction = nullptr;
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
  Sdk().SetExtraParameter("disable_all_logs", Log::Filter() == LogType::Log ? "false" : "true");
  appOpenSplashCall = PlayerPrefs::GetInt(kAppOpenSplashKey, 0);
  PlayerPrefs::SetInt(kAppOpenSplashKey, 1);
  showMaxOpenAdOnSplashSecondTime = appOpenSplashCall != 0 || QXRemoteConfig::ApOpn_first_time;
  screenNeverSleeps = true;
  iapInstance = GetComponent<InappReviewManager>();
  if (!iapInstance) iapInstance = gameObject()->AddComponent<InappReviewManager>();
  if (auto* device = GetComponent<DeviceSettingsManager>()) device->ApplyDeviceSettings();

  subscribedSdk_ = &Sdk();
  Ref<AdController> self(this);
  Subscribe(
      Sdk().OnSdkInitialized(),
      [self](const MediationSdkConfiguration&) {
        if (AdController* c = self.get()) c->OnSdkInitialized();
      },
      true);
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
  if (!showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  sdkInitializationAddition.Invoke();
  if (adStatus == AdStatus::Test) Sdk().ShowMediationDebugger();
  Sdk().SetExtraParameter("pisw", "true");
}

// ------------------------------------------------------------------ facade operations

void AdController::ShowAd(AdType type, const std::string& adPlacement,
                          std::function<void()> rewardAction) {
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
  return !id.empty() && Sdk().IsInterstitialReady(id) && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && isSdkInitialized &&
         Passed(currentTime_Interstitial, AdConstants::adDelay);
}

bool AdController::IsInterTimeComplete() {
  return Passed(interstitialCappingTime, QXRemoteConfig::adDelayTime_sdk);
}

bool AdController::IsRewardedAdAvailable() {
  const std::string& id = AdsIds::RewardedAdUnitId();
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

// ------------------------------------------------------------------ interstitial

bool AdController::IsInterstitialReadyToLoad() const {
  return !AdsIds::InterstitialAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && !isInterstitialAdisbeingLoaded && isSdkInitialized;
}

void AdController::InitializeInterstitialAds() {
  if (!IsInterstitialReadyToLoad()) return;
  Framed("Initializing interstitial Ad");
  ResetInterstitialTime();
  FullScreenAdEvents& ev = Sdk().InterstitialEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnInterstitialLoaded();
      },
      true);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError& e) {
        if (AdController* c = self.get()) c->OnInterstitialLoadFailed(e);
      },
      true);
  Subscribe(
      ev.displayFailed,
      [self](const std::string&, const MediationError& e, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnInterstitialDisplayFailed(e);
      },
      true);
  Subscribe(
      ev.hidden,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnInterstitialHidden();
      },
      true);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) c->OnInterstitialRevenuePaid(info);
      },
      true);
  Subscribe(
      ev.displayed,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnInterstitialDisplayed();
      },
      true);
  LoadInterstitial();
}

void AdController::LoadInterstitial() {
  if (isIntersitialOpened || !IsInterstitialReadyToLoad()) return;
  isInterstitialAdisbeingLoaded = true;
  Sdk().LoadInterstitial(AdsIds::InterstitialAdUnitId());
}

void AdController::ShowInterstitial(const std::string& adPlacement) {
  if (!Passed(interstitialCappingTime, QXRemoteConfig::adDelayTime_sdk)) {
    Log::Info("--------Not Showing Inter Due To Time Capping.--------");
    return;
  }
  if (IsInterstitialAdAvailable()) {
    if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(AdType::INTERSTITIAL));
    AdConstants::resumeFromAds = true;
    isIntersitialOpened = true;
    AdConstants::IsAdWasShowing = true;
    Sdk().ShowInterstitial(AdsIds::InterstitialAdUnitId(), adPlacement);
  } else {
    Framed("Interstitial Ad is not ready yet");
    LoadInterstitial();
  }
}

void AdController::OnInterstitialLoaded() {
  Framed("Interstitial loaded");
  isInterstitialAdisbeingLoaded = false;
  interstitialRetryAttempt = 0;
}

void AdController::OnInterstitialLoadFailed(const MediationError& e) {
  ++interstitialRetryAttempt;
  Framed("Interstitial failed to load with error code: " + std::string(e.CodeName()));
  isInterstitialAdisbeingLoaded = false;
  Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
}

void AdController::OnInterstitialDisplayed() {
  Framed("Interstitial Display Event");
}

void AdController::OnInterstitialDisplayFailed(const MediationError& e) {
  AdConstants::resumeFromAds = false;
  Framed("Interstitial failed to display with error code: " + std::string(e.CodeName()));
  isIntersitialOpened = false;
  LoadInterstitial();
}

void AdController::OnInterstitialHidden() {
  AdConstants::resumeFromAds = false;
  Framed("Interstitial dismissed");
  DateTime now = Time::Now();
  currentTime_Interstitial = now;
  interstitialCappingTime = now;
  appOpenCappingTime = now;
  isIntersitialOpened = false;
  LoadInterstitial();
}

void AdController::OnInterstitialRevenuePaid(const MediationAdInfo& info) {
  Framed("Interstitial revenue paid");
  TrackAdRevenue("Interstitial", info);
}

// ------------------------------------------------------------------ rewarded

bool AdController::IsRewardedReadyToLoad() const {
  // Removing ads does not remove rewarded ads: the player asks for them.
  return !AdsIds::RewardedAdUnitId().empty() && AdConstants::showRewardedAd &&
         !isRewardedAdisbeingLoaded && isSdkInitialized;
}

void AdController::InitializeRewardedAds() {
  if (!IsRewardedReadyToLoad()) return;
  Framed("Initializing Rewarded Ad");
  ResetRewardedTime();
  FullScreenAdEvents& ev = Sdk().RewardedEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnRewardedLoaded();
      },
      true);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError& e) {
        if (AdController* c = self.get()) c->OnRewardedLoadFailed(e);
      },
      true);
  Subscribe(
      ev.displayFailed,
      [self](const std::string&, const MediationError& e, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnRewardedDisplayFailed(e);
      },
      true);
  Subscribe(
      ev.displayed,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnRewardedDisplayed();
      },
      true);
  Subscribe(
      ev.clicked,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnRewardedClicked();
      },
      true);
  Subscribe(
      ev.hidden,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnRewardedHidden();
      },
      true);
  Subscribe(
      ev.rewardReceived,
      [self](const std::string&, const MediationReward&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnRewardReceived();
      },
      true);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) c->OnRewardedRevenuePaid(info);
      },
      true);
  LoadRewardedAd();
}

void AdController::LoadRewardedAd() {
  if (!IsRewardedReadyToLoad()) return;
  isRewardedAdisbeingLoaded = true;
  // A load that never answers must not block loading for the rest of the run.
  CancelInvoke("resetRewardedAdisbeingLoaded");
  Invoke("resetRewardedAdisbeingLoaded", 60.0f);
  Sdk().LoadRewardedAd(AdsIds::RewardedAdUnitId());
}

void AdController::ShowRewardedAd(std::function<void()> rewardAction,
                                  const std::string& adPlacement) {
  gaveRewardAction = std::move(rewardAction);
  AdConstants::sawRewarded = false;
  if (IsRewardedAdAvailable()) {
    if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(AdType::REWARDED));
    AdConstants::resumeFromAds = true;
    AdConstants::IsAdWasShowing = true;
    Sdk().ShowRewardedAd(AdsIds::RewardedAdUnitId(), adPlacement);
  } else {
    Framed("Rewarded Ad is not ready yet");
    NoRewardedAdAvailable();
    LoadRewardedAd();
  }
}

void AdController::NoRewardedAdAvailable() {
  Framed("No Rewarded Ad Available");
  NativePopups::ShowAlert("Try Later", "Ad is Not Available right now.", "OK", [] {});
  noRewardedVideoMethod.Invoke();
}

void AdController::OnRewardedLoaded() {
  Framed("Rewarded ad loaded");
  isRewardedAdisbeingLoaded = false;
  CancelInvoke("resetRewardedAdisbeingLoaded");
  rewardedRetryAttempt = 0;
}

void AdController::OnRewardedLoadFailed(const MediationError& e) {
  ++rewardedRetryAttempt;
  Framed("Rewarded ad failed to load with error code: " + std::string(e.CodeName()));
  isRewardedAdisbeingLoaded = false;
  CancelInvoke("resetRewardedAdisbeingLoaded");
  Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
}

void AdController::OnRewardedDisplayed() {
  Framed("Rewarded ad displayed");
}

void AdController::OnRewardedClicked() {
  Framed("Rewarded ad clicked");
}

void AdController::OnRewardReceived() {
  Framed("Rewarded ad received reward");
  AdConstants::sawRewarded = true;
}

void AdController::OnRewardedHidden() {
  AdConstants::resumeFromAds = false;
  Framed("Rewarded ad dismissed");
  ResetRewardedTime();
  interstitialCappingTime = Time::Now();
  // The reward is decided here: a notice that comes after the close is too late.
  if (AdConstants::sawRewarded) {
    if (shouldResetIntersititialTimeOnReward) {
      DateTime now = Time::Now();
      currentTime_Interstitial = now;
      interstitialCappingTime = now;
    }
    Framed("Gave Reward");
    // Taken out first, so one watched ad grants its reward once.
    std::function<void()> reward = std::move(gaveRewardAction);
    gaveRewardAction = nullptr;
    if (reward) {
      try {
        reward();
      } catch (const std::exception& e) {
        Log::Exception(std::string("the reward action threw: ") + e.what());
      } catch (...) {
        Log::Exception("the reward action threw");
      }
    }
  } else {
    Framed("Reward Skipped");
    cancelRewardedAdMethod.Invoke();
  }
  LoadRewardedAd();
}

void AdController::OnRewardedDisplayFailed(const MediationError& e) {
  AdConstants::resumeFromAds = false;
  Framed("Rewarded ad failed to display with error code: " + std::string(e.CodeName()));
  NoRewardedAdAvailable();
  LoadRewardedAd();
}

void AdController::OnRewardedRevenuePaid(const MediationAdInfo& info) {
  Framed("Rewarded ad revenue paid");
  TrackAdRevenue("Rewarded", info);
}

// ------------------------------------------------------------------ app-open

bool AdController::IsAppOpenReadyToLoad() const {
  return !AdsIds::AppOpenAdUnitId_MAX().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && !isAppOpenAdisbeingLoaded && isSdkInitialized;
}

void AdController::InitializeAppOpenAds() {
  if (!IsAppOpenReadyToLoad() || !QXRemoteConfig::Use_AppOpen_Ad) return;
  Framed("Initializing App Open Ad");
  ResetAppOpenTime();
  FullScreenAdEvents& ev = Sdk().AppOpenEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.hidden,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnAppOpenHidden();
      },
      false);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnAppOpenLoaded();
      },
      false);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError&) {
        if (AdController* c = self.get()) c->OnAppOpenLoadFailed();
      },
      false);
  Subscribe(
      ev.displayFailed,
      [self](const std::string&, const MediationError&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnAppOpenDisplayFailed();
      },
      false);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) c->OnAppOpenRevenuePaid(info);
      },
      false);
  Subscribe(
      ev.displayed,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnAppOpenDisplayed();
      },
      false);
  isAppOpenAdisbeingLoaded = true;
  Sdk().LoadAppOpenAd(AdsIds::AppOpenAdUnitId_MAX());
}

// The retry of a failed app-open load; the policy may have changed meanwhile.
void AdController::LoadAppOpenAd() {
  if (!IsAppOpenReadyToLoad()) return;
  isAppOpenAdisbeingLoaded = true;
  Sdk().LoadAppOpenAd(AdsIds::AppOpenAdUnitId_MAX());
}

void AdController::ShowAppLovinAppOpen(const std::string& placement) {
  if (!QXRemoteConfig::Use_AppOpen_Ad) return;
  Log::Info(std::string("Is AD Was Showin: ") + (AdConstants::IsAdWasShowing ? "True" : "False"));
  if (AdConstants::IsAdWasShowing) {
    // Coming back from another full-screen ad: no app-open ad on top of it.
    AdConstants::IsAdWasShowing = false;
    return;
  }
  if (!AdConstants::shouldDisplayAds()) return;
  if (QXRemoteConfig::use_admob_appOpen) {
    QxAdmob* admob = QxAdmob::Instance.get();
    if (admob && admob->appOpenAd && admob->appOpenAd->CanShowAd()) {
      admob->ShowAppOpenAd();
      AdConstants::IsAdWasShowing = true;
      return;
    }
  }
  if (!Passed(appOpenCappingTime, QXRemoteConfig::adDelayTime_sdk)) {
    Log::Info("----- Not Showing App Open Ad due to Time Capping. ------");
    return;
  }
  const std::string& id = AdsIds::AppOpenAdUnitId_MAX();
  if (!id.empty() && Sdk().IsAppOpenAdReady(id)) {
    if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(AdType::OPEN_AD_MAX));
    AdConstants::IsAdWasShowing = true;
    HideMrecForAppOpen();
    Sdk().ShowAppOpenAd(id, placement);
  } else {
    Log::Info("Load App Open Ad");
    if (!id.empty()) Sdk().LoadAppOpenAd(id);
  }
}

void AdController::OnAppOpenLoaded() {
  isAppOpenAdisbeingLoaded = false;
  if (Engine::Current().activeScene().buildIndex() == 0 && showMaxOpenAdOnSplashSecondTime) {
    bool first = appOpenSplashCall == 0 && QXRemoteConfig::ApOpn_first_time;
    ShowAppLovinAppOpen(first ? "AppOpenFirstTime" : "AppOpenSecondTimeonward");
    showMaxOpenAdOnSplashSecondTime = false;
  }
  AppOpenLine("Loaded App Open Ads");
}

void AdController::OnAppOpenLoadFailed() {
  isAppOpenAdisbeingLoaded = false;
  AppOpenLine("Load Failed App Open Ads");
  ++appOpenRetryAttempt;
  Invoke("LoadAppOpenAd", RetryDelay(appOpenRetryAttempt));
}

void AdController::OnAppOpenDisplayed() {
  AppOpenLine("Display App Open Ads");
}

void AdController::OnAppOpenDisplayFailed() {
  AppOpenLine("Display Failed App Open Ads");
  AdConstants::IsAdWasShowing = false;
}

void AdController::OnAppOpenHidden() {
  if (IsAppOpenReadyToLoad()) {
    AppOpenLine("Closed App Open Ads");
    DateTime now = Time::Now();
    currentTime_AppOpenAd = now;
    appOpenCappingTime = now;
    interstitialCappingTime = now;
    isAppOpenAdisbeingLoaded = true;
    Sdk().LoadAppOpenAd(AdsIds::AppOpenAdUnitId_MAX());
  }
  ShowMrecAfterAppOpen();
}

void AdController::OnAppOpenRevenuePaid(const MediationAdInfo& info) {
  AppOpenLine("App Open Ads Renevue Paid");
  TrackAdRevenue("App_Open", info);
}

// ------------------------------------------------------------------ banner

void AdController::ShowBannerAd(BannerAdTypes type, const std::string& placement) {
  if (!AdConstants::shouldDisplayAds() || !useBannerAd) return;
  switch (type) {
    case BannerAdTypes::BANNER:
    case BannerAdTypes::ADAPTIVE:
      ShowBanner(placement);
      break;
    case BannerAdTypes::NATIVE:
      ShowMRec(placement);
      break;
    case BannerAdTypes::IDLE_NATIVE:
      break;
  }
}

void AdController::HideBannerAd(BannerAdTypes type) {
  switch (type) {
    case BannerAdTypes::BANNER:
    case BannerAdTypes::ADAPTIVE:
      HideBanner();
      break;
    case BannerAdTypes::NATIVE:
      HideMRec();
      break;
    case BannerAdTypes::IDLE_NATIVE:
      break;
  }
}

void AdController::DestroyBannerAd(BannerAdTypes type) {
  HideBannerAd(type);
}

void AdController::ShowBanner(const std::string& placement) {
  Framed("Showing Banner ad");
  isBannerAdisbeingLoaded = true;
  const std::string& id = AdsIds::BannerAdUnitId();
  Sdk().SetBannerPlacement(id, placement);
  Sdk().ShowBanner(id);
}

void AdController::HideBanner() {
  isBannerAdShowing = false;
  Framed("Hiding Banner ad");
  Sdk().HideBanner(AdsIds::BannerAdUnitId());
}

void AdController::LoadBanner() {
  Framed("Loading Banner ad");
  isBannerAdisbeingLoaded = true;
  Sdk().LoadBanner(AdsIds::BannerAdUnitId());
}

void AdController::ToggleBannerVisibility(bool show) {
  if (!useBannerAd || !AdConstants::shouldDisplayAds() || !isBannerAdShowing) return;
  if (show) {
    Sdk().ShowBanner(AdsIds::BannerAdUnitId());
  } else {
    Sdk().HideBanner(AdsIds::BannerAdUnitId());
  }
}

bool AdController::IsBannerAdReadyToLoad() {
  return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showBannerAd && isSdkInitialized;
}

bool AdController::IsBannerAdAvailable() {
  return IsBannerAdReadyToLoad() && !isBannerAdisbeingLoaded;
}

void AdController::InitializeBannerAds() {
  if (!useBannerAd || !IsBannerAdReadyToLoad()) return;
  Framed("Initializing Banner ad");
  AdViewEvents& ev = Sdk().BannerEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnBannerLoaded();
      },
      true);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError& e) {
        if (AdController* c = self.get()) c->OnBannerLoadFailed(e);
      },
      true);
  Subscribe(
      ev.clicked, [](const std::string&, const MediationAdInfo&) { Framed("Banner ad clicked"); },
      true);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) {
          Framed("Banner ad revenue paid");
          c->TrackAdRevenue("Banner", info);
        }
      },
      true);
  const std::string& id = AdsIds::BannerAdUnitId();
  float width = isSmartBanner ? static_cast<float>(ServiceSdks::Device().screenWidth()) : 320.0f;
  isBannerAdShowing = false;
  // The SDK only takes a width for a banner that exists, so it is set right after creation.
  Sdk().CreateBanner(id, bannerPosition);
  Sdk().SetBannerWidth(id, width);
  Sdk().SetBannerPlacement(id, "Banner");
  if (isAdaptiveBanner) Sdk().SetBannerExtraParameter(id, "adaptive_banner", "true");
  Sdk().SetBannerBackgroundColor(id, Color(0, 0, 0, shouldHaveBannerBg ? 1.0f : 0.0f));
  if (showBannerOnIntialization && !QXRemoteConfig::use_admob_banner) LoadBanner();
}

void AdController::OnBannerLoaded() {
  if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(BannerAdTypes::BANNER));
  Framed("Banner ad loaded");
  isBannerAdisbeingLoaded = false;
  isBannerAdShowing = true;
  bannerRetryAttempt = 0;
  if (showBannerOnIntialization && !QXRemoteConfig::use_admob_banner)
    ShowBannerAd(BannerAdTypes::BANNER, "BannerOnStart");
  showBannerOnIntialization = false;
}

void AdController::OnBannerLoadFailed(const MediationError& e) {
  Framed("Banner ad failed to load with error code: " + std::string(e.CodeName()));
  isBannerAdisbeingLoaded = false;
  isBannerAdShowing = false;
  ++bannerRetryAttempt;
  Invoke("LoadBanner", RetryDelay(bannerRetryAttempt));
  showBannerOnIntialization = false;
}

// ------------------------------------------------------------------ MREC

void AdController::ShowMRec(const std::string& placement) {
  mrecPlacement = placement;
  const std::string& id = AdsIds::MRECBannerAdUnitId();
  if (id.empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  showMrecAfterAppOpen = true;
  Log::Warning("$$Tag: Showing MRec ");
  Sdk().SetMRecPlacement(id, placement);
  Sdk().ShowMRec(id);
}

void AdController::HideMRec() {
  isMRECBannerAdShowing = false;
  showMrecAfterAppOpen = false;
  Sdk().HideMRec(AdsIds::MRECBannerAdUnitId());
}

void AdController::LoadMRec() {
  const std::string& id = AdsIds::MRECBannerAdUnitId();
  if (id.empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  Sdk().ShowMRec(id);
}

void AdController::ToggleMRecVisibility(bool show) {
  if (!isMRECBannerAdShowing) return;
  if (show) {
    Sdk().ShowMRec(AdsIds::MRECBannerAdUnitId());
  } else {
    Sdk().HideMRec(AdsIds::MRECBannerAdUnitId());
  }
}

bool AdController::IsMRecBannerAdReadToLoad() {
  return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showNativeBannerAd && isSdkInitialized;
}

bool AdController::IsMRecBannerAdAvailable() {
  return IsMRecBannerAdReadToLoad() && !isMRECBannerAdisbeingLoaded;
}

void AdController::HideMrecForAppOpen() {
  if (!showMrecAfterAppOpen) return;
  if (AdController* c = instance.get()) c->HideMRec();
  showMrecAfterAppOpen = true;
}

void AdController::ShowMrecAfterAppOpen() {
  if (!showMrecAfterAppOpen) return;
  if (AdController* c = instance.get()) c->ShowMRec(c->mrecPlacement);
}

void AdController::CustomMrecCoordinates(float& x, float& y) const {
  float d = Sdk().ScreenDensity();
  if (!(d > 0.0f)) d = 1.0f;
  Rect safe = ServiceSdks::Device().safeArea();
  float h = Sdk().GetBannerLayout(AdsIds::BannerAdUnitId()).height;
  if (h == 0.0f) h = 60.0f;
  x = (safe.width - 300.0f * d) * 0.5f / d;
  float offset = useBannerHeightForMrecOffset ? 1.3f * h : mrecOffset;
  if (MrecPosition == CustomMrecPos::Bottom) {
    y = (safe.height - 250.0f * d) / d - offset;
  } else {
    y = offset;
  }
}

void AdController::InitializeMRecAds() {
  const std::string& id = AdsIds::MRECBannerAdUnitId();
  if (id.empty()) return;
  Framed("Initializing MRec Banner Ad ");
  AdViewEvents& ev = Sdk().MRecEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnMRecLoaded();
      },
      false);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError& e) {
        if (AdController* c = self.get()) c->OnMRecLoadFailed(e);
      },
      false);
  Subscribe(
      ev.clicked, [](const std::string&, const MediationAdInfo&) { Framed("MRec ad clicked"); },
      false);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) {
          Framed("MRec ad revenue paid");
          c->TrackAdRevenue("Native", info);
        }
      },
      false);
  isMRECBannerAdShowing = false;
  if (customMrecPosition) {
    float x = 0.0f, y = 0.0f;
    CustomMrecCoordinates(x, y);
    Sdk().CreateMRec(id, x, y);
  } else {
    Sdk().CreateMRec(id, NativeBannerPos);
  }
  Sdk().SetMRecPlacement(id, "MRec");
}

void AdController::OnMRecLoaded() {
  if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(BannerAdTypes::NATIVE));
  Framed("MRec ad loaded");
  isMRECBannerAdisbeingLoaded = false;
  isMRECBannerAdShowing = true;
  mRecRetryAttempt = 0;
}

void AdController::OnMRecLoadFailed(const MediationError& e) {
  Framed("MRec ad failed to load with error code: " + std::string(e.CodeName()));
  isMRECBannerAdisbeingLoaded = false;
  isMRECBannerAdShowing = false;
  ++mRecRetryAttempt;
}

std::string AdController::AnalyticsName(AdType adType) {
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
