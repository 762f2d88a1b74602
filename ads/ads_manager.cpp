/*
 * Routes ad requests to the object that serves them: the ad controller for interstitial, rewarded,
 * mediation banner and medium-rectangle ads, the second network's wrapper for its own banner, and
 * the analytics manager for named events. Each call looks its target up again, so no pointer is
 * kept between calls. Only the ad-break path needs a live AdsManager, because its sequence runs on
 * that object before it returns to the controller.
 */
#include "ads/ads_manager.h"

#include <utility>

#include "ads/ad_controller.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/qx_analysis_manager.h"

namespace cs {

namespace {
using AdType = AdController::AdType;
using BannerAdTypes = AdController::BannerAdTypes;

AdController* Controller() {
  return AdController::instance.get();
}
}  // namespace

void AdsManager::Awake() {
  if (!instance) instance = this;
  DontDestroyOnLoad(gameObject());
}

void AdsManager::ShowBanner() {
  if (QXRemoteConfig::use_admob_banner) {
    if (QxAdmob* admob = QxAdmob::Instance.get()) admob->ShowBanner();
    // Returns even when the wrapper is missing: while the flag is set, this call never puts the
    // mediation banner in its place.
    return;
  }
  if (AdController* c = Controller()) c->ShowBannerAd(BannerAdTypes::BANNER, "Banner");
}

// Hides both banners whatever `use_admob_banner` says now, since the flag may have changed after a
// banner was shown and ShowMaxBanner can be called regardless of it.
void AdsManager::HideBanner() {
  if (QxAdmob* admob = QxAdmob::Instance.get()) admob->HideBanner();
  HideMaxBanner();
}

void AdsManager::ShowMaxBanner() {
  if (AdController* c = Controller()) c->ShowBannerAd(BannerAdTypes::BANNER, "Banner");
}

void AdsManager::HideMaxBanner() {
  if (AdController* c = Controller()) c->HideBannerAd(BannerAdTypes::BANNER);
}

bool AdsManager::IsInterstitialAvailable() {
  AdController* c = Controller();
  return c && c->IsInterstitialAdAvailable() && c->IsInterTimeComplete();
}

void AdsManager::ShowInterstitilAd(const std::string& placement, bool showAdBreak) {
  if (!showAdBreak) {
    if (AdController* c = Controller()) c->ShowAd(AdType::INTERSTITIAL, placement, nullptr);
    return;
  }
  // Checked before the notice starts, so the player does not sit through a break when no ad is
  // ready to follow it.
  if (!IsInterstitialAvailable()) return;
  // The notice needs the facade's object to run on; without it nothing is shown.
  if (AdsManager* self = instance.get()) self->StartSequence(self->AdBreak(placement));
}

// `placement` is taken by value because the sequence outlives the call that started it; a
// reference could dangle after the wait.
Sequence AdsManager::AdBreak(std::string placement) {
  if (GameObject* panel = adBreakPanel.get()) panel->SetActive(true);
  // Real time, so the notice also ends while the game is paused.
  co_await WaitForSecondsRealtime{1.5f};
  if (GameObject* panel = adBreakPanel.get()) panel->SetActive(false);
  // Looked up again after the wait, because the controller found before the notice may be gone by
  // now.
  if (AdController* c = Controller()) c->ShowAd(AdType::INTERSTITIAL, placement, nullptr);
}

bool AdsManager::IsRewardedAvailable() {
  AdController* c = Controller();
  return c && c->IsRewardedAdAvailable();
}

void AdsManager::ShowRewardedAd(const std::string& placement, Action rewardAction) {
  if (AdController* c = Controller()) {
    c->ShowAd(AdType::REWARDED, placement, std::move(rewardAction));
    return;
  }
  // Reached only without a controller. An empty action is allowed, and calling it unchecked would
  // throw std::bad_function_call.
  if (rewardAction) rewardAction();
}

void AdsManager::ShowRewardedAd(Action rewardAction, const std::string& placement) {
  ShowRewardedAd(placement, std::move(rewardAction));
}

void AdsManager::ShowMrec(const std::string& placement) {
  Log::Info("<color=yellow>ShowMrec</color>");
  if (AdController* c = Controller()) c->ShowBannerAd(BannerAdTypes::NATIVE, placement);
}

void AdsManager::HideMrec() {
  Log::Info("<color=yellow>hideMrec</color>");
  if (AdController* c = Controller()) c->HideBannerAd(BannerAdTypes::NATIVE);
}

void AdsManager::SendFirebaseEevents(std::string_view eventName) {
  std::string name;
  name.reserve(eventName.size());
  // Drops the space character only: "Level 3 Start" becomes "Level3Start", while tabs and
  // underscores stay.
  for (char ch : eventName)
    if (ch != ' ') name.push_back(ch);
  if (QXAnalysisManager* analytics = QXAnalysisManager::instance()) {
    analytics->CustomEvent(name);
    return;
  }
  Log::Info("QX_" + name);
}

}  // namespace cs
