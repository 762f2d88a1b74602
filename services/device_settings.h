#pragma once
// The device-settings records: how the ad policy is narrowed per device class (all devices, low
// end, limited ads, low memory) and per operating-system version, and the list of device models
// known to be low end. They are scene data of the device classification and can be replaced by
// a remote JSON text.
//
// JSON text forms. Members are named exactly as the fields, in field order. DeviceSettings
// writes its enumerations as integers; its text form DeviceSettingsJson writes them as their
// names ("Android", "Android_9_0"). Reading is lenient the way a record reader is: a missing
// member or one of the wrong type keeps the field's default, an enumeration value out of range
// keeps the default with a warning, a number where a name is expected reads as its decimal
// text; text that is not a JSON object (or is above 1 MiB or nested deeper than 64 levels)
// gives no record and a warning.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

enum class DeviceType { Android = 0, Ios = 1 };
enum class AndroidOS {
  Any = 0,
  Android_5_0 = 1,
  Android_5_1 = 2,
  Android_6_0 = 3,
  Android_7_0 = 4,
  Android_7_1 = 5,
  Android_8_0 = 6,
  Android_8_1 = 7,
  Android_9_0 = 8,
  Android_10 = 9,
  Android_11 = 10,
  Android_12 = 11,
};
enum class IOSOS {
  Any = 0,
  IOS_11 = 1,
  IOS_12 = 2,
  IOS_13 = 3,
  IOS_14 = 4,
  IOS_15 = 5,
  IOS_16 = 6
};

// Enumeration names and back. A name may also be the member's number ("8" for Android_9_0), as
// text written from the integer form reads back. Nothing for anything else.
std::string EnumName(DeviceType v);
std::string EnumName(AndroidOS v);
std::string EnumName(IOSOS v);
std::optional<DeviceType> ParseDeviceType(std::string_view name);
std::optional<AndroidOS> ParseAndroidOS(std::string_view name);
std::optional<IOSOS> ParseIOSOS(std::string_view name);

struct DeviceLowMemorySettings {
  bool lowEndDevice = false;
  bool limitAds = false;
};

struct DeviceHardwareSettings {
  int threshold_SystemMemory = 2048;
  DeviceLowMemorySettings onLowMemorySettings;
  int threshold_GraphicsMemory = 512;
  DeviceLowMemorySettings onlowGraphicsMemorySettings;
  int threshold_BatteryLevel = 0;
  DeviceLowMemorySettings onLowBatterySettings;
};

struct AndroidDevice {
  AndroidOS os = AndroidOS::Any;
  DeviceHardwareSettings deviceHardware;
};

struct IOSDevice {
  IOSOS os = IOSOS::Any;
  DeviceHardwareSettings deviceHardware;
};

struct DeviceJson {
  std::string os;  // an enumeration name
  DeviceHardwareSettings deviceHardware;
  int threshold_BatteryLevel = 20;
};

struct AdsControl {
  int AdDelay = 0;
  int firstAppOpenAdSession = 0;
  bool showAppOpenAfterEveryAd = false;
  bool banner = false;
  bool adaptiveBanner = false;
  bool native = false;
  bool staticAd = false;
  bool interstitialAd = false;
  bool RewardedAd = false;
  bool RewardedInterstitialAd = false;
  bool ApplovinAppOpenAd = false;
  bool AdmobAppOpenAd = false;
};

struct DeviceSettings {
  DeviceType platform = DeviceType::Android;
  std::vector<AndroidDevice> androidSettings;
  std::vector<IOSDevice> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;
};

struct DeviceSettingsJson {
  std::string platform = "Android";  // an enumeration name
  std::vector<DeviceJson> androidSettings;
  std::vector<DeviceJson> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;
};

struct LowEndDevicesRoot {
  std::vector<std::string> Devices;
};

struct LowEndDevices {
  std::vector<std::string> Devices = {"Vivo 2007", "OPPO CPH1853"};
};

std::string ToJson(const DeviceSettings& v);
std::string ToJson(const DeviceSettingsJson& v);
std::string ToJson(const LowEndDevicesRoot& v);
std::string ToJson(const LowEndDevices& v);
std::optional<DeviceSettings> DeviceSettingsFromJson(std::string_view json);
std::optional<DeviceSettingsJson> DeviceSettingsJsonFromJson(std::string_view json);
std::optional<LowEndDevicesRoot> LowEndDevicesRootFromJson(std::string_view json);
std::optional<LowEndDevices> LowEndDevicesFromJson(std::string_view json);

// Between the record and its text form. The text form carries each device entry's battery
// threshold beside its hardware record; it is taken over into (and out of) the hardware record.
// A platform or operating-system name that is not a member name rejects the text form as a
// whole (a warning, no record).
DeviceSettingsJson ToTextForm(const DeviceSettings& v);
std::optional<DeviceSettings> FromTextForm(const DeviceSettingsJson& v);

}  // namespace cs
