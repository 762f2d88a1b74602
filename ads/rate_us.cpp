/*
 * Drives the rating panel with two sequences: timer_ brings it back and rating_ closes it after a
 * star is chosen. Opening it sets the time scale to 0, so the waits use real time; game-time waits
 * would never finish. Both ratings and NoThanks set the scale back to 1. A low rating restarts the
 * timer, while a high one stores the rated flag and cancels it.
 */
#include "ads/rate_us.h"

#include <string>

#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/inapp_review_manager.h"
#include "ads/remote_config.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"

namespace cs {

namespace {
constexpr const char* kIsRated = "IsRated";
constexpr const char* kIsFirstTimeShowed = "IsFirstTimeShowed";

}  // namespace

bool RateUs::IsFirstTimeShowed() {
  return PlayerPrefs::GetInt(kIsFirstTimeShowed, 0) != 0;
}
void RateUs::SetFirstTimeShowed(bool on) {
  PlayerPrefs::SetInt(kIsFirstTimeShowed, on ? 1 : 0);
}
bool RateUs::IsRated() {
  return PlayerPrefs::GetInt(kIsRated, 0) != 0;
}
void RateUs::SetRated(bool on) {
  PlayerPrefs::SetInt(kIsRated, on ? 1 : 0);
}

void RateUs::Awake() {
  // The static function can outlive this panel, so it holds a reference and does nothing once the
  // panel is gone.
  ShowRateUS = [self = Ref<RateUs>(this)] {
    if (RateUs* r = self.get()) r->Show();
  };
  // The first showing belongs to the session controller's first ad break.
  if (!IsFirstTimeShowed()) return;
  SetStars(-1);
  if (!IsRated()) StartTimer();
}

void RateUs::Show() {
  SetActive(rateUsBG, true);
  Time::SetTimeScale(0);
  SetFirstTimeShowed(true);
}

void RateUs::SetStars(int upTo) {
  // Passing -1 turns every star off. The cast keeps the comparison signed; as an unsigned value -1
  // would light them all.
  for (size_t i = 0; i < stars.size(); ++i) SetActive(stars[i], static_cast<int>(i) <= upTo);
}

void RateUs::StartTimer() {
  StopSequence(timer_);
  timer_ = StartSequence(Timer());
}

Sequence RateUs::Timer() {
  co_await WaitForSecondsRealtime{static_cast<float>(QXRemoteConfig::Rate_us_popup)};
  Time::SetTimeScale(0);
  SetActive(rateUsBG, true);
  SetStars(-1);
}

void RateUs::StarClick(int index) {
  if (index < 0 || index >= kStarCount) {
    Log::Warning("RateUs: no star " + std::to_string(index));
    return;
  }
  SetStars(index);
  // A second tap during the closing delay replaces the pending close of the first.
  StopSequence(rating_);
  rating_ = StartSequence(Rate(index));
}

Sequence RateUs::Rate(int index) {
  if (index < 3) {
    co_await WaitForSecondsRealtime{kLowRatingClose};
    SetActive(rateUsBG, false);
    StartTimer();
    AdsManager::SendFirebaseEevents("Rate_US_Less_Then_4");
    Time::SetTimeScale(1);
    co_return;
  }
  AdsManager::SendFirebaseEevents("Rate_US_" + std::to_string(index + 1) + "_Star");
  // Set before the wait, so NoThanks tapped during that second finds the player rated and starts
  // no timer.
  SetRated(true);
  StopSequence(timer_);
  if (AdController* controller = AdController::instance.get())
    if (InappReviewManager* review = controller->iapInstance.get()) review->showRateMenu();
  co_await WaitForSecondsRealtime{kHighRatingClose};
  SetActive(rateUsBG, false);
  Time::SetTimeScale(1);
}

void RateUs::NoThanks() {
  if (!IsRated()) StartTimer();
  SetActive(rateUsBG, false);
  Time::SetTimeScale(1);
  AdsManager::SendFirebaseEevents("Rate_US_No_Thanks");
}

}  // namespace cs
