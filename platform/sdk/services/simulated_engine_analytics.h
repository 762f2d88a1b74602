#pragma once
// The engine analytics stand-in: checks events as the engine's service does, records the ones it
// accepts and writes them to the JSON-lines sink with the source "engine".

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sdk/services/engine_analytics.h"

namespace cs {

class AnalyticsSink;

class SimulatedEngineAnalytics final : public IEngineAnalytics {
 public:
  explicit SimulatedEngineAnalytics(std::shared_ptr<AnalyticsSink> sink = nullptr);

  AnalyticsResult CustomEvent(std::string_view name,
                              const std::map<std::string, AnalyticsValue>& data) override;

  // Switched off, every event answers AnalyticsDisabled.
  void SetEnabled(bool on);
  std::vector<AnalyticsEvent> recordedEvents() const;

  static constexpr int kMaxItems = 10;
  static constexpr size_t kMaxBytes = 500;
  static constexpr int kMaxPerHour = 100;

 private:
  std::shared_ptr<AnalyticsSink> sink_;
  mutable std::mutex mutex_;
  bool enabled_ = true;
  std::vector<AnalyticsEvent> events_;
  std::deque<DateTime> recent_;
};

}  // namespace cs
