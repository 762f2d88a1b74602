#include "services/device_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "services/json_helper.h"

namespace cs {

namespace {

using nlohmann::ordered_json;
using json = ordered_json;

constexpr std::array<std::string_view, 2> kDeviceTypeNames = {"Android", "Ios"};
constexpr std::array<std::string_view, 12> kAndroidNames = {
    "Any",         "Android_5_0", "Android_5_1", "Android_6_0", "Android_7_0", "Android_7_1",
    "Android_8_0", "Android_8_1", "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
constexpr std::array<std::string_view, 7> kIosNames = {"Any",    "IOS_11", "IOS_12", "IOS_13",
                                                       "IOS_14", "IOS_15", "IOS_16"};

template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int v) {
  return v >= 0 && v < static_cast<int>(N) ? names[static_cast<size_t>(v)] : std::string_view{};
}

template <size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view text) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == text) return static_cast<int>(i);
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && n >= 0 &&
      n < static_cast<int>(N))
    return n;
  return std::nullopt;
}

// --- lenient member readers: absent or mistyped members keep the default ---

void Read(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

void Read(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return;
  double d = std::trunc(it->get<double>());
  if (std::isfinite(d) && d >= std::numeric_limits<int>::min() &&
      d <= std::numeric_limits<int>::max())
    out = static_cast<int>(d);
}

void Read(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else if (it->is_number_integer()) {
    out = it->dump();
  }
}

// An enumeration written as its integer.
template <typename E, size_t N>
void ReadEnum(const json& j, const char* key, E& out, const std::array<std::string_view, N>&) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return;
  int64_t v = it->get<int64_t>();
  if (v < 0 || v >= static_cast<int64_t>(N)) {
    Log::Warning("device settings: " + std::string(key) + " " + std::to_string(v) +
                 " is not a known value; the default stays");
    return;
  }
  out = static_cast<E>(v);
}

void Read(const json& j, const char* key, DeviceLowMemorySettings& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  Read(*it, "lowEndDevice", out.lowEndDevice);
  Read(*it, "limitAds", out.limitAds);
}

void Read(const json& j, const char* key, DeviceHardwareSettings& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  const json& h = *it;
  Read(h, "threshold_SystemMemory", out.threshold_SystemMemory);
  Read(h, "onLowMemorySettings", out.onLowMemorySettings);
  Read(h, "threshold_GraphicsMemory", out.threshold_GraphicsMemory);
  Read(h, "onlowGraphicsMemorySettings", out.onlowGraphicsMemorySettings);
  Read(h, "threshold_BatteryLevel", out.threshold_BatteryLevel);
  Read(h, "onLowBatterySettings", out.onLowBatterySettings);
}

void Read(const json& j, const char* key, AdsControl& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  const json& a = *it;
  Read(a, "AdDelay", out.AdDelay);
  Read(a, "firstAppOpenAdSession", out.firstAppOpenAdSession);
  Read(a, "showAppOpenAfterEveryAd", out.showAppOpenAfterEveryAd);
  Read(a, "banner", out.banner);
  Read(a, "adaptiveBanner", out.adaptiveBanner);
  Read(a, "native", out.native);
  Read(a, "staticAd", out.staticAd);
  Read(a, "interstitialAd", out.interstitialAd);
  Read(a, "RewardedAd", out.RewardedAd);
  Read(a, "RewardedInterstitialAd", out.RewardedInterstitialAd);
  Read(a, "ApplovinAppOpenAd", out.ApplovinAppOpenAd);
  Read(a, "AdmobAppOpenAd", out.AdmobAppOpenAd);
}

void Read(const json& j, const char* key, std::vector<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  out.clear();
  for (const json& e : *it)
    if (e.is_string()) out.push_back(e.get<std::string>());
}

// An array of records; non-object entries read as default records, as a record reader does.
template <typename T, typename F>
void ReadArray(const json& j, const char* key, std::vector<T>& out, F readOne) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  out.clear();
  for (const json& e : *it) {
    T item;
    if (e.is_object()) readOne(e, item);
    out.push_back(std::move(item));
  }
}

// --- writers, members in field order ---

json Write(const DeviceLowMemorySettings& v) {
  return json{{"lowEndDevice", v.lowEndDevice}, {"limitAds", v.limitAds}};
}

json Write(const DeviceHardwareSettings& v) {
  return json{{"threshold_SystemMemory", v.threshold_SystemMemory},
              {"onLowMemorySettings", Write(v.onLowMemorySettings)},
              {"threshold_GraphicsMemory", v.threshold_GraphicsMemory},
              {"onlowGraphicsMemorySettings", Write(v.onlowGraphicsMemorySettings)},
              {"threshold_BatteryLevel", v.threshold_BatteryLevel},
              {"onLowBatterySettings", Write(v.onLowBatterySettings)}};
}

json Write(const AdsControl& v) {
  return json{{"AdDelay", v.AdDelay},
              {"firstAppOpenAdSession", v.firstAppOpenAdSession},
              {"showAppOpenAfterEveryAd", v.showAppOpenAfterEveryAd},
              {"banner", v.banner},
              {"adaptiveBanner", v.adaptiveBanner},
              {"native", v.native},
              {"staticAd", v.staticAd},
              {"interstitialAd", v.interstitialAd},
              {"RewardedAd", v.RewardedAd},
              {"RewardedInterstitialAd", v.RewardedInterstitialAd},
              {"ApplovinAppOpenAd", v.ApplovinAppOpenAd},
              {"AdmobAppOpenAd", v.AdmobAppOpenAd}};
}

json Write(const DeviceJson& v) {
  return json{{"os", v.os},
              {"deviceHardware", Write(v.deviceHardware)},
              {"threshold_BatteryLevel", v.threshold_BatteryLevel}};
}

std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<json> ParseObject(std::string_view text, const char* what) {
  if (!JsonHelper::IsWithinLimits(text)) {
    Log::Warning(std::string("device settings: the ") + what +
                 " text is too large or nested too deeply");
    return std::nullopt;
  }
  json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning(std::string("device settings: the ") + what + " text is not a JSON object");
    return std::nullopt;
  }
  return j;
}

void ReadDeviceJson(const json& e, DeviceJson& d) {
  Read(e, "os", d.os);
  Read(e, "deviceHardware", d.deviceHardware);
  Read(e, "threshold_BatteryLevel", d.threshold_BatteryLevel);
}

void ReadCommon(const json& j, AdsControl& all, AdsControl& low, AdsControl& limit,
                AdsControl& memory) {
  Read(j, "allDevicesSettings", all);
  Read(j, "lowEndDeviceSettings", low);
  Read(j, "limitadsettings", limit);
  Read(j, "lowMemorySettings", memory);
}

}  // namespace

std::string_view EnumName(DeviceType v) {
  return NameOf(kDeviceTypeNames, static_cast<int>(v));
}
std::string_view EnumName(AndroidOS v) {
  return NameOf(kAndroidNames, static_cast<int>(v));
}
std::string_view EnumName(IOSOS v) {
  return NameOf(kIosNames, static_cast<int>(v));
}

std::optional<DeviceType> ParseDeviceType(std::string_view name) {
  auto i = IndexOf(kDeviceTypeNames, name);
  return i ? std::optional<DeviceType>(static_cast<DeviceType>(*i)) : std::nullopt;
}
std::optional<AndroidOS> ParseAndroidOS(std::string_view name) {
  auto i = IndexOf(kAndroidNames, name);
  return i ? std::optional<AndroidOS>(static_cast<AndroidOS>(*i)) : std::nullopt;
}
std::optional<IOSOS> ParseIOSOS(std::string_view name) {
  auto i = IndexOf(kIosNames, name);
  return i ? std::optional<IOSOS>(static_cast<IOSOS>(*i)) : std::nullopt;
}

std::string ToJson(const DeviceSettings& v) {
  json android = json::array();
  for (const AndroidDevice& d : v.androidSettings)
    android.push_back(
        json{{"os", static_cast<int>(d.os)}, {"deviceHardware", Write(d.deviceHardware)}});
  json ios = json::array();
  for (const IOSDevice& d : v.iosSettings)
    ios.push_back(
        json{{"os", static_cast<int>(d.os)}, {"deviceHardware", Write(d.deviceHardware)}});
  return Dump(json{{"platform", static_cast<int>(v.platform)},
                   {"androidSettings", android},
                   {"iosSettings", ios},
                   {"allDevicesSettings", Write(v.allDevicesSettings)},
                   {"lowEndDeviceSettings", Write(v.lowEndDeviceSettings)},
                   {"limitadsettings", Write(v.limitadsettings)},
                   {"lowMemorySettings", Write(v.lowMemorySettings)}});
}

std::string ToJson(const DeviceSettingsJson& v) {
  json android = json::array();
  for (const DeviceJson& d : v.androidSettings) android.push_back(Write(d));
  json ios = json::array();
  for (const DeviceJson& d : v.iosSettings) ios.push_back(Write(d));
  return Dump(json{{"platform", v.platform},
                   {"androidSettings", android},
                   {"iosSettings", ios},
                   {"allDevicesSettings", Write(v.allDevicesSettings)},
                   {"lowEndDeviceSettings", Write(v.lowEndDeviceSettings)},
                   {"limitadsettings", Write(v.limitadsettings)},
                   {"lowMemorySettings", Write(v.lowMemorySettings)}});
}

std::string ToJson(const LowEndDevicesRoot& v) {
  return Dump(json{{"Devices", v.Devices}});
}
std::string ToJson(const LowEndDevices& v) {
  return Dump(json{{"Devices", v.Devices}});
}

std::optional<DeviceSettings> DeviceSettingsFromJson(std::string_view text) {
  std::optional<json> j = ParseObject(text, "device settings");
  if (!j) return std::nullopt;
  DeviceSettings v;
  ReadEnum(*j, "platform", v.platform, kDeviceTypeNames);
  ReadArray(*j, "androidSettings", v.androidSettings, [](const json& e, AndroidDevice& d) {
    ReadEnum(e, "os", d.os, kAndroidNames);
    Read(e, "deviceHardware", d.deviceHardware);
  });
  ReadArray(*j, "iosSettings", v.iosSettings, [](const json& e, IOSDevice& d) {
    ReadEnum(e, "os", d.os, kIosNames);
    Read(e, "deviceHardware", d.deviceHardware);
  });
  ReadCommon(*j, v.allDevicesSettings, v.lowEndDeviceSettings, v.limitadsettings,
             v.lowMemorySettings);
  return v;
}

std::optional<DeviceSettingsJson> DeviceSettingsJsonFromJson(std::string_view text) {
  std::optional<json> j = ParseObject(text, "device settings");
  if (!j) return std::nullopt;
  DeviceSettingsJson v;
  Read(*j, "platform", v.platform);
  ReadArray(*j, "androidSettings", v.androidSettings, ReadDeviceJson);
  ReadArray(*j, "iosSettings", v.iosSettings, ReadDeviceJson);
  ReadCommon(*j, v.allDevicesSettings, v.lowEndDeviceSettings, v.limitadsettings,
             v.lowMemorySettings);
  return v;
}

std::optional<LowEndDevicesRoot> LowEndDevicesRootFromJson(std::string_view text) {
  std::optional<json> j = ParseObject(text, "low-end devices");
  if (!j) return std::nullopt;
  LowEndDevicesRoot v;
  Read(*j, "Devices", v.Devices);
  return v;
}

std::optional<LowEndDevices> LowEndDevicesFromJson(std::string_view text) {
  std::optional<json> j = ParseObject(text, "low-end devices");
  if (!j) return std::nullopt;
  LowEndDevices v;
  Read(*j, "Devices", v.Devices);
  return v;
}

DeviceSettingsJson ToTextForm(const DeviceSettings& v) {
  DeviceSettingsJson t;
  t.platform = std::string(EnumName(v.platform));
  for (const AndroidDevice& d : v.androidSettings)
    t.androidSettings.push_back(
        {std::string(EnumName(d.os)), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  for (const IOSDevice& d : v.iosSettings)
    t.iosSettings.push_back(
        {std::string(EnumName(d.os)), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  t.allDevicesSettings = v.allDevicesSettings;
  t.lowEndDeviceSettings = v.lowEndDeviceSettings;
  t.limitadsettings = v.limitadsettings;
  t.lowMemorySettings = v.lowMemorySettings;
  return t;
}

std::optional<DeviceSettings> FromTextForm(const DeviceSettingsJson& t) {
  DeviceSettings v;
  std::optional<DeviceType> platform = ParseDeviceType(t.platform);
  if (!platform) {
    Log::Warning("device settings: \"" + t.platform + "\" is not a platform name");
    return std::nullopt;
  }
  v.platform = *platform;
  for (const DeviceJson& d : t.androidSettings) {
    std::optional<AndroidOS> os = ParseAndroidOS(d.os);
    if (!os) {
      Log::Warning("device settings: \"" + d.os + "\" is not an Android version name");
      return std::nullopt;
    }
    AndroidDevice a{*os, d.deviceHardware};
    a.deviceHardware.threshold_BatteryLevel = d.threshold_BatteryLevel;
    v.androidSettings.push_back(a);
  }
  for (const DeviceJson& d : t.iosSettings) {
    std::optional<IOSOS> os = ParseIOSOS(d.os);
    if (!os) {
      Log::Warning("device settings: \"" + d.os + "\" is not an iOS version name");
      return std::nullopt;
    }
    IOSDevice i{*os, d.deviceHardware};
    i.deviceHardware.threshold_BatteryLevel = d.threshold_BatteryLevel;
    v.iosSettings.push_back(i);
  }
  v.allDevicesSettings = t.allDevicesSettings;
  v.lowEndDeviceSettings = t.lowEndDeviceSettings;
  v.limitadsettings = t.limitadsettings;
  v.lowMemorySettings = t.lowMemorySettings;
  return v;
}

}  // namespace cs
