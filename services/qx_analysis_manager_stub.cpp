// Placeholder until the services SDK is wired: events go nowhere and no remote value exists,
// so every remote read returns its default.
#include "platform/core/log.h"
#include "services/qx_analysis_manager.h"

namespace cs {

QXAnalysisManager* QXAnalysisManager::instance() {
  if (!Instance)
    Log::Info(
        "QXAnalysisManager instance is null. Make sure the instance is initialized before "
        "accessing it.");
  return Instance.get();
}

void QXAnalysisManager::Awake() {
  if (!Instance) Instance = this;
}

void QXAnalysisManager::CustomEvent(const std::string&) {}

bool QXAnalysisManager::FetchValue(const std::string&, bool type) {
  return type;
}
int QXAnalysisManager::FetchValue(const std::string&, int type) {
  return type;
}
std::string QXAnalysisManager::FetchValue(const std::string&, const std::string& type) {
  return type;
}
std::vector<std::string> QXAnalysisManager::FetchValue(const std::string&,
                                                       const std::vector<std::string>& type) {
  return type;
}

}  // namespace cs
