/*
 * Converts the device-settings records to JSON text and back, and maps their enumerations to
 * names. Writing turns a record into a RecordJson and dumps it compactly. Reading checks the
 * limits, parses without exceptions, and lets RecordSerializer::from_json walk the result member
 * by member over a default record, so whatever the text leaves out or gets wrong stays at its
 * default. ToTextForm and FromTextForm then move a record between the form with enumeration values
 * and the form with names, and that second step is strict where reading is lenient.
 */
#include "services/device_settings.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "platform/core/log.h"
#include "services/json_helper.h"

namespace cs {

// --- enumeration names ---

NLOHMANN_JSON_SERIALIZE_ENUM(DeviceType,
                             {{DeviceType::Android, "Android"}, {DeviceType::Ios, "Ios"}})
NLOHMANN_JSON_SERIALIZE_ENUM(AndroidOS, {{AndroidOS::Any, "Any"},
                                         {AndroidOS::Android_5_0, "Android_5_0"},
                                         {AndroidOS::Android_5_1, "Android_5_1"},
                                         {AndroidOS::Android_6_0, "Android_6_0"},
                                         {AndroidOS::Android_7_0, "Android_7_0"},
                                         {AndroidOS::Android_7_1, "Android_7_1"},
                                         {AndroidOS::Android_8_0, "Android_8_0"},
                                         {AndroidOS::Android_8_1, "Android_8_1"},
                                         {AndroidOS::Android_9_0, "Android_9_0"},
                                         {AndroidOS::Android_10, "Android_10"},
                                         {AndroidOS::Android_11, "Android_11"},
                                         {AndroidOS::Android_12, "Android_12"}})
NLOHMANN_JSON_SERIALIZE_ENUM(IOSOS, {{IOSOS::Any, "Any"},
                                     {IOSOS::IOS_11, "IOS_11"},
                                     {IOSOS::IOS_12, "IOS_12"},
                                     {IOSOS::IOS_13, "IOS_13"},
                                     {IOSOS::IOS_14, "IOS_14"},
                                     {IOSOS::IOS_15, "IOS_15"},
                                     {IOSOS::IOS_16, "IOS_16"}})

namespace {

// The name table writes an unknown value as its first member's name and reads an unknown name
// as its first member, so a value is a member when its name reads back as itself.
template <typename E>
bool IsMember(E v) {
  // The library's plain JSON type goes through the name tables above. RecordJson would store the
  // enumeration as an integer, and the round trip would prove nothing. AndroidOS value 99 is
  // written as "Any", which reads back as 0, and 0 != 99, so it is no member.
  const ::nlohmann::json name = v;
  return name.get<E>() == v;
}

// Tests membership first because the table alone would write a value it lacks as its first
// member's name: AndroidOS 99 would come out as "Any". Such a value gives an empty string instead.
template <typename E>
std::string NameOf(E v) {
  return IsMember(v) ? ::nlohmann::json(v).get<std::string>() : std::string();
}

// A member name, or a member's number written as decimal text.
template <typename E>
std::optional<E> ParseName(std::string_view text) {
  const ::nlohmann::json name = std::string(text);
  const E byName = name.get<E>();
  // An unknown name reads as the first member, so the result counts only if writing it gives the
  // same text again. "8" reads as Any, "Any" differs from "8", and the number branch below takes
  // over.
  if (::nlohmann::json(byName) == name) return byName;
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text has to be consumed, so "8x" and "8 " are refused. "8" gives n = 8, which is
  // Android_9_0; "99" parses but fails IsMember.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty() &&
      IsMember(static_cast<E>(n)))
    return static_cast<E>(n);
  return std::nullopt;
}

// --- the records' JSON ---
//
// The records are written with their members in field order (an ordered object) and their
// enumerations as integers. Reading is lenient: RecordSerializer reads a record only from an
// object, fills the members the text lacks from the record's current (default) values, and
// then lets the record's member list read each member; a member of the wrong type keeps its
// value, so nothing throws.

template <typename T, typename = void>
struct RecordSerializer;

using RecordJson =
    ::nlohmann::basic_json<::nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                           std::uint64_t, double, std::allocator, RecordSerializer>;

// Recognizes vectors at compile time. A vector of strings matches as well, so from_json has to
// test for that type first; otherwise its entries would be read as records, and a null entry would
// become an empty text instead of being left out.
template <typename T>
struct IsList : std::false_type {};
template <typename U>
struct IsList<std::vector<U>> : std::true_type {};

// The member an enumeration is stored under, named by the warning about a value out of range.
template <typename E>
constexpr const char* kStoredUnder = "";
template <>
constexpr const char* kStoredUnder<DeviceType> = "platform";
template <>
constexpr const char* kStoredUnder<AndroidOS> = "os";
template <>
constexpr const char* kStoredUnder<IOSOS> = "os";

// The conversion that RecordJson uses for the records and their members. Because nested members
// come back here through the library's get_to, the lenient rules hold at each level of a record
// without the member lists knowing about them.
template <typename T, typename>
struct RecordSerializer {
  template <typename U>
  static void to_json(RecordJson& j, U&& v) {
    // Without this branch the name tables, which accept other JSON types too, would write
    // "Android" where the record form holds 0.
    if constexpr (std::is_enum_v<T>) {
      j = static_cast<int>(v);
    } else {
      ::nlohmann::adl_serializer<T>::to_json(j, std::forward<U>(v));
    }
  }

  // Reads j into out and leaves out untouched when the type does not fit. Callers therefore pass
  // an object that already holds the defaults.
  static void from_json(const RecordJson& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      // The pointer access reads the stored value directly and cannot throw once the type has been
      // tested.
      if (j.is_boolean()) out = *j.get_ptr<const bool*>();
    } else if constexpr (std::is_same_v<T, int>) {
      // JSON booleans are not numbers to the library, so true does not become 1 here.
      if (!j.is_number()) return;
      double d = 0.0;
      ::nlohmann::adl_serializer<double>::from_json(j, d);
      // Fractions are cut toward zero before the range test: 2048.9 reads as 2048. A double holds
      // each int exactly, so the comparison with the limits is exact, and 3000000000 keeps the old
      // value. Casting an out-of-range double to int would be undefined behaviour.
      d = std::trunc(d);
      if (std::isfinite(d) && d >= std::numeric_limits<int>::min() &&
          d <= std::numeric_limits<int>::max())
        out = static_cast<int>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (j.is_string()) {
        out = *j.get_ptr<const std::string*>();
      } else if (j.is_number_integer()) {
        // Lets a text form read enumerations that were written as integers: 8 becomes "8", which
        // ParseName later accepts as Android_9_0. A number with a fraction part, such as 8.0, is
        // not taken.
        out = j.dump();
      }
    } else if constexpr (std::is_enum_v<T>) {
      if (!j.is_number_integer()) return;
      std::int64_t v = 0;
      ::nlohmann::adl_serializer<std::int64_t>::from_json(j, v);
      // The range is tested before the cast because narrowing could turn a bad number into a
      // member: 4294967296 would become 0. Unsigned values too large for a signed 64-bit integer
      // arrive here as negatives and are refused by the first test.
      if (v < 0 || v > INT_MAX || !IsMember(static_cast<T>(v))) {
        Log::Warning("device settings: " + std::string(kStoredUnder<T>) + " " + std::to_string(v) +
                     " is not a known value; the default stays");
        return;
      }
      out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      // Entries that are not texts are left out.
      if (!j.is_array()) return;
      // A list in the text replaces the default list instead of extending it, so an empty array
      // leaves LowEndDevices with no models, while a missing member keeps its two defaults.
      out.clear();
      for (const RecordJson& e : j)
        if (e.is_string()) out.push_back(*e.get_ptr<const std::string*>());
    } else if constexpr (IsList<T>::value) {
      // Entries that are not records read as default records.
      if (!j.is_array()) return;
      out.clear();
      for (const RecordJson& e : j) {
        // A fresh item per entry keeps one entry's members from leaking into the next. An entry
        // such as null still adds an element, so the list keeps the array's length.
        typename T::value_type item;
        RecordSerializer<typename T::value_type>::from_json(e, item);
        out.push_back(std::move(item));
      }
    } else {
      static_assert(std::is_class_v<T>, "a member type without a lenient reader");
      if (!j.is_object()) return;
      // The generated from_json reads members with at(), which throws for a missing key. Starting
      // from the record's own JSON guarantees that each listed key exists; the text's values are
      // then laid over it, and keys the record does not know are dropped. A nested object replaces
      // its default whole, and its own gaps are filled when it is read in turn: {"limitAds": true}
      // gets lowEndDevice from the defaults at that level.
      RecordJson complete = out;
      for (const auto& [key, value] : j.items())
        if (complete.contains(key)) complete[key] = value;
      ::nlohmann::from_json(complete, out);
    }
  }
};

}  // namespace

// The records' member lists, in field order. The library's type macros spell their JSON type
// `nlohmann::json`; within namespace cs in this file that names the record JSON type above,
// which is why every other use of the library here is spelled `::nlohmann`.
namespace nlohmann {
using json = RecordJson;
}  // namespace nlohmann

// Each list drives both directions. A field added to a struct but not named here is neither
// written nor read, and changing the order of names changes the order in the text.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DeviceLowMemorySettings, lowEndDevice, limitAds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DeviceHardwareSettings, threshold_SystemMemory,
                                   onLowMemorySettings, threshold_GraphicsMemory,
                                   onlowGraphicsMemorySettings, threshold_BatteryLevel,
                                   onLowBatterySettings)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AndroidDevice, os, deviceHardware)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(IOSDevice, os, deviceHardware)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DeviceJson, os, deviceHardware, threshold_BatteryLevel)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AdsControl, AdDelay, firstAppOpenAdSession,
                                   showAppOpenAfterEveryAd, banner, adaptiveBanner, native,
                                   staticAd, interstitialAd, RewardedAd, RewardedInterstitialAd,
                                   ApplovinAppOpenAd, AdmobAppOpenAd)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DeviceSettings, platform, androidSettings, iosSettings,
                                   allDevicesSettings, lowEndDeviceSettings, limitadsettings,
                                   lowMemorySettings)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DeviceSettingsJson, platform, androidSettings, iosSettings,
                                   allDevicesSettings, lowEndDeviceSettings, limitadsettings,
                                   lowMemorySettings)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LowEndDevicesRoot, Devices)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LowEndDevices, Devices)

namespace {

template <typename T>
std::string Write(const T& v) {
  // The conversion runs through RecordSerializer::to_json, which hands records to the generated
  // functions and enumerations to the integer branch.
  const RecordJson j = v;
  // Strings can hold bytes that are not valid UTF-8. With this handler they are written as the
  // replacement character; the default handler would throw.
  return j.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}

// Text that is not a JSON object (or is beyond the size and depth limits) gives no record.
template <typename T>
std::optional<T> Read(std::string_view text, const char* what) {
  // The limits are tested on the raw text, before the parser builds anything from it.
  if (!JsonHelper::IsWithinLimits(text)) {
    Log::Warning(std::string("device settings: the ") + what +
                 " text is too large or nested too deeply");
    return std::nullopt;
  }
  // With exceptions off, malformed text yields a discarded value, which the next test turns into
  // an empty result.
  RecordJson j = RecordJson::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning(std::string("device settings: the ") + what + " text is not a JSON object");
    return std::nullopt;
  }
  // The member initializers of T supply the defaults that from_json falls back on, so "{}" gives a
  // complete default record.
  T v;
  RecordSerializer<T>::from_json(j, v);
  return v;
}

}  // namespace

std::string EnumName(DeviceType v) {
  return NameOf(v);
}
std::string EnumName(AndroidOS v) {
  return NameOf(v);
}
std::string EnumName(IOSOS v) {
  return NameOf(v);
}

std::optional<DeviceType> ParseDeviceType(std::string_view name) {
  return ParseName<DeviceType>(name);
}
std::optional<AndroidOS> ParseAndroidOS(std::string_view name) {
  return ParseName<AndroidOS>(name);
}
std::optional<IOSOS> ParseIOSOS(std::string_view name) {
  return ParseName<IOSOS>(name);
}

std::string ToJson(const DeviceSettings& v) {
  return Write(v);
}
std::string ToJson(const DeviceSettingsJson& v) {
  return Write(v);
}
std::string ToJson(const LowEndDevicesRoot& v) {
  return Write(v);
}
std::string ToJson(const LowEndDevices& v) {
  return Write(v);
}

std::optional<DeviceSettings> DeviceSettingsFromJson(std::string_view text) {
  return Read<DeviceSettings>(text, "device settings");
}
std::optional<DeviceSettingsJson> DeviceSettingsJsonFromJson(std::string_view text) {
  return Read<DeviceSettingsJson>(text, "device settings");
}
std::optional<LowEndDevicesRoot> LowEndDevicesRootFromJson(std::string_view text) {
  return Read<LowEndDevicesRoot>(text, "low-end devices");
}
std::optional<LowEndDevices> LowEndDevicesFromJson(std::string_view text) {
  return Read<LowEndDevices>(text, "low-end devices");
}

// Cannot fail, unlike the way back: an enumeration value without a name becomes an empty text,
// which FromTextForm then refuses. The battery threshold ends up in two places, in the copied
// hardware record and beside it.
DeviceSettingsJson ToTextForm(const DeviceSettings& v) {
  DeviceSettingsJson t;
  t.platform = EnumName(v.platform);
  for (const AndroidDevice& d : v.androidSettings)
    t.androidSettings.push_back(
        {EnumName(d.os), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  for (const IOSDevice& d : v.iosSettings)
    t.iosSettings.push_back(
        {EnumName(d.os), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  t.allDevicesSettings = v.allDevicesSettings;
  t.lowEndDeviceSettings = v.lowEndDeviceSettings;
  t.limitadsettings = v.limitadsettings;
  t.lowMemorySettings = v.lowMemorySettings;
  return t;
}

// Builds the record step by step and gives up at the first bad name, so a caller never receives a
// partly converted record.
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
    // The threshold beside the hardware record wins over the one inside it. An entry read from
    // text with 5 inside and none beside it ends up with 20, the default of DeviceJson.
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
    // The same precedence as for the Android entries.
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
