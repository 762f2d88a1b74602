/*
 * Checks each custom event against the service's limits, keeps the accepted ones and hands them to
 * the optional sink. The switch, the record and the list of recent acceptance times share one
 * mutex, so a check and the recording that follows it are one step. Refusals are logged and the
 * sink is written after that mutex is released.
 */
#include "platform/sdk/services/simulated_engine_analytics.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/services/analytics_sink.h"

namespace cs {

const char* ToString(AnalyticsResult r) {
  switch (r) {
    case AnalyticsResult::Ok:
      return "Ok";
    case AnalyticsResult::NotInitialized:
      return "NotInitialized";
    case AnalyticsResult::AnalyticsDisabled:
      return "AnalyticsDisabled";
    case AnalyticsResult::TooManyItems:
      return "TooManyItems";
    case AnalyticsResult::SizeLimitReached:
      return "SizeLimitReached";
    case AnalyticsResult::TooManyRequests:
      return "TooManyRequests";
    case AnalyticsResult::InvalidData:
      return "InvalidData";
    case AnalyticsResult::UnsupportedPlatform:
      return "UnsupportedPlatform";
  }
  // Reached for a value outside the enumeration; the switch has no default, so a compiler can warn
  // when a new result is not listed.
  return "InvalidData";
}

SimulatedEngineAnalytics::SimulatedEngineAnalytics(std::shared_ptr<AnalyticsSink> sink)
    : sink_(std::move(sink)) {}

void SimulatedEngineAnalytics::SetEnabled(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
}

std::vector<AnalyticsEvent> SimulatedEngineAnalytics::recordedEvents() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// The first failing test decides the answer, so a disabled service hides faulty data, and faulty
// data hides a size problem.
AnalyticsResult SimulatedEngineAnalytics::CustomEvent(
    std::string_view name, const std::map<std::string, AnalyticsValue>& data) {
  DateTime now =
      Engine::HasCurrent() ? Engine::Current().clock().Now() : std::chrono::system_clock::now();
  AnalyticsResult result = AnalyticsResult::Ok;
  AnalyticsEvent e;
  {
    std::lock_guard lock(mutex_);
    // The size is the name, the keys and the values together, with 8 bytes for a number. The name
    // "level" with "stage" = 3.0 comes to 5 + 5 + 8 = 18. An empty name, an empty key or a number
    // that is not finite makes the event invalid.
    size_t bytes = name.size();
    bool invalid = name.empty();
    for (auto& [k, v] : data) {
      bytes += k.size();
      if (k.empty()) invalid = true;
      if (const auto* s = std::get_if<std::string>(&v))
        bytes += s->size();
      else if (!std::isfinite(std::get<double>(v)))
        invalid = true;
      else
        bytes += 8;
    }
    while (!recent_.empty() && now - recent_.front() >= std::chrono::hours(1)) recent_.pop_front();
    // The limits themselves still pass: 10 items and 500 bytes are accepted, 11 items or 501 bytes
    // are not.
    if (!enabled_)
      result = AnalyticsResult::AnalyticsDisabled;
    else if (invalid)
      result = AnalyticsResult::InvalidData;
    else if (static_cast<int>(data.size()) > kMaxItems)
      result = AnalyticsResult::TooManyItems;
    else if (bytes > kMaxBytes)
      result = AnalyticsResult::SizeLimitReached;
    else if (static_cast<int>(recent_.size()) >= kMaxPerHour)
      result = AnalyticsResult::TooManyRequests;

    if (result == AnalyticsResult::Ok) {
      // Refused events do not use up the hourly allowance. After 100 acceptances within an hour
      // the next is refused until the oldest is a full hour old.
      recent_.push_back(now);
      e.time = now;
      e.source = "engine";
      e.name = std::string(name);
      for (auto& [k, v] : data) e.parameters.emplace_back(k, v);
      events_.push_back(e);
    }
  }
  if (result != AnalyticsResult::Ok) {
    Log::Warning("engine analytics: event '" + std::string(name) + "' refused (" +
                 ToString(result) + ")");
    return result;
  }
  // Without a sink the event is still kept in events_ and answered with Ok.
  if (sink_) sink_->Write(e);
  return result;
}

}  // namespace cs
