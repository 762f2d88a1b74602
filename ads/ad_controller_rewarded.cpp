/*
 * Loads and shows rewarded ads and makes sure that a watched ad runs the caller's reward action
 * once. ShowRewardedAd stores the action, OnRewardReceived notes that the reward was earned, and
 * OnRewardedHidden then grants it after the close. If the close comes first, the action moves to a
 * short waiting window, which ends in a grant when the notice arrives or in a skip when time runs
 * out or another ad is shown. A new load follows each close and each failed display, and a failed
 * load is retried after a delay.
 */
#include <exception>
#include <string>
#include <utility>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ad_controller_shared.h"
#include "ads/ads_ids.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "services/native_popups.h"

namespace cs {

using ad_controller_detail::Analytics;
using ad_controller_detail::Framed;
using ad_controller_detail::Sdk;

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
  // Set before the SDK call, so an answer that arrives during the call is not overwritten by it.
  isRewardedAdisbeingLoaded = true;
  // A load that never answers must not block loading for the rest of the run.
  CancelInvoke(kResetRewardedAdisbeingLoaded);
  // Both load handlers cancel this timer. Together with the cancel above, that keeps a timer from
  // an earlier load from running out in the middle of a later one.
  Invoke(kResetRewardedAdisbeingLoaded, 60.0f);
  Sdk().LoadRewardedAd(AdsIds::RewardedAdUnitId());
}

void AdController::ShowRewardedAd(std::function<void()> rewardAction,
                                  const std::string& adPlacement) {
  gaveRewardAction = std::move(rewardAction);
  // A reward noted for an earlier ad must not count for this one, so the mark is cleared before
  // the new ad opens.
  sawRewarded = false;
  if (IsRewardedAdAvailable()) {
    // A reward notice from now on belongs to this ad.
    if (isAwaitingLateReward) EndLateRewardWindow();
    if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(AdType::REWARDED));
    AdConstants::resumeFromAds = true;
    AdConstants::IsAdWasShowing = true;
    // While this is true, OnRewardReceived treats a notice as belonging to the ad on screen and
    // leaves the grant to OnRewardedHidden.
    isRewardedOpened = true;
    Sdk().ShowRewardedAd(AdsIds::RewardedAdUnitId(), adPlacement);
  } else {
    Framed("Rewarded Ad is not ready yet");
    NoRewardedAdAvailable();
    // The player has already been told that there is no ad; this load prepares one for the next
    // try and does not show it.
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
  CancelInvoke(kResetRewardedAdisbeingLoaded);
  rewardedRetryAttempt = 0;
}

void AdController::OnRewardedLoadFailed(const MediationError& e) {
  ++rewardedRetryAttempt;
  Framed("Rewarded ad failed to load with error code: " + std::string(e.CodeName()));
  isRewardedAdisbeingLoaded = false;
  CancelInvoke(kResetRewardedAdisbeingLoaded);
  Invoke(kLoadRewardedAd, RetryDelay(rewardedRetryAttempt));
}

void AdController::OnRewardedDisplayed() {
  Framed("Rewarded ad displayed");
}

void AdController::OnRewardedClicked() {
  Framed("Rewarded ad clicked");
}

void AdController::OnRewardReceived() {
  Framed("Rewarded ad received reward");
  // Three cases meet here. With the ad still open, the notice is just recorded and the close
  // grants the reward. With the ad closed and the window open, the reward is granted now. With the
  // ad closed and no window, sawRewarded is set but grants nothing, as the next ShowRewardedAd
  // clears it.
  if (!isRewardedOpened && isAwaitingLateReward) {
    // The closed ad's reward, late but within its window.
    isAwaitingLateReward = false;
    if (late_reward_window_) StopSequence(late_reward_window_);
    late_reward_window_ = {};
    std::function<void()> reward = std::move(lateRewardAction);
    lateRewardAction = nullptr;
    // The window is fully closed before the action runs. An action that calls ShowRewardedAd would
    // otherwise find it still open and report the reward as skipped.
    GrantReward(std::move(reward));
    return;
  }
  sawRewarded = true;
}

void AdController::OnRewardedHidden() {
  AdConstants::resumeFromAds = false;
  isRewardedOpened = false;
  Framed("Rewarded ad dismissed");
  ResetRewardedTime();
  // A rewarded ad counts as a full-screen break, so the interstitial cap starts again from its
  // close.
  interstitialCappingTime = Time::Now();
  // Taken out first, so one watched ad grants its reward once.
  std::function<void()> reward = std::move(gaveRewardAction);
  // Moving from a std::function leaves it in an unspecified state, so it is emptied explicitly.
  gaveRewardAction = nullptr;
  if (sawRewarded) {
    GrantReward(std::move(reward));
  } else {
    // Mediation networks may send the reward just after the close; the player who watched to
    // the end still gets it when it comes in time. Only a notice that never comes skips it.
    lateRewardAction = std::move(reward);
    isAwaitingLateReward = true;
    late_reward_window_ = StartSequence(LateRewardWindow());
  }
  // The next ad is requested whether the reward was granted or is still awaited; the waiting
  // window does not depend on the load.
  LoadRewardedAd();
}

// Times the wait for a late reward. It counts real seconds, so a paused or slowed game clock does
// not stretch the window.
Sequence AdController::LateRewardWindow() {
  co_await WaitForSecondsRealtime{kLateRewardSeconds};
  // The handle is dropped first because EndLateRewardWindow stops whatever sequence it finds
  // there, and that would be the one running this code.
  late_reward_window_ = {};
  if (isAwaitingLateReward) EndLateRewardWindow();
}

// Gives up on the late reward, either when the time is over or when ShowRewardedAd opens a new ad.
// In the second case the timer is still pending and has to be stopped, or it could later end a
// window that belongs to the new ad.
void AdController::EndLateRewardWindow() {
  isAwaitingLateReward = false;
  lateRewardAction = nullptr;
  if (late_reward_window_) StopSequence(late_reward_window_);
  late_reward_window_ = {};
  SkipReward();
}

void AdController::GrantReward(std::function<void()> reward) {
  // This comes before the test for an empty action, so a watched ad postpones the next
  // interstitial even when the caller passed nothing to run.
  if (shouldResetIntersititialTimeOnReward) {
    DateTime now = Time::Now();
    currentTime_Interstitial = now;
    interstitialCappingTime = now;
  }
  Framed("Gave Reward");
  if (!reward) return;
  // The action is the caller's code and runs inside an ad event. An exception is logged and goes
  // no further, so OnRewardedHidden still reaches its LoadRewardedAd call.
  try {
    reward();
  } catch (const std::exception& e) {
    Log::Exception(std::string("the reward action threw: ") + e.what());
  } catch (...) {
    Log::Exception("the reward action threw");
  }
}

void AdController::SkipReward() {
  Framed("Reward Skipped");
  // This tells the game that the ad closed without a reward, in place of running the action.
  cancelRewardedAdMethod.Invoke();
}

void AdController::OnRewardedDisplayFailed(const MediationError& e) {
  AdConstants::resumeFromAds = false;
  isRewardedOpened = false;
  Framed("Rewarded ad failed to display with error code: " + std::string(e.CodeName()));
  // A failed display is reported in the same way as having no ad: the player sees the alert and
  // noRewardedVideoMethod is invoked.
  NoRewardedAdAvailable();
  LoadRewardedAd();
}

void AdController::OnRewardedRevenuePaid(const MediationAdInfo& info) {
  Framed("Rewarded ad revenue paid");
  TrackAdRevenue("Rewarded", info);
}

}  // namespace cs
