// The reserved analytics surface stays silent whatever it is called with.
#include "services/analytics_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_engine_analytics.h"
#include "platform/sdk/services/simulated_services_sdk.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class AnalyticsManagerTest : public test::EngineFixture {
 protected:
  // The installed SDKs are dropped while the engine is still up, and do not leak into the next
  // test.
  void TearDown() override {
    ServiceSdks::Reset();
    EngineFixture::TearDown();
  }
};

TEST_F(AnalyticsManagerTest, EveryOperationAcceptsItsArgumentsAndSendsNothing) {
  // The test keeps its own pointers to both simulated back ends, so it can read what they recorded
  // after the calls.
  auto engineAnalytics = std::make_shared<SimulatedEngineAnalytics>();
  ServiceSdks::InstallEngineAnalytics(engineAnalytics);
  auto services =
      std::make_shared<SimulatedServicesSdk>(ServicesSdkSettings{}, nullptr, nullptr, nullptr);
  ServiceSdks::InstallServices(services);
  AnalyticsManager* a = AnalyticsManager::Instance();
  ASSERT_NE(a, nullptr);
  Step();
  // Lines written while the manager starts do not count; from here on the log must stay empty.
  log.Clear();
  using R = AnalyticsManager::rewardedstate;
  using L = AnalyticsManager::levelState;
  // The second round repeats each call on a manager that has already seen it once.
  for (int round = 0; round < 2; ++round) {
    a->crossPromotionAnalysis("");
    a->LevelStatus(L::OTHER_MODES, -1);
    // Raw numbers cast to the enum, together with a large level: 1 << 30 is 1073741824, which
    // still fits a 32-bit int.
    a->LevelStatus(static_cast<L>(99), 1 << 30);
    a->rewarded_watch(R::DOUBLE_COINS, -5, 0);
    a->rewarded_watch(static_cast<R>(-3), 0, 0);
    a->MoreGamesQuit();
    a->MoreGamesCancel();
    a->MoreGamesMore();
    a->PrivacyPolicyConsentYes();
    a->PrivacyPolicyConsentNo();
    a->PrivacyPolicyDocumentReading();
    a->HouseAdsNameEvent("a name with spaces");
    a->HouseAds_SpecificGameEvent_Click("", "\n");
    a->otherads(-1);
    a->adsServed("interstitial");
    a->currentVersion();
    a->GameStartStatus();
    a->InternetConnection(false);
    a->characterUnlock(7);
    a->characterDeath(1, 2);
    a->miniEvents("e", "s");
    a->rateus();
    a->moregames();
    a->AdsLoadStatus("menu");
    a->InHouseLoadStatus("menu");
    a->languageSelect("fr");
    a->inAppPurchaseAnalytics("remove_ads", true);
    a->AutoFire("ak", false);
    a->MatchesWon();
    a->MatchesLoss();
    a->NeverAskAgainForRemoveAds();
    a->OnApplicationPause(true);
    a->OnApplicationPause(false);
    // A few frames pass so that work put off to a later frame would also show up in the checks
    // below.
    Step(3);
  }
  // None of the calls, pausing and resuming included, may switch this flag off.
  EXPECT_TRUE(a->TimeSpentAnalytics);
  EXPECT_TRUE(engineAnalytics->recordedEvents().empty());
  EXPECT_TRUE(services->loggedEvents().empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(AnalyticsManager::Instance(), a);
}

}  // namespace
}  // namespace cs
