#include "ads/remote_config.h"

#include <algorithm>
#include <string_view>

#include "platform/core/log.h"
#include "services/qx_analysis_manager.h"

namespace cs {

namespace {

template <typename T>
void Fetch(const char* key, T& field) {
  field = QXAnalysisManager::FetchValue(key, field);
}

}  // namespace

namespace {

// The compiled defaults of the ranged numbers, taken before anything can change them.
const struct {
  int Inter_timer_ad = QXRemoteConfig::Inter_timer_ad;
  int Rate_us_popup = QXRemoteConfig::Rate_us_popup;
  int adDelayTime_sdk = QXRemoteConfig::adDelayTime_sdk;
  int character_health_max = QXRemoteConfig::character_health_max;
} kCompiled;

}  // namespace

void QXRemoteConfig::FetchRemoteVariables() {
  // The log filter follows the device list at once, so it already applies to the lines the
  // other fetches write.
#define CS_QX_REMOTE_FETCH(type, name, compiledDefault) \
  Fetch(#name, name);                                   \
  if (std::string_view(#name) == "deviceIds") SetLogStatus();
  CS_QX_REMOTE_SETTINGS(CS_QX_REMOTE_FETCH)
#undef CS_QX_REMOTE_FETCH
  KeepInRange();
}

void QXRemoteConfig::KeepInRange() {
  // A remote number outside what the game can live with (an ad break every second, a negative
  // health) is a bad document, not a choice: the compiled default stands in, with a warning.
  struct Range {
    const char* name;
    int* value;
    int compiledDefault;
    int min;
    int max;
  };
  const Range ranges[] = {
      {"Inter_timer_ad", &Inter_timer_ad, kCompiled.Inter_timer_ad, kMinAdTimerSeconds, 24 * 3600},
      {"Rate_us_popup", &Rate_us_popup, kCompiled.Rate_us_popup, 0, 24 * 3600},
      {"adDelayTime_sdk", &adDelayTime_sdk, kCompiled.adDelayTime_sdk, 0, 3600},
      {"character_health_max", &character_health_max, kCompiled.character_health_max, 1, 1000000},
  };
  for (const Range& r : ranges) {
    if (*r.value >= r.min && *r.value <= r.max) continue;
    Log::Warning("Remote value " + std::string(r.name) + " = " + std::to_string(*r.value) +
                 " is outside " + std::to_string(r.min) + ".." + std::to_string(r.max) +
                 "; using the default " + std::to_string(r.compiledDefault));
    *r.value = r.compiledDefault;
  }
}

void QXRemoteConfig::SetLogStatus() {
  const std::string id = deviceUniqueIdentifier ? deviceUniqueIdentifier() : std::string();
  const bool found =
      !id.empty() && std::find(deviceIds.begin(), deviceIds.end(), id) != deviceIds.end();
  if (found) {
    Log::SetFilter(LogType::Log);
    Log::Info("Id Found Enabling All logs.");
  } else {
    Log::Info("Id not Found Disable All logs.");
    Log::SetFilter(LogType::Warning);
  }
}

void QXRemoteConfig::ResetToDefaults() {
#define CS_QX_REMOTE_RESET(type, name, compiledDefault) name = compiledDefault;
  CS_QX_REMOTE_SETTINGS(CS_QX_REMOTE_RESET)
#undef CS_QX_REMOTE_RESET
}

}  // namespace cs
