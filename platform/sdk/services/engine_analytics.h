#pragma once
// The engine's own analytics service: custom events with a name and a small dictionary. The
// service refuses events the way the engine's does and says why in its result; a refused event
// is also logged as a warning.

#include <map>
#include <string>
#include <string_view>

#include "platform/sdk/services/analytics_event.h"

namespace cs {

enum class AnalyticsResult {
  Ok = 0,
  NotInitialized,
  AnalyticsDisabled,
  TooManyItems,      // more than 10 entries
  SizeLimitReached,  // name, keys and text values above 500 bytes together
  TooManyRequests,   // more than 100 events within an hour
  InvalidData,       // empty name or key, or a number that is not finite
  UnsupportedPlatform,
};
const char* ToString(AnalyticsResult r);

class IEngineAnalytics {
 public:
  virtual ~IEngineAnalytics() = default;
  virtual AnalyticsResult CustomEvent(std::string_view name,
                                      const std::map<std::string, AnalyticsValue>& data) = 0;
};

}  // namespace cs
