/*
 * Loads and shows app-open ads through the mediation SDK, trying an AdMob ad first when remote
 * config asks for it. InitializeAppOpenAds subscribes to the SDK events and starts the first load;
 * from then on the handlers drive the cycle, retrying after a failed load and loading again after
 * a close. Showing is held back by IsAdWasShowing, which the interstitial and rewarded code set
 * too, and by a capping time that closing an interstitial also restarts. An MREC on screen is
 * hidden before the mediation ad and brought back once that ad closes.
 */
#include <string>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ad_controller_shared.h"
#include "ads/ads_ids.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cs {

using ad_controller_detail::Analytics;
using ad_controller_detail::AppOpenLine;
using ad_controller_detail::Framed;
using ad_controller_detail::Passed;
using ad_controller_detail::Sdk;

// ------------------------------------------------------------------ app-open

bool AdController::IsAppOpenReadyToLoad() const {
  // The loading flag is part of the test, so a true result also means that no load is marked as
  // running. Callers set the flag themselves right before they ask the SDK.
  return !AdsIds::AppOpenAdUnitId_MAX().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && !isAppOpenAdisbeingLoaded && isSdkInitialized;
}

void AdController::InitializeAppOpenAds() {
  if (!IsAppOpenReadyToLoad() || !QXRemoteConfig::Use_AppOpen_Ad) return;
  Framed("Initializing App Open Ad");
  ResetAppOpenTime();
  FullScreenAdEvents& ev = Sdk().AppOpenEvents();
  // The callbacks hold this handle instead of a plain pointer and ask it for the controller each
  // time, so an event that finds no controller does nothing.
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
  // This also drops the retry when another load has started during the delay, because the loading
  // flag is part of the check.
  if (!IsAppOpenReadyToLoad()) return;
  isAppOpenAdisbeingLoaded = true;
  Sdk().LoadAppOpenAd(AdsIds::AppOpenAdUnitId_MAX());
}

void AdController::ShowAppLovinAppOpen(const std::string& placement) {
  if (!QXRemoteConfig::Use_AppOpen_Ad) return;
  Log::Info(std::string("Is AD Was Showin: ") + (AdConstants::IsAdWasShowing ? "True" : "False"));
  // The flag is used up here: the first call after another ad ends at this point, and the next one
  // goes on to the checks below.
  if (AdConstants::IsAdWasShowing) {
    // Coming back from another full-screen ad: no app-open ad on top of it.
    AdConstants::IsAdWasShowing = false;
    return;
  }
  if (!AdConstants::shouldDisplayAds()) return;
  // This path comes before the capping check, so adDelayTime_sdk does not limit it. When AdMob has
  // nothing to show, control falls through to the mediation ad.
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
    // The hide must come before the show, and it keeps showMrecAfterAppOpen set so that
    // OnAppOpenHidden knows to restore the MREC.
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
    // The placement depends on both values: with appOpenSplashCall 0 and ApOpn_first_time true it
    // is AppOpenFirstTime, while appOpenSplashCall 1 gives AppOpenSecondTimeonward whatever the
    // config says.
    bool first = appOpenSplashCall == 0 && QXRemoteConfig::ApOpn_first_time;
    ShowAppLovinAppOpen(first ? "AppOpenFirstTime" : "AppOpenSecondTimeonward");
    showMaxOpenAdOnSplashSecondTime = false;
  }
  AppOpenLine("Loaded App Open Ads");
}

void AdController::OnAppOpenLoadFailed() {
  // If this stayed set, IsAppOpenReadyToLoad would turn down the retry scheduled below.
  isAppOpenAdisbeingLoaded = false;
  AppOpenLine("Load Failed App Open Ads");
  ++appOpenRetryAttempt;
  Invoke(kLoadAppOpenAd, RetryDelay(appOpenRetryAttempt));
}

void AdController::OnAppOpenDisplayed() {
  AppOpenLine("Display App Open Ads");
}

void AdController::OnAppOpenDisplayFailed() {
  AppOpenLine("Display Failed App Open Ads");
  // ShowAppLovinAppOpen set this before asking for the ad. Left set, it would make the next call
  // return without showing anything.
  AdConstants::IsAdWasShowing = false;
}

void AdController::OnAppOpenHidden() {
  if (IsAppOpenReadyToLoad()) {
    AppOpenLine("Closed App Open Ads");
    DateTime now = Time::Now();
    currentTime_AppOpenAd = now;
    appOpenCappingTime = now;
    // Closing an app-open ad restarts the interstitial cap as well, so an interstitial does not
    // follow straight after it.
    interstitialCappingTime = now;
    isAppOpenAdisbeingLoaded = true;
    Sdk().LoadAppOpenAd(AdsIds::AppOpenAdUnitId_MAX());
  }
  // This stands outside the check, so the MREC comes back even when no further app-open ad may be
  // loaded.
  ShowMrecAfterAppOpen();
}

void AdController::OnAppOpenRevenuePaid(const MediationAdInfo& info) {
  AppOpenLine("App Open Ads Renevue Paid");
  TrackAdRevenue("App_Open", info);
}

}  // namespace cs
