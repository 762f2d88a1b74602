#pragma once
// An analytics event as the services SDK and the engine's analytics service take it: a name and
// typed parameters (text or a double), stamped with the device date-time when it is logged.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/clock.h"

namespace cs {

using AnalyticsValue = std::variant<std::string, double>;

struct AnalyticsParameter {
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, AnalyticsValue v) : name(std::move(n)), value(std::move(v)) {}
  std::string name;
  AnalyticsValue value;
};

struct AnalyticsEvent {
  DateTime time;
  std::string source;  // "services" or "engine"
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

// The text of a value as a log line would show it ("USD", "0.0125").
std::string ToText(const AnalyticsValue& v);

// The checks the services SDK applies before it accepts an event: the name is 1 to 40 letters,
// digits and underscores starting with a letter, without a reserved prefix ("firebase_",
// "google_", "ga_") and not one of the names the SDK logs itself ("session_start", ...); at most
// 25 parameters whose names follow the same rules; text values of at most 100 characters;
// numbers finite. Returns the reason the event is refused, or "" when it is valid.
std::string CheckAnalyticsEvent(std::string_view name,
                                const std::vector<AnalyticsParameter>& parameters);

constexpr int kMaxAnalyticsNameLength = 40;
constexpr int kMaxAnalyticsParameters = 25;
constexpr int kMaxAnalyticsTextValueLength = 100;
constexpr int kMaxDistinctAnalyticsEvents = 500;

}  // namespace cs
