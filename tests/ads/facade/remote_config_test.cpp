/*
 * Checks the static remote-config values, the reset that restores them, a fetch that finds nothing
 * remote, and the log filter chosen by looking up the device identifier in a list. Values and
 * identifier callback are process-wide, so the fixture puts them back after each test. Both
 * default tests share one table of expectations, which holds the reset to the same values as the
 * start.
 */
#include "ads/remote_config.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class RemoteConfigTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QXRemoteConfig::ResetToDefaults();
  }
  void TearDown() override {
    QXRemoteConfig::ResetToDefaults();
    // Cleared separately from the values. A callback left here would give later tests an
    // identifier, and some of them rely on having none.
    QXRemoteConfig::deviceUniqueIdentifier = nullptr;
    EngineFixture::TearDown();
  }
};

// Each row carries its key so that a failure inside the loop names the setting that differs.
void ExpectCompiledDefaults() {
  using R = QXRemoteConfig;
  struct B {
    const char* key;
    bool value, expected;
  };
  for (B b : {B{"Use_AppOpen_Ad", R::Use_AppOpen_Ad, true},
              B{"ApOpn_first_time", R::ApOpn_first_time, true},
              B{"use_admob_appOpen", R::use_admob_appOpen, false},
              B{"use_admob_banner", R::use_admob_banner, true},
              B{"Inter_ply_btn", R::Inter_ply_btn, true},
              B{"Inter_mobile_spwn", R::Inter_mobile_spwn, true},
              B{"Inter_cheat_pnl_cls", R::Inter_cheat_pnl_cls, false},
              B{"Inter_mobile_leave", R::Inter_mobile_leave, true},
              B{"Inter_Avatar", R::Inter_Avatar, true},
              B{"Inter_User_profile", R::Inter_User_profile, false},
              B{"Inter_Env_weapon", R::Inter_Env_weapon, true},
              B{"Inter_setting", R::Inter_setting, true}, B{"Inter_revive", R::Inter_revive, true},
              B{"Inter_car_slct", R::Inter_car_slct, false},
              B{"Inter_bike_slct", R::Inter_bike_slct, true},
              B{"Inter_tank_slct", R::Inter_tank_slct, false},
              B{"show_prfle_scrns", R::show_prfle_scrns, true},
              B{"show_vehicle_slct_scrns", R::show_vehicle_slct_scrns, true},
              B{"Imm_All", R::Imm_All, true}})
    EXPECT_EQ(b.value, b.expected) << b.key;
  EXPECT_EQ(R::Rate_us_popup, 60);
  EXPECT_EQ(R::adDelayTime_sdk, 10);
  EXPECT_EQ(R::Inter_timer_ad, 60);
  EXPECT_EQ(R::character_health_max, 400);
  EXPECT_TRUE(R::deviceIds.empty());
}

TEST_F(RemoteConfigTest, CompiledDefaults) {
  ExpectCompiledDefaults();
}

TEST_F(RemoteConfigTest, ResetRestoresEveryDefault) {
  // Touches an integer, a switch in each direction and the list, so a reset that skips one kind of
  // value is noticed.
  QXRemoteConfig::Inter_timer_ad = 0;
  QXRemoteConfig::Imm_All = false;
  QXRemoteConfig::Inter_car_slct = true;
  QXRemoteConfig::deviceIds = {"x"};
  QXRemoteConfig::ResetToDefaults();
  ExpectCompiledDefaults();
}

TEST_F(RemoteConfigTest, FetchWithoutRemoteValuesKeepsCurrentValues) {
  // 45 differs from the default of 60, so a fetch that fell back to defaults would show up here.
  QXRemoteConfig::Inter_timer_ad = 45;
  QXRemoteConfig::FetchRemoteVariables();
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 45);
  EXPECT_TRUE(QXRemoteConfig::show_vehicle_slct_scrns);
  EXPECT_EQ(Log::Filter(), LogType::Warning) << "an unknown device ends up on warnings only";
}

TEST_F(RemoteConfigTest, LogStatusFollowsTheDeviceList) {
  QXRemoteConfig::deviceUniqueIdentifier = [] { return std::string("device-b"); };

  QXRemoteConfig::deviceIds = {"device-a", "DEVICE-B"};
  QXRemoteConfig::SetLogStatus();
  EXPECT_TRUE(log.Contains("Id not Found Disable All logs."))
      << "the line is written before the filter drops";
  EXPECT_EQ(Log::Filter(), LogType::Warning) << "the comparison is case-sensitive";

  log.Clear();
  QXRemoteConfig::deviceIds = {"device-a", "device-b"};
  // The filter still stands at Warning from the first half, so this also shows that a match opens
  // it again.
  QXRemoteConfig::SetLogStatus();
  EXPECT_EQ(Log::Filter(), LogType::Log);
  EXPECT_TRUE(log.Contains("Id Found Enabling All logs."));
}

TEST_F(RemoteConfigTest, NoIdentifierNeverMatchesAnEmptyEntry) {
  // No identifier callback is installed here. A blank list entry must not pass for a match and
  // open the logs.
  QXRemoteConfig::deviceIds = {""};
  QXRemoteConfig::SetLogStatus();
  EXPECT_EQ(Log::Filter(), LogType::Warning);
}

}  // namespace
}  // namespace cs
