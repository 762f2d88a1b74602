/*
 * Keeps an interstitial loaded ahead of time and shows it on request, subject to a time cap.
 * InitializeInterstitialAds subscribes to the SDK events and starts the first load; after a close
 * or a failed display the handlers load the next ad, and after a failed load they schedule a
 * retry. Two flags guard the cycle, one for a load in progress and one for an ad on screen, and
 * each handler must clear its flag before a new load can start. Closing an ad also restarts the
 * app-open cap.
 */
#include <string>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ad_controller_shared.h"
#include "ads/ads_ids.h"
#include "ads/remote_config.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cs {

using ad_controller_detail::Analytics;
using ad_controller_detail::Framed;
using ad_controller_detail::Passed;
using ad_controller_detail::Sdk;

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
  // The load comes after the subscriptions, so its answer finds the handlers in place.
  LoadInterstitial();
}

void AdController::LoadInterstitial() {
  // No load starts while an ad is open. The hidden and display-failed handlers therefore clear
  // isIntersitialOpened before they call this method.
  if (isIntersitialOpened || !IsInterstitialReadyToLoad()) return;
  isInterstitialAdisbeingLoaded = true;
  Sdk().LoadInterstitial(AdsIds::InterstitialAdUnitId());
}

void AdController::ShowInterstitial(const std::string& adPlacement) {
  // The cap is checked before availability, so a capped call does not start a load either. The
  // closing of an interstitial, a rewarded ad or an app-open ad can each restart it.
  if (!Passed(interstitialCappingTime, QXRemoteConfig::adDelayTime_sdk)) {
    Log::Info("--------Not Showing Inter Due To Time Capping.--------");
    return;
  }
  if (IsInterstitialAdAvailable()) {
    if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(AdType::INTERSTITIAL));
    AdConstants::resumeFromAds = true;
    isIntersitialOpened = true;
    // The hidden handler leaves this set on purpose of the check in ShowAppLovinAppOpen, which
    // clears it and skips one app-open ad when the player comes back.
    AdConstants::IsAdWasShowing = true;
    Sdk().ShowInterstitial(AdsIds::InterstitialAdUnitId(), adPlacement);
  } else {
    Framed("Interstitial Ad is not ready yet");
    // The request is not remembered: an ad that finishes loading later waits for the next
    // ShowInterstitial call.
    LoadInterstitial();
  }
}

void AdController::OnInterstitialLoaded() {
  Framed("Interstitial loaded");
  isInterstitialAdisbeingLoaded = false;
  // The count covers failures in a row. After three failures and then a success, the next failure
  // passes 1 to RetryDelay, not 4.
  interstitialRetryAttempt = 0;
}

void AdController::OnInterstitialLoadFailed(const MediationError& e) {
  ++interstitialRetryAttempt;
  Framed("Interstitial failed to load with error code: " + std::string(e.CodeName()));
  // This has to be cleared before the retry runs, since LoadInterstitial refuses to start while a
  // load is marked as running.
  isInterstitialAdisbeingLoaded = false;
  Invoke(kLoadInterstitial, RetryDelay(interstitialRetryAttempt));
}

void AdController::OnInterstitialDisplayed() {
  Framed("Interstitial Display Event");
}

void AdController::OnInterstitialDisplayFailed(const MediationError& e) {
  AdConstants::resumeFromAds = false;
  Framed("Interstitial failed to display with error code: " + std::string(e.CodeName()));
  // Without this, LoadInterstitial below would return at once and no replacement would be
  // requested.
  isIntersitialOpened = false;
  LoadInterstitial();
}

void AdController::OnInterstitialHidden() {
  AdConstants::resumeFromAds = false;
  Framed("Interstitial dismissed");
  DateTime now = Time::Now();
  currentTime_Interstitial = now;
  interstitialCappingTime = now;
  // The app-open cap restarts together with the interstitial one, so closing this ad also holds
  // back the next mediation app-open ad.
  appOpenCappingTime = now;
  isIntersitialOpened = false;
  LoadInterstitial();
}

void AdController::OnInterstitialRevenuePaid(const MediationAdInfo& info) {
  Framed("Interstitial revenue paid");
  TrackAdRevenue("Interstitial", info);
}

}  // namespace cs
