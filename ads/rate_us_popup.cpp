/*
 * Counts game time in Update and opens the rating panel when a threshold is reached. ShowRateUI
 * resets the count, and StarClick passes the choice to Rate. A low rating leads to the thank-you
 * panel and keeps the object; a high one stores the flag and destroys it. Awake removes the object
 * at once for a player who has already rated.
 */
#include "ads/rate_us_popup.h"

#include <string>

#include "ads/ad_controller.h"
#include "ads/inapp_review_manager.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "services/qx_analysis_manager.h"

namespace cs {

namespace {
constexpr const char* kIsRated = "RateUsPopup_IsRated";
constexpr const char* kFirstTime = "IsFirstTimeRateUsDisplayed";

bool Active(const Ref<GameObject>& go) {
  // A missing reference counts as inactive.
  return go && go->activeSelf();
}
void Send(const std::string& name) {
  if (QXAnalysisManager* analytics = QXAnalysisManager::instance()) analytics->CustomEvent(name);
}
}  // namespace

bool RateUsPopup::IsRated() {
  return PlayerPrefs::GetInt(kIsRated, 0) != 0;
}
void RateUsPopup::SetRated(bool on) {
  PlayerPrefs::SetInt(kIsRated, on ? 1 : 0);
}
bool RateUsPopup::IsFirstTimeRateUsDisplayed() {
  return PlayerPrefs::GetInt(kFirstTime, 0) != 0;
}
void RateUsPopup::SetFirstTimeRateUsDisplayed(bool on) {
  PlayerPrefs::SetInt(kFirstTime, on ? 1 : 0);
}

void RateUsPopup::Awake() {
  if (IsRated()) Engine::Current().Destroy(gameObject());
}

void RateUsPopup::Update() {
  // Time spent with either panel up is not counted towards the next prompt.
  if (IsRated() || Active(rateUsBG) || Active(thankYouPanel)) return;
  timerCount += Time::deltaTime();
  if (!IsFirstTimeRateUsDisplayed() && timerCount >= kFirstTimeSeconds) {
    // Stored before showing, so from then on only the remote interval decides.
    SetFirstTimeRateUsDisplayed(true);
    ShowRateUI();
  } else if (timerCount >= static_cast<float>(QXRemoteConfig::Rate_us_popup)) {
    ShowRateUI();
  }
}

void RateUsPopup::ShowRateUI() {
  timerCount = 0.0f;
  SetStars(-1);
  SetActive(thankYouPanel, false);
  SetActive(rateUsBG, true);
  SetActive(rateUsPanel, true);
}

void RateUsPopup::SetStars(int upTo) {
  for (size_t i = 0; i < stars.size(); ++i) SetActive(stars[i], static_cast<int>(i) <= upTo);
}

void RateUsPopup::StarClick(int index) {
  if (index < 0 || index >= kStarCount) {
    Log::Warning("RateUsPopup: no star " + std::to_string(index));
    return;
  }
  SetStars(index);
  StopSequence(rating_);
  rating_ = StartSequence(Rate(index));
}

Sequence RateUsPopup::Rate(int index) {
  // Indexes 0 to 2 are one to three stars; index 3 sends "Rate_US_4_Star".
  if (index < 3) {
    co_await WaitForSeconds{0.5f};
    SetActive(rateUsPanel, false);
    SetActive(thankYouPanel, true);
    timerCount = 0.0f;
    Send("Rate_US_Less_Then_4");
    co_return;
  }
  Send("Rate_US_" + std::to_string(index + 1) + "_Star");
  SetRated(true);
  if (AdController* controller = AdController::instance.get())
    if (InappReviewManager* review = controller->iapInstance.get()) review->showRateMenu();
  co_await WaitForSeconds{1.0f};
  Engine::Current().Destroy(gameObject());
}

}  // namespace cs
