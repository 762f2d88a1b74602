/*
 * Checks the two JSON forms of the device settings and the lists of low-end devices. One form
 * stores enums as integers, the other as names, and ToTextForm and FromTextForm convert between
 * them. A shared sample goes through both forms and must come back the same, while other tests
 * feed in damaged or unknown values. Reading JSON mostly falls back to defaults, whereas
 * converting from the text form rejects an unknown name altogether.
 */
#include "services/device_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace cs {
namespace {

class DeviceSettingsTest : public test::EngineFixture {};

// One Android entry is filled in and one left at its defaults, so both show up in the output. The
// two ad groups get different delays, 1 and 5, so that a mix-up would be noticed.
DeviceSettings Sample() {
  DeviceSettings s;
  s.platform = DeviceType::Android;
  AndroidDevice a;
  a.os = AndroidOS::Android_10;
  a.deviceHardware.threshold_SystemMemory = 3072;
  a.deviceHardware.onLowMemorySettings = {true, false};
  a.deviceHardware.threshold_BatteryLevel = 15;
  a.deviceHardware.onLowBatterySettings = {false, true};
  s.androidSettings = {a, AndroidDevice{}};
  s.iosSettings = {IOSDevice{IOSOS::IOS_14, {}}};
  s.allDevicesSettings.AdDelay = 1;
  s.allDevicesSettings.banner = true;
  s.allDevicesSettings.interstitialAd = true;
  s.limitadsettings.AdDelay = 5;
  s.limitadsettings.AdmobAppOpenAd = true;
  return s;
}

TEST_F(DeviceSettingsTest, TheRecordIsWrittenWithIntegersInFieldOrderAndReadsBack) {
  DeviceSettings s = Sample();
  std::string text = ToJson(s);
  // rfind with position 0 can only match at the start, so this is a prefix check. Platform 0 is
  // Android, os 9 is Android_10, and 512 is a default the sample does not set.
  EXPECT_EQ(
      text.rfind(R"({"platform":0,"androidSettings":[{"os":9,"deviceHardware":{)"
                 R"("threshold_SystemMemory":3072,"onLowMemorySettings":{"lowEndDevice":true,)"
                 R"("limitAds":false},"threshold_GraphicsMemory":512,)",
                 0),
      0u)
      << text;
  EXPECT_NE(text.find(R"("limitadsettings":{"AdDelay":5,"firstAppOpenAdSession":0,)"),
            std::string::npos);

  auto back = DeviceSettingsFromJson(text);
  ASSERT_TRUE(back.has_value());
  // Comparing the written text covers all written fields at once, without an equality operator on
  // the structs.
  EXPECT_EQ(ToJson(*back), text);
  ASSERT_EQ(back->androidSettings.size(), 2u);
  EXPECT_EQ(back->androidSettings[0].os, AndroidOS::Android_10);
  EXPECT_EQ(back->androidSettings[0].deviceHardware.threshold_BatteryLevel, 15);
  EXPECT_TRUE(back->limitadsettings.AdmobAppOpenAd);
}

TEST_F(DeviceSettingsTest, TheTextFormUsesNamesAndCarriesTheBatteryThresholdBesideTheHardware) {
  DeviceSettingsJson t = ToTextForm(Sample());
  EXPECT_EQ(t.platform, "Android");
  ASSERT_EQ(t.androidSettings.size(), 2u);
  EXPECT_EQ(t.androidSettings[0].os, "Android_10");
  // The text form carries this value on the entry itself as well, next to the hardware block.
  EXPECT_EQ(t.androidSettings[0].threshold_BatteryLevel, 15);
  EXPECT_EQ(t.androidSettings[1].os, "Any");
  EXPECT_EQ(t.iosSettings[0].os, "IOS_14");
  std::string text = ToJson(t);
  EXPECT_EQ(text.rfind(R"({"platform":"Android","androidSettings":[{"os":"Android_10",)", 0), 0u)
      << text;

  auto parsed = DeviceSettingsJsonFromJson(text);
  ASSERT_TRUE(parsed.has_value());
  auto record = FromTextForm(*parsed);
  ASSERT_TRUE(record.has_value());
  // The full circle: record, text form, JSON, text form and record again, with nothing lost.
  EXPECT_EQ(ToJson(*record), ToJson(Sample()));
}

TEST_F(DeviceSettingsTest, ReadingIsLenientAboutMissingAndMistypedMembers) {
  // Bad members fall back one by one: "lots" leaves the memory threshold at 2048, a missing
  // battery level reads as 20, and 35.8 is cut to 35.
  auto v = DeviceSettingsJsonFromJson(
      R"({"androidSettings":[{"os":"Android_9_0","deviceHardware":{"threshold_SystemMemory":"lots"}},
         7, {"threshold_BatteryLevel": 35.8}], "allDevicesSettings": {"banner": 1, "native": true},
         "unknown": [1, 2]})");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->platform, "Android");
  ASSERT_EQ(v->androidSettings.size(), 3u);
  EXPECT_EQ(v->androidSettings[0].os, "Android_9_0");
  EXPECT_EQ(v->androidSettings[0].deviceHardware.threshold_SystemMemory, 2048);
  EXPECT_EQ(v->androidSettings[0].threshold_BatteryLevel, 20);
  EXPECT_EQ(v->androidSettings[1].os, "") << "a non-record entry reads as a default record";
  EXPECT_EQ(v->androidSettings[2].threshold_BatteryLevel, 35);
  EXPECT_FALSE(v->allDevicesSettings.banner) << "1 is not a JSON boolean";
  EXPECT_TRUE(v->allDevicesSettings.native);

  auto r =
      DeviceSettingsFromJson(R"({"platform": 9, "androidSettings": [{"os": -1}, {"os": 11}]})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->platform, DeviceType::Android);
  EXPECT_EQ(r->androidSettings[0].os, AndroidOS::Any);
  EXPECT_EQ(r->androidSettings[1].os, AndroidOS::Android_12);
  EXPECT_TRUE(log.Contains("platform 9 is not a known value"));

  // Leniency ends at the root: broken JSON, or a root that is not an object, gives no value
  // instead of a default record.
  for (const char* bad : {"", "[]", "null", "{\"platform\":", "\"text\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DeviceSettingsFromJson(bad).has_value());
    EXPECT_FALSE(DeviceSettingsJsonFromJson(bad).has_value());
  }
}

TEST_F(DeviceSettingsTest, TheIntegerFormReadAsTheTextFormStillConverts) {
  // The default device settings go through their integer JSON text into the text form.
  auto asText = DeviceSettingsJsonFromJson(ToJson(Sample()));
  ASSERT_TRUE(asText.has_value());
  // The integers survive as digit strings, and FromTextForm accepts those as well as names: "9"
  // becomes Android_10.
  EXPECT_EQ(asText->platform, "0");
  EXPECT_EQ(asText->androidSettings[0].os, "9");
  auto record = FromTextForm(*asText);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->androidSettings[0].os, AndroidOS::Android_10);
}

TEST_F(DeviceSettingsTest, AnUnknownNameRejectsTheTextFormAsAWhole) {
  // Names must match exactly, so "ios_14" fails on case. Digits must be in range, so "12" fails
  // although 11 is the value of Android_12.
  for (const char* text : {R"({"platform":"Windows"})",
                           R"({"platform":"Android","androidSettings":[{"os":"Android_13"}]})",
                           R"({"platform":"Android","iosSettings":[{"os":"ios_14"}]})",
                           R"({"platform":"Android","androidSettings":[{"os":"12"}]})"}) {
    SCOPED_TRACE(text);
    auto t = DeviceSettingsJsonFromJson(text);
    // The JSON itself reads without trouble; the rejection comes from the conversion.
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(FromTextForm(*t).has_value());
  }
  EXPECT_EQ(ParseAndroidOS("Android_8_1"), AndroidOS::Android_8_1);
  EXPECT_EQ(ParseIOSOS("IOS_16"), IOSOS::IOS_16);
  EXPECT_EQ(ParseDeviceType("Ios"), DeviceType::Ios);
  EXPECT_FALSE(ParseIOSOS("IOS_17").has_value());
}

TEST_F(DeviceSettingsTest, LowEndDeviceLists) {
  EXPECT_EQ(ToJson(LowEndDevices{}), R"({"Devices":["Vivo 2007","OPPO CPH1853"]})");
  // The 3 is not a string and is skipped without spoiling the rest of the list.
  auto list = LowEndDevicesFromJson(R"({"Devices":["A", 3, "B"]})");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->Devices, (std::vector<std::string>{"A", "B"}));
  auto keep = LowEndDevicesFromJson(R"({"Other":[]})");
  ASSERT_TRUE(keep.has_value());
  EXPECT_EQ(keep->Devices.size(), 2u) << "the default list stays";
  // Unlike LowEndDevices, this type starts with an empty list.
  EXPECT_EQ(ToJson(LowEndDevicesRoot{}), R"({"Devices":[]})");
  EXPECT_FALSE(LowEndDevicesRootFromJson("[").has_value());
}

}  // namespace
}  // namespace cs
