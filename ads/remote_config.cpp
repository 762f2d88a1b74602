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

void QXRemoteConfig::FetchRemoteVariables() {
  // The log filter follows the device list at once, so it already applies to the lines the
  // other fetches write.
#define CS_QX_REMOTE_FETCH(type, name, compiledDefault) \
  Fetch(#name, name);                                   \
  if (std::string_view(#name) == "deviceIds") SetLogStatus();
  CS_QX_REMOTE_SETTINGS(CS_QX_REMOTE_FETCH)
#undef CS_QX_REMOTE_FETCH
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
