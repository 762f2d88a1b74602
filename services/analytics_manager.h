#pragma once
// The reserved reporting surface for gameplay, promotion and monetisation events. Every
// operation takes its arguments and reports nothing: the events the game really sends go
// through AdsManager::SendFirebaseEevents and QXAnalysisManager. The surface and its two
// vocabularies stay fixed so that code written against them keeps compiling.

#include <string>

#include "services/generic_singleton_class.h"

namespace cs {

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  // Purpose of a rewarded video.
  enum class rewardedstate {
    FREE_COINS = 0,
    EXTRA_LIFE = 1,
    POWER_INCREASE = 2,
    HEALTH_INCREASE = 3,
    UNLOCK_LEVEL = 4,
    NO_VIDEO = 5,
    UNLOCK_PLAYER = 6,
    DOUBLE_COINS = 7,
  };
  enum class levelState {
    LEVEL_STARTED = 0,
    LEVEL_ENDED = 1,
    HIGH_LEVEL_STARTED = 2,
    HIGH_LEVEL_ENDED = 3,
    OTHER_MODES = 4,
  };

  // Switch for time-spent reporting; nothing reads it.
  bool TimeSpentAnalytics = true;

  void MoreGamesQuit() {}
  void MoreGamesCancel() {}
  void MoreGamesMore() {}
  void PrivacyPolicyConsentYes() {}
  void PrivacyPolicyConsentNo() {}
  void PrivacyPolicyDocumentReading() {}
  void HouseAdsNameEvent(const std::string& /*name*/) {}
  void HouseAds_SpecificGameEvent_Click(const std::string& /*name*/, const std::string& /*input*/) {
  }
  void otherads(int /*adcompany*/) {}
  void adsServed(const std::string& /*type*/) {}
  void currentVersion() {}
  void GameStartStatus() {}
  void InternetConnection(bool /*check*/) {}
  void characterUnlock(int /*characterId*/) {}
  void characterDeath(int /*levelId*/, int /*characterId*/) {}
  void miniEvents(const std::string& /*events*/, const std::string& /*status*/) {}
  void rewarded_watch(rewardedstate /*gamestate*/, int /*playerID*/, int /*levelno*/) {}
  void LevelStatus(levelState /*levelstate*/, int /*levelNumber*/) {}
  void rateus() {}
  void moregames() {}
  void AdsLoadStatus(const std::string& /*loc*/) {}
  void InHouseLoadStatus(const std::string& /*loc*/) {}
  void languageSelect(const std::string& /*lang*/) {}
  void inAppPurchaseAnalytics(const std::string& /*itemName*/, bool /*status*/) {}
  void AutoFire(const std::string& /*itemName*/, bool /*status*/) {}
  void MatchesWon() {}
  void MatchesLoss() {}
  void NeverAskAgainForRemoveAds() {}
  void crossPromotionAnalysis(const std::string& /*status*/) {}

  void OnApplicationQuit() override {}
  void OnApplicationPause(bool) override {}

 private:
  void userTimeSpent() {}
};

}  // namespace cs
