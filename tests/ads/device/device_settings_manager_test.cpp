// The device classification on the simulated phone: which class the device falls in and which
// switches end up in the ad policy.
#include "ads/device_settings_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../controller/ad_controller_fixture.h"
#include "ads/ad_constants.h"
#include "platform/sdk/services/device_profile.h"

namespace cs {
namespace {

// Gives all the switches one value, so a record below differs from it only where it says so.
AdsControl Switches(bool on, int delay) {
  AdsControl c;
  c.AdDelay = delay;
  c.banner = c.adaptiveBanner = c.native = c.staticAd = c.interstitialAd = c.RewardedAd =
      c.RewardedInterstitialAd = c.ApplovinAppOpenAd = c.AdmobAppOpenAd = on;
  return c;
}

// All devices: everything on, delay 4. Low end: everything off but the banner and the adaptive
// banner, delay 7. Limited: only rewarded, delay 9, the second network's app-open on.
DeviceSettings Records() {
  DeviceSettings s;
  // The delays 4, 7 and 9, and the compiled 1, are all different, so adDelay alone tells which set
  // was applied last.
  s.allDevicesSettings = Switches(true, 4);
  // Off here but on in the low-end set, which makes it visible whether the all-devices set
  // overwrites this switch.
  s.allDevicesSettings.adaptiveBanner = false;
  s.lowEndDeviceSettings = Switches(false, 7);
  s.lowEndDeviceSettings.banner = true;
  s.lowEndDeviceSettings.adaptiveBanner = true;
  s.limitadsettings = Switches(false, 9);
  s.limitadsettings.RewardedAd = true;
  s.limitadsettings.AdmobAppOpenAd = true;
  return s;
}

// Builds an entry that can match on memory or battery only: its graphics threshold of 128 is far
// below the phone's 1024. With the default battery threshold of 0, the usual 80 % charge does not
// match either.
AndroidDevice Entry(AndroidOS os, int memory, DeviceLowMemorySettings onLowMemory,
                    int battery = 0) {
  AndroidDevice d;
  d.os = os;
  d.deviceHardware.threshold_SystemMemory = memory;
  d.deviceHardware.onLowMemorySettings = onLowMemory;
  d.deviceHardware.threshold_GraphicsMemory = 128;
  d.deviceHardware.threshold_BatteryLevel = battery;
  // The first flag names the low-end class and the second the limited one, so a low battery makes
  // the phone limited but not low end.
  d.deviceHardware.onLowBatterySettings = {false, true};
  return d;
}

class DeviceSettingsManagerTest : public test::AdControllerFixture {
 protected:
  // Replaces the installed device, so it has to be called before the classification reads it.
  void Phone(const std::string& os, int memoryMb, float battery = 0.8f) {
    DeviceProfile p;
    p.operatingSystem = os;
    p.systemMemoryMB = memoryMb;
    p.graphicsMemoryMB = 1024;
    p.batteryLevel = battery;
    device = std::make_shared<SimulatedDeviceBridge>(p);
    ServiceSdks::InstallDevice(device);
  }
  // Classifies with `records` given as the description's text form.
  DeviceSettingsManager* Classify(const DeviceSettings& records) {
    // Goes through the text form, so writing and parsing the description are exercised along with
    // the classification.
    return ClassifyText(ToJson(ToTextForm(records)));
  }
  DeviceSettingsManager* ClassifyText(const std::string& text) {
    auto* m =
        Build([] { return GameObject::Create("Ads")->AddComponent<DeviceSettingsManager>(); });
    m->deviceSettingsJson = text;
    // Drops what creation logged, leaving only the lines of the classification.
    log.Clear();
    m->ApplyDeviceSettings();
    return m;
  }
};

TEST_F(DeviceSettingsManagerTest, ALowMemoryPhoneIsLowEndButTheAllDevicesSetOverwritesItsSwitches) {
  Phone("Android OS 10 / API-29 (QP1A)", 1536);
  DeviceSettings s = Records();
  // 1536 MB is below the 2048 MB threshold, and the entry answers that with the low-end class
  // alone.
  s.androidSettings.push_back(Entry(AndroidOS::Android_10, 2048, {true, false}));
  Classify(s);
  EXPECT_TRUE(log.Contains("========== Android OS 10 Detected ============="));
  EXPECT_TRUE(log.Contains("========== Android OS 10 Has low Ram than threshold ============="));
  EXPECT_TRUE(log.Contains("========== Applying Low End Settings ============="));
  EXPECT_FALSE(log.Contains("Applying limit Ads Settings"));
  EXPECT_TRUE(log.Contains("applied all settings"));
  EXPECT_TRUE(AdConstants::isLowEndDevice);
  EXPECT_FALSE(AdConstants::limitAds);
  // The all-devices values...
  EXPECT_TRUE(AdConstants::showInterstitialAd && AdConstants::showNativeBannerAd &&
              AdConstants::showRewardedAd);
  // The low-end set would have left 7; the 4 shows the all-devices set was applied after it.
  EXPECT_EQ(AdConstants::adDelay, 4);
  // ...except the two switches the all-devices set leaves alone.
  EXPECT_TRUE(AdConstants::showAdaptiveBannerAd);
  EXPECT_TRUE(AdConstants::showAdmobAppOpen);  // taken from the limit-ads set, as low end does
}

TEST_F(DeviceSettingsManagerTest, ALowEndAndLimitedPhoneKeepsTheLimitSet) {
  Phone("Android OS 10 / API-29 (QP1A)", 1536);
  DeviceSettings s = Records();
  // The same phone and threshold, but the match now names both classes, which keeps the
  // all-devices set from being applied.
  s.androidSettings.push_back(Entry(AndroidOS::Android_10, 2048, {true, true}));
  auto* m = Classify(s);
  EXPECT_TRUE(log.Contains("========== Applying Low End Settings ============="));
  EXPECT_TRUE(log.Contains("========== Applying limit Ads Settings ============="));
  EXPECT_FALSE(log.Contains("applying all settings"));
  EXPECT_TRUE(AdConstants::isLowEndDevice && AdConstants::limitAds);
  // The low-end set turns this banner on, so false means the limit set was applied after it and
  // won.
  EXPECT_FALSE(AdConstants::showBannerAd);
  EXPECT_FALSE(AdConstants::showAdaptiveBannerAd);
  EXPECT_FALSE(AdConstants::showInterstitialAd);
  EXPECT_TRUE(AdConstants::showRewardedAd);
  EXPECT_TRUE(AdConstants::showAdmobAppOpen);
  EXPECT_EQ(AdConstants::adDelay, 9);
  // The summary and its mirror.
  EXPECT_TRUE(m->showProperity && m->lowEndDeviceSettings && m->LimitAdsDeviceSettings);
  EXPECT_FALSE(m->ShowBanner);
  EXPECT_TRUE(m->ShowRewarded);
  EXPECT_TRUE(log.Contains(
      "<================ Current Ads Settings ================>\nIs Low End: True\nIs Limit Ads: "
      "True\n"
      "Is Low Memory Ads: False\nShow Banner Ads: False\nshow Native Banner Ad: False\nShow Static "
      "Ad: False\n"
      "Show Interstitial Ad: False\nShow Rewarded Ad: True\nShow Rewarded Interstitial Ad: False\n"
      "Show App Open Ad: False\n<================ End ================>"));
}

TEST_F(DeviceSettingsManagerTest, TheBatteryTestMatchesAtOrBelowTheThresholdPercentage) {
  struct Case {
    float battery;
    int threshold;
    bool low;
  };
  // The level is compared as a percentage: 0.20 is 20 and still matches a threshold of 20, while
  // 0.21 does not. A level of -1 is negative, so it matches even a threshold of 0.
  for (Case k : {Case{0.15f, 20, true}, Case{0.20f, 20, true}, Case{0.21f, 20, false},
                 Case{-1.0f, 0, true}, Case{0.0f, 0, true}, Case{0.5f, 0, false}}) {
    SCOPED_TRACE(std::to_string(k.battery) + " vs " + std::to_string(k.threshold));
    // The policy is static, so a limited result would otherwise carry over into the next case.
    test::ResetAdStatics();
    Phone("Android OS 11 / API-30", 8000, k.battery);
    DeviceSettings s = Records();
    // 8000 MB is far above the 1024 MB threshold, so the battery alone decides the class.
    s.androidSettings.push_back(Entry(AndroidOS::Android_11, 1024, {}, k.threshold));
    Classify(s);
    EXPECT_EQ(log.Contains("========== Android OS 11 Has low Battery than threshold ============="),
              k.low);
    EXPECT_EQ(AdConstants::limitAds, k.low);  // the entry's low-battery class is "limited"
    EXPECT_FALSE(log.Contains("Has low Ram"));
  }
}

TEST_F(DeviceSettingsManagerTest, AnyEntriesCountOnlyWhenNoVersionedEntryMatched) {
  struct Case {
    const char* os;
    bool anyUsed;
  };
  // Android 9.0 has no entry of its own and falls back to Any; Android 12 has one.
  for (Case k : {Case{"Android OS 9.0 / API-28", true}, Case{"Android OS 12 / API-31", false}}) {
    SCOPED_TRACE(k.os);
    test::ResetAdStatics();
    Phone(k.os, 1000);
    DeviceSettings s = Records();
    s.androidSettings.push_back(Entry(AndroidOS::Any, 2048, {true, false}));
    // Matches on memory without naming a class: a test matched, so the Any entry is not used.
    s.androidSettings.push_back(Entry(AndroidOS::Android_12, 2048, {false, false}));
    Classify(s);
    EXPECT_EQ(log.Contains("========== Any Has low Ram than threshold ============="), k.anyUsed);
    EXPECT_EQ(log.Contains("========== Android OS 12 Detected ============="), !k.anyUsed);
    EXPECT_FALSE(log.Contains("Any Detected"));
    // The Android 12 match names no class and still blocks the Any entry, so that phone is not low
    // end although 1000 MB is below both thresholds.
    EXPECT_EQ(AdConstants::isLowEndDevice, k.anyUsed);
    EXPECT_TRUE(log.Contains("applied all settings"));
  }
}

TEST_F(DeviceSettingsManagerTest, AnUnreadableDescriptionLeavesTheCompiledPolicy) {
  Phone("Android OS 10 / API-29", 512);
  DeviceSettingsJson unknownOs = ToTextForm(Records());
  // One unknown name among otherwise valid records is enough to reject the whole description.
  unknownOs.androidSettings.push_back({"Android_99", {}, 20});
  DeviceSettingsJson unknownPlatform = ToTextForm(Records());
  unknownPlatform.platform = "Symbian";
  // Broken text, valid JSON of the wrong shape, an unknown system and an unknown platform must all
  // end the same way, with no set applied.
  for (const std::string& text : {std::string("{not json"), std::string("[1,2]"), ToJson(unknownOs),
                                  ToJson(unknownPlatform)}) {
    SCOPED_TRACE(text.substr(0, 40));
    test::ResetAdStatics();
    ClassifyText(text);
    EXPECT_FALSE(log.Contains("applying all settings"));
    EXPECT_FALSE(log.Contains("Current Ads Settings"));
    EXPECT_TRUE(AdConstants::showBannerAd && AdConstants::showInterstitialAd &&
                AdConstants::showRewardedAd);
    // The compiled delay, which none of the three records uses, so not even part of the
    // description was applied.
    EXPECT_EQ(AdConstants::adDelay, 1);
    EXPECT_EQ(AdConstants::AdDelayReward, 2);
  }
}

TEST_F(DeviceSettingsManagerTest, OperatingSystemNames) {
  // Versions up to 9.0 keep their minor number and later ones have none, as in the strings the
  // phones above report, such as "Android OS 9.0 / API-28" and "Android OS 12 / API-31".
  const std::pair<AndroidOS, const char*> android[] = {
      {AndroidOS::Any, ""},
      {AndroidOS::Android_5_0, "Android OS 5.0"},
      {AndroidOS::Android_7_1, "Android OS 7.1"},
      {AndroidOS::Android_9_0, "Android OS 9.0"},
      {AndroidOS::Android_10, "Android OS 10"},
      {AndroidOS::Android_12, "Android OS 12"},
  };
  for (auto [os, name] : android)
    EXPECT_EQ(DeviceSettingsManager::GetAndroidOSName({os, {}}), name);
  // The version comes from the entry, not from the device: an iOS 11 entry on an iOS 16.1 phone is
  // still named 11. The device's string only chooses between the phone and tablet names, whatever
  // its letter case.
  EXPECT_EQ(DeviceSettingsManager::GetIOSOSName({IOSOS::IOS_11, {}}, "iOS 16.1"), "IOS 11");
  EXPECT_EQ(DeviceSettingsManager::GetIOSOSName({IOSOS::IOS_16, {}}, "IPADOS 16.1"), "iPadOS 16");
  EXPECT_EQ(DeviceSettingsManager::GetIOSOSName({IOSOS::Any, {}}, "iPadOS 16"), "");
}

TEST_F(DeviceSettingsManagerTest, TheControllerClassifiesFromTheStoredTextBeforeTheSdkStarts) {
  Phone("Android OS 10 / API-29", 1536);
  DeviceSettings s = Records();
  s.androidSettings.push_back(Entry(AndroidOS::Android_10, 2048, {true, true}));
  // The component is added in Make's callback, so it is already on the controller's object when
  // StartAdController runs.
  Make([&](AdController& c) {
    c.gameObject()->AddComponent<DeviceSettingsManager>()->deviceSettingsJson =
        ToJson(ToTextForm(s));
  });
  // Creation alone leaves the compiled policy in force; it changes only in the next call.
  EXPECT_TRUE(AdConstants::showInterstitialAd);
  controller->StartAdController();
  // Checked without stepping a frame, so the classification must be finished when
  // StartAdController returns.
  EXPECT_TRUE(AdConstants::limitAds);
  EXPECT_FALSE(AdConstants::showInterstitialAd);
  EXPECT_EQ(AdConstants::adDelay, 9);
}

}  // namespace
}  // namespace cs
