// Arbitrary text as a remote value and as the JSON texts the game reads from remote
// configuration: the typed remote reader, the bare-array reader and the device-settings records
// must never crash, must fall back to the default on text they cannot use, and what they write
// must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/device_settings.h"
#include "services/json_helper.h"
#include "services/qx_analysis_manager.h"

namespace {

// A services SDK whose every remote key holds the same text.
class OneValueServices final : public cs::IServicesSdk {
 public:
  std::string text;

  void CheckAndFixDependenciesAsync(std::function<void(cs::DependencyStatus)>) override {}
  std::string DefaultAppName() const override { return {}; }
  void SetConsent(const cs::ConsentMap&) override {}
  void LogEvent(std::string_view) override {}
  void LogEvent(std::string_view, const std::vector<cs::AnalyticsParameter>&) override {}
  void SetCrashCollectionEnabled(bool) override {}
  int AddTokenReceivedListener(std::function<void(const std::string&)>) override { return 0; }
  int AddMessageReceivedListener(std::function<void(const cs::MessagingMessage&)>) override {
    return 0;
  }
  void RemoveMessagingListener(int) override {}
  void SetConfigSettings(const cs::ConfigSettings&) override {}
  cs::ConfigSettings configSettings() const override { return {}; }
  void SetDefaults(const std::map<std::string, std::string>&) override {}
  void FetchAsync(double, std::function<void(const cs::TaskResult&)>) override {}
  void FetchAsync(std::function<void(const cs::TaskResult&)>) override {}
  void ActivateAsync(std::function<void(bool)>) override {}
  cs::ConfigInfo Info() const override { return {}; }
  // Only "key" is listed, though GetValue answers for every name. With the text "7", a reader that
  // went straight to GetValue would get 7 for "absent" instead of its default.
  std::map<std::string, cs::ConfigValue> AllValues() const override {
    return {{"key", GetValue("key")}};
  }
  cs::ConfigValue GetValue(std::string_view key) const override {
    return cs::ConfigValue(std::string(key), text, cs::ValueSource::RemoteValue);
  }
};

// Kept here as well as installed in ServiceSdks, so each input can change the text the installed
// object serves.
std::shared_ptr<OneValueServices> services;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Puts the input behind the remote key and reads it as each type in turn. For "key", the list and
// string results are checked exactly, the number and flag ones only for not crashing.
void FuzzRemoteReader(std::string_view text) {
  services->text = std::string(text);
  using M = cs::QXAnalysisManager;
  const std::vector<std::string> fallback = {"fallback"};
  std::vector<std::string> list = M::FetchValue("key", fallback);
  auto parsed = cs::JsonHelper::TryFromJson<std::string>(text);
  // The list must match what JsonHelper makes of the same text: ["a","b"] gives those two, and
  // text that does not parse gives {"fallback"}. An array that parses as empty must stay empty.
  Check(parsed ? list == *parsed : list == fallback);
  // A string is handed over byte for byte, so the default "d" must not replace even an empty text.
  Check(M::FetchValue("key", std::string("d")) == text);
  (void)M::FetchValue("key", 7);
  (void)M::FetchValue("key", true);
  (void)M::FetchValue("key", 1.5f);
  Check(M::FetchValue("absent", 42) == 42);
}

void FuzzArrays(std::string_view text) {
  if (auto strings = cs::JsonHelper::TryFromJson<std::string>(text)) {
    // What the reader gives back it writes in a form it reads the same again.
    std::string written = cs::JsonHelper::ToJson(*strings);
    auto again = cs::JsonHelper::TryFromJson<std::string>(written);
    Check(again && *again == *strings);
  }
  (void)cs::JsonHelper::FromJson<int>(text);
  (void)cs::JsonHelper::FromJson<double>(text);
  (void)cs::JsonHelper::FromJson<float>(text);
  (void)cs::JsonHelper::FromJson<bool>(text);
}

void FuzzDeviceSettings(std::string_view text) {
  if (auto s = cs::DeviceSettingsFromJson(text)) {
    std::string once = cs::ToJson(*s);
    auto again = cs::DeviceSettingsFromJson(once);
    // Compares the two written texts, not the records: the first write may tidy the input, but
    // writing what was read back must change nothing more.
    Check(again && cs::ToJson(*again) == once);
    (void)cs::FromTextForm(cs::ToTextForm(*s));
  }
  if (auto t = cs::DeviceSettingsJsonFromJson(text)) {
    std::string once = cs::ToJson(*t);
    auto again = cs::DeviceSettingsJsonFromJson(once);
    Check(again && cs::ToJson(*again) == once);
    // The text form can parse and still hold fields that do not convert, so the record is used
    // only when there is one.
    if (auto record = cs::FromTextForm(*t)) (void)cs::ToJson(*record);
  }
  if (auto l = cs::LowEndDevicesFromJson(text)) (void)cs::ToJson(*l);
  if (auto r = cs::LowEndDevicesRootFromJson(text)) (void)cs::ToJson(*r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  cs::Log::SetFilter(cs::LogType::Error);
  services = std::make_shared<OneValueServices>();
  // FetchValue takes no SDK argument, so this object has to be installed before the first input
  // runs.
  cs::ServiceSdks::InstallServices(services);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Only this step touches services->text, and it overwrites it, so no text carries over from the
  // previous input.
  FuzzRemoteReader(text);
  FuzzArrays(text);
  FuzzDeviceSettings(text);
  return 0;
}
