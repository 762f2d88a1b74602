/*
 * Turns a table of device rules into the ad switches held in AdConstants. ApplyDeviceSettings
 * obtains the table from JSON text, or from the settings component when the text is empty, and
 * passes control to CheckDevice. That picks entries by Android version name, TestHardware compares
 * the device with their thresholds, and SetAdsControl turns a hit into switch values. The low-end
 * and limit flags are raised here but never cleared, so one classification carries over into the
 * next. The outcome is finally copied into the component's fields and logged.
 */
#include "ads/device_settings_manager.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "ads/ad_constants.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {
namespace {

void Line(const std::string& text) {
  Log::Info("========== " + text + " =============");
}

std::string Lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes outside ASCII can have as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool Contains(const std::string& text, const std::string& part) {
  // An empty `part` counts as absent, although find would report it at position 0; otherwise an
  // empty name in the device list would match every model.
  return !part.empty() && text.find(part) != std::string::npos;
}

const char* YesNo(bool v) {
  return v ? "True" : "False";
}

}  // namespace

DeviceSettings AdsSettings::DefaultDeviceSettings() {
  DeviceSettings s;
  s.platform = DeviceType::Android;
  AndroidDevice any;
  any.os = AndroidOS::Any;
  // Thresholds are inclusive: a device reporting exactly 1024 here, or 256 for graphics memory,
  // counts as low.
  any.deviceHardware.threshold_SystemMemory = 1024;
  any.deviceHardware.onLowMemorySettings = {true, false};
  any.deviceHardware.threshold_GraphicsMemory = 256;
  any.deviceHardware.onlowGraphicsMemorySettings = {true, false};
  // Compared as 0 / 100 = 0, so only a battery reading of 0 or below meets it.
  any.deviceHardware.threshold_BatteryLevel = 0;
  s.androidSettings.push_back(any);
  AdsControl all;
  all.AdDelay = 1;
  all.banner = all.adaptiveBanner = all.native = all.staticAd = all.interstitialAd =
      all.RewardedAd = all.RewardedInterstitialAd = all.ApplovinAppOpenAd = all.AdmobAppOpenAd =
          true;
  s.allDevicesSettings = all;
  // Copied from `all`, so only the differences are listed: a longer AdDelay (3 instead of 1) and
  // three formats switched off.
  AdsControl lowEnd = all;
  lowEnd.AdDelay = 3;
  lowEnd.adaptiveBanner = false;
  lowEnd.native = false;
  lowEnd.RewardedInterstitialAd = false;
  s.lowEndDeviceSettings = lowEnd;
  // Starts from a default AdsControl, not from `all`, so a switch not named here keeps the
  // struct's default instead of being turned on.
  AdsControl limited;
  limited.AdDelay = 5;
  limited.banner = true;
  limited.RewardedAd = true;
  s.limitadsettings = limited;
  s.lowMemorySettings = lowEnd;
  return s;
}

// ------------------------------------------------------------------ names

std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& androidDevice) {
  switch (androidDevice.os) {
    case AndroidOS::Android_5_0:
      return "Android OS 5.0";
    case AndroidOS::Android_5_1:
      return "Android OS 5.1";
    case AndroidOS::Android_6_0:
      return "Android OS 6.0";
    case AndroidOS::Android_7_0:
      return "Android OS 7.0";
    case AndroidOS::Android_7_1:
      return "Android OS 7.1";
    case AndroidOS::Android_8_0:
      return "Android OS 8.0";
    case AndroidOS::Android_8_1:
      return "Android OS 8.1";
    case AndroidOS::Android_9_0:
      return "Android OS 9.0";
    case AndroidOS::Android_10:
      return "Android OS 10";
    case AndroidOS::Android_11:
      return "Android OS 11";
    case AndroidOS::Android_12:
      return "Android OS 12";
    // Any has no version name. CheckDevice relies on the empty result to pass over such entries at
    // first and keep them as the fallback.
    case AndroidOS::Any:
      break;
  }
  return "";
}

std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& iosDevice,
                                                const std::string& operatingSystem) {
  int version = 0;
  switch (iosDevice.os) {
    case IOSOS::IOS_11:
      version = 11;
      break;
    case IOSOS::IOS_12:
      version = 12;
      break;
    case IOSOS::IOS_13:
      version = 13;
      break;
    case IOSOS::IOS_14:
      version = 14;
      break;
    case IOSOS::IOS_15:
      version = 15;
      break;
    case IOSOS::IOS_16:
      version = 16;
      break;
    case IOSOS::Any:
      return "";
  }
  // The text decides only the family name; the number comes from the entry. For IOS_15, "iPadOS
  // 15.2" gives "iPadOS 15" and "iOS 15.2" gives "IOS 15".
  bool ipad = Contains(Lower(operatingSystem), "ipados");
  return (ipad ? "iPadOS " : "IOS ") + std::to_string(version);
}

// ------------------------------------------------------------------ classification

void DeviceSettingsManager::ApplyDeviceSettings() {
  // Prefers the component already assigned, then one found on the same object, and adds a new one
  // only when both are missing.
  if (!_adsSettings) {
    AdsSettings* found = GetComponent<AdsSettings>();
    _adsSettings = found ? found : gameObject()->AddComponent<AdsSettings>();
  }
  AdsSettings* settings = _adsSettings.get();
  // With no text supplied, the component's own settings are written out as JSON, so both sources
  // pass through the same parsing and checks. The text stays in the field, so a later call reads
  // it again rather than the component's settings.
  if (deviceSettingsJson.empty()) deviceSettingsJson = ToJson(ToTextForm(settings->deviceSettings));
  // Both conversions must succeed before the stored table is replaced. If either fails, the method
  // returns without calling CheckDevice, so no switch changes.
  std::optional<DeviceSettingsJson> text = DeviceSettingsJsonFromJson(deviceSettingsJson);
  if (!text) {
    Log::Warning("Device settings could not be read; the compiled ad settings stay.");
    return;
  }
  std::optional<DeviceSettings> records = FromTextForm(*text);
  if (!records) {
    Log::Warning("Device settings name an unknown platform or OS; the compiled ad settings stay.");
    return;
  }
  settings->deviceSettings = *records;
  CheckDevice();
}

bool DeviceSettingsManager::TestHardware(const DeviceHardwareSettings& hw,
                                         const std::string& label) {
  IDeviceBridge& device = ServiceSdks::Device();
  // The three tests are independent: a device low on both kinds of memory applies both settings in
  // turn. The result says that a threshold was met, even if the settings applied for it raise no
  // flag.
  bool matched = false;
  if (device.systemMemorySize() <= hw.threshold_SystemMemory) {
    Line(label + " Has low Ram than threshold");
    SetAdsControl(hw.onLowMemorySettings);
    matched = true;
  }
  if (device.graphicsMemorySize() <= hw.threshold_GraphicsMemory) {
    Line(label + " Has low Graphics than threshold");
    SetAdsControl(hw.onlowGraphicsMemorySettings);
    matched = true;
  }
  // The threshold is a percentage and the battery level a fraction: a threshold of 15 becomes
  // 0.15, so a reading of 0.10 matches and 0.20 does not.
  if (device.batteryLevel() <= static_cast<float>(hw.threshold_BatteryLevel) / 100.0f) {
    Line(label + " Has low Battery than threshold");
    SetAdsControl(hw.onLowBatterySettings);
    matched = true;
  }
  return matched;
}

void DeviceSettingsManager::CheckDevice() {
  DeviceSettings& settings = _adsSettings->deviceSettings;
  settings.platform = DeviceType::Android;
  const std::string os = ServiceSdks::Device().operatingSystem();
  bool matched = false;
  for (const AndroidDevice& entry : settings.androidSettings) {
    std::string name = GetAndroidOSName(entry);
    // A substring match, so "Android OS 5.0" also accepts a system text containing "Android OS
    // 5.0.2". Several entries can match; each one is tested, and `currentAndroidDevice` ends as
    // the last of them.
    if (name.empty() || !Contains(os, name)) continue;
    Line(name + " Detected");
    currentAndroidDevice = entry;
    // `|=` calls TestHardware for each matching entry; `matched || TestHardware(...)` would skip
    // the rest after the first hit.
    matched |= TestHardware(entry.deviceHardware, name);
  }
  // The fallback depends on the hardware tests, not on the version name: a device whose own entry
  // was found but met none of its thresholds is still tested against the Any entries.
  if (!matched)
    for (const AndroidDevice& entry : settings.androidSettings)
      if (entry.os == AndroidOS::Any) TestHardware(entry.deviceHardware, EnumName(AndroidOS::Any));
  if (!(AdConstants::isLowEndDevice && AdConstants::limitAds)) ApplyAllAdsSettings();
  ShowReadOnlyProperties();
}

// AdmobAppOpenAd is not copied here; a caller that wants `showAdmobAppOpen` changed must set it
// separately.
void DeviceSettingsManager::CopySwitches(const AdsControl& from) {
  AdConstants::showBannerAd = from.banner;
  AdConstants::showAdaptiveBannerAd = from.adaptiveBanner;
  AdConstants::showNativeBannerAd = from.native;
  AdConstants::showStaticAd = from.staticAd;
  AdConstants::showInterstitialAd = from.interstitialAd;
  AdConstants::showRewardedAd = from.RewardedAd;
  AdConstants::showRewardedInterstitialAd = from.RewardedInterstitialAd;
  AdConstants::showApplovinAppOpen = from.ApplovinAppOpenAd;
  AdConstants::adDelay = from.AdDelay;
}

void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings) {
  // Flags are only raised, so a later threshold whose settings hold false cannot undo an earlier
  // hit.
  if (lowmemorySettings.lowEndDevice) AdConstants::isLowEndDevice = true;
  if (lowmemorySettings.limitAds) AdConstants::limitAds = true;
  const DeviceSettings& settings = _adsSettings->deviceSettings;
  // Tests the accumulated flag rather than the argument, so the low-end switches are applied again
  // on each call once any earlier hit has raised it.
  if (AdConstants::isLowEndDevice) {
    Line("Applying Low End Settings");
    CopySwitches(settings.lowEndDeviceSettings);
    AdConstants::showAdmobAppOpen = settings.limitadsettings.AdmobAppOpenAd;
  }
  // Runs after the low-end block so that the limited switches win when both flags are set: with
  // the values from DefaultDeviceSettings, `adDelay` becomes 3 and then ends at 5.
  if (AdConstants::limitAds) {
    Line("Applying limit Ads Settings");
    CopySwitches(settings.limitadsettings);
    AdConstants::showAdmobAppOpen = settings.limitadsettings.AdmobAppOpenAd;
  }
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
  Log::Info("applying all settings");
  const AdsControl& all = _adsSettings->deviceSettings.allDevicesSettings;
  AdConstants::showBannerAd = all.banner;
  AdConstants::showNativeBannerAd = all.native;
  AdConstants::showStaticAd = all.staticAd;
  AdConstants::showInterstitialAd = all.interstitialAd;
  AdConstants::showRewardedAd = all.RewardedAd;
  AdConstants::showRewardedInterstitialAd = all.RewardedInterstitialAd;
  AdConstants::showApplovinAppOpen = all.ApplovinAppOpenAd;
  AdConstants::adDelay = all.AdDelay;
  Log::Info("applied all settings");
}

// Takes a snapshot: a later change to AdConstants appears in these fields only after another call.
void DeviceSettingsManager::ShowReadOnlyProperties() {
  showProperity = true;
  lowEndDeviceSettings = AdConstants::isLowEndDevice;
  LimitAdsDeviceSettings = AdConstants::limitAds;
  ShowBanner = AdConstants::showBannerAd;
  ShowNativeBanner = AdConstants::showNativeBannerAd;
  ShowStatic = AdConstants::showStaticAd;
  ShowInterstitial = AdConstants::showInterstitialAd;
  ShowRewarded = AdConstants::showRewardedAd;
  ShowRewardedInterstitial = AdConstants::showRewardedInterstitialAd;
  showAppOpenAd = AdConstants::showApplovinAppOpen;
  std::string text = "<================ Current Ads Settings ================>\n";
  text += std::string("Is Low End: ") + YesNo(lowEndDeviceSettings) + "\n";
  text += std::string("Is Limit Ads: ") + YesNo(LimitAdsDeviceSettings) + "\n";
  // Not refreshed from AdConstants like the values around it; it shows what ApplyLowMemorySettings
  // last left in the field.
  text += std::string("Is Low Memory Ads: ") + YesNo(LowMemoryAdsSettings) + "\n";
  text += std::string("Show Banner Ads: ") + YesNo(ShowBanner) + "\n";
  text += std::string("show Native Banner Ad: ") + YesNo(ShowNativeBanner) + "\n";
  text += std::string("Show Static Ad: ") + YesNo(ShowStatic) + "\n";
  text += std::string("Show Interstitial Ad: ") + YesNo(ShowInterstitial) + "\n";
  text += std::string("Show Rewarded Ad: ") + YesNo(ShowRewarded) + "\n";
  text += std::string("Show Rewarded Interstitial Ad: ") + YesNo(ShowRewardedInterstitial) + "\n";
  text += std::string("Show App Open Ad: ") + YesNo(showAppOpenAd) + "\n";
  text += "<================ End ================>";
  Log::Info(text);
}

// ------------------------------------------------------------------ aids nothing calls

void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
  std::optional<LowEndDevices> parsed = LowEndDevicesFromJson(json);
  // Unreadable text leaves the previous device list in place.
  if (!parsed) return;
  lowendDevices = *parsed;
  const std::string model = ServiceSdks::Device().deviceModel();
  Line("Current Device: " + model + json);
  const std::string lowered = Lower(model);
  for (const std::string& name : lowendDevices.Devices) {
    // Both sides are lowered and compared as substrings: the entry "AB-10" matches the model
    // "Maker ab-105" too, so short entries catch whole families of models.
    if (!Contains(lowered, Lower(name))) continue;
    Line(model + " Falls in low End Devices");
    // SetAdsControl dereferences the settings component unchecked, so without one the match is
    // logged but no switch changes.
    if (_adsSettings) SetAdsControl(DeviceLowMemorySettings{true, false});
    // One hit is enough, since further matches would apply the same settings again.
    break;
  }
}

void DeviceSettingsManager::ApplyLowMemorySettings() {
  if (!_adsSettings) return;
  Line("Applying Low Memory Ads Settings");
  LowMemoryAdsSettings = true;
  // Replaces the switches without raising the low-end or limit flag, so a later CheckDevice does
  // not take this call into account and may overwrite them.
  CopySwitches(_adsSettings->deviceSettings.lowMemorySettings);
}

}  // namespace cs
