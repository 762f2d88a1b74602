/*
 * Exercises the ad settings the game consults through static calls: the session rule for the first
 * app-open ad, the stored on/off switches, the network and package queries, and a text helper.
 * Most tests set a preference or a simulated device state and read the answer straight back. The
 * test for removing ads also runs a real controller, because that change has to reach a banner
 * already on screen.
 */
#include "ads/ad_constants.h"

#include <gtest/gtest.h>

#include <memory>

#include "ad_controller_fixture.h"
#include "platform/core/prefs_store.h"
#include "platform/sdk/services/reachability.h"

namespace cs::test {
namespace {

using AdConstantsTest = AdControllerFixture;

TEST_F(AdConstantsTest, FirstAppOpenSessionIsAWholeMultipleOfThePeriod) {
  struct Case {
    int sessions, period;
    bool expected;
  };
  // Zero sessions count as a multiple. A period of zero or less gives false: 4 divides evenly by
  // -2, so the remainder alone would have said true.
  for (Case k : {Case{4, 2, true}, Case{3, 2, false}, Case{0, 2, true}, Case{6, 3, true},
                 Case{5, 0, false}, Case{4, -2, false}}) {
    SCOPED_TRACE(std::to_string(k.sessions) + " sessions, period " + std::to_string(k.period));
    PlayerPrefs::SetInt("GameSession", k.sessions);
    AdConstants::firstAppOpenSession = k.period;
    EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), k.expected);
  }
}

TEST_F(AdConstantsTest, StoredSwitchesDefaultToOn) {
  // No switch has been written yet, so these read the defaults.
  EXPECT_TRUE(AdConstants::shouldDisplayAds());
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
  EXPECT_TRUE(AdConstants::shouldDisplayCPMenu());
  EXPECT_EQ(AdConstants::getGameSession(), 0);
  AdConstants::userHasRatedApp();
  EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
  EXPECT_EQ(PlayerPrefs::GetInt("RATE_KEY", 1), 0);
  PlayerPrefs::SetInt("ADS_KEY", 2);
  EXPECT_FALSE(AdConstants::shouldDisplayAds()) << "only 1 means ads are on";
  AdConstants::EnableAds();
  EXPECT_TRUE(AdConstants::shouldDisplayAds());
}

TEST_F(AdConstantsTest, RemovingAdsHidesTheBannerAndRefusesLaterInterstitials) {
  Make();
  StartAndLoad();
  controller->ShowBannerAd(AdController::BannerAdTypes::BANNER, "Banner");
  Step(2);
  ASSERT_TRUE(sdk->View(kBannerUnit).has_value());
  EXPECT_TRUE(sdk->View(kBannerUnit)->visible);

  // Stores 0 and hides the visible banner within the same call; no frame passes before the check.
  AdConstants::disableAds();
  EXPECT_EQ(PlayerPrefs::GetInt("ADS_KEY", 1), 0);
  EXPECT_FALSE(sdk->View(kBannerUnit)->visible);
  controller->ShowBannerAd(AdController::BannerAdTypes::BANNER, "Banner");
  controller->ShowAd(AdController::AdType::INTERSTITIAL, "Inter_ply_btn", nullptr);
  Step(2);
  EXPECT_FALSE(sdk->View(kBannerUnit)->visible);
  EXPECT_EQ(OnScreen(), nullptr);
  // Removing ads does not cover rewarded ads, which still open.
  controller->ShowAd(AdController::AdType::REWARDED, "revive", [] {});
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->format, "REWARDED");
}

TEST_F(AdConstantsTest, ReachabilityCountsCarrierAndLocalNetworks) {
  auto reachability = std::make_shared<SimulatedReachability>();
  ServiceSdks::InstallReachability(reachability);
  for (auto [r, expected] : {std::pair{NetworkReachability::NotReachable, false},
                             std::pair{NetworkReachability::ReachableViaCarrierDataNetwork, true},
                             std::pair{NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
    reachability->Force(r);
    EXPECT_EQ(AdConstants::isInternetReachable(), expected) << ToString(r);
    EXPECT_EQ(AdConstants::GetInternetStatus(), expected) << ToString(r);
  }
}

TEST_F(AdConstantsTest, PackagesAreMatchedExactly) {
  EXPECT_TRUE(AdConstants::checkPackageAppIsPresent("com.android.chrome"));
  EXPECT_TRUE(AdConstants::IsCurrentPackageAvailable("com.android.vending"));
  // A prefix of an installed name does not match, and neither does the same name in capitals.
  EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.android"));
  EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("COM.ANDROID.CHROME"));
}

TEST_F(AdConstantsTest, ColorizeWrapsTheText) {
  EXPECT_EQ(AdConstants::Colorize("Fetched", "Green", true), "<color=Green><b>Fetched</b></color>");
  EXPECT_EQ(AdConstants::Colorize("x", "Red", false), "<color=Red>x</color>");
}

}  // namespace
}  // namespace cs::test
