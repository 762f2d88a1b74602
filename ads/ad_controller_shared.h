#pragma once
// What the ad controller's sources share: the SDK it drives, its log line shapes, the clock test
// and the subscription helper. Only the ad controller's own sources include this.

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "ads/ad_controller.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "services/qx_analysis_manager.h"

namespace cs::ad_controller_detail {

inline IAdMediationSdk& Sdk() {
  return AdSdks::Mediation();
}

inline void Framed(const std::string& text) {
  Log::Info("-------- " + text + " --------");
}

inline void AppOpenLine(const std::string& text) {
  Log::Info("=============> " + text + " <===============");
}

// now >= clock + seconds. A clock that was never set never blocks; a negative interval (a bad
// remote value) counts as none.
inline bool Passed(DateTime clock, int seconds) {
  if (clock == DateTime::min()) return true;
  return Time::Now() >= clock + std::chrono::seconds(std::max(0, seconds));
}

inline QXAnalysisManager* Analytics() {
  return QXAnalysisManager::Instance.get();
}

}  // namespace cs::ad_controller_detail

namespace cs {

template <typename Ev, typename F>
void AdController::Subscribe(Ev& event, F listener, bool dropOnDestroy) {
  int id = event.AddListener(std::move(listener));
  if (dropOnDestroy) unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

}  // namespace cs
