/*
 * Turns analytics values into text and decides whether an event may be logged. CheckAnalyticsEvent
 * works from the cheapest test to the most detailed: the event name, the reserved names, the
 * parameter count, then each parameter in turn, and it returns the reason of the first test that
 * fails. An empty result means the event is valid, so callers test the text for emptiness.
 * CheckName holds the spelling rules that event and parameter names share. Nothing here keeps
 * state between calls.
 */
#include "platform/sdk/services/analytics_event.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cs {
namespace {

// Matched with exact case, and applied to parameter names as well as event names.
constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

// Events the SDK logs automatically; an app may not log them itself.
constexpr std::array<std::string_view, 31> kReservedNames = {"ad_activeview",
                                                             "ad_click",
                                                             "ad_exposure",
                                                             "ad_query",
                                                             "ad_reward",
                                                             "adunit_exposure",
                                                             "app_background",
                                                             "app_clear_data",
                                                             "app_exception",
                                                             "app_remove",
                                                             "app_store_refund",
                                                             "app_store_subscription_cancel",
                                                             "app_store_subscription_convert",
                                                             "app_store_subscription_renew",
                                                             "app_update",
                                                             "app_upgrade",
                                                             "dynamic_link_app_open",
                                                             "dynamic_link_app_update",
                                                             "dynamic_link_first_open",
                                                             "error",
                                                             "first_open",
                                                             "first_visit",
                                                             "in_app_purchase",
                                                             "notification_dismiss",
                                                             "notification_foreground",
                                                             "notification_open",
                                                             "notification_receive",
                                                             "os_update",
                                                             "session_start",
                                                             "session_start_with_rollout",
                                                             "user_engagement"};

// Plain ASCII ranges, so the result depends neither on the locale nor on the sign of char; the
// bytes of a non-ASCII letter are not letters here.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Characters, not bytes: a UTF-8 continuation byte does not start one.
size_t CharacterCount(std::string_view s) {
  // "é" is the two bytes C3 A9: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, so the
  // result is 1.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// "" when `name` is a valid event or parameter name.
std::string CheckName(std::string_view what, std::string_view name) {
  // Must come first, because name[0] is read below.
  if (name.empty()) return std::string(what) + " is empty";
  // Counts bytes, which equals characters for any name that passes, since the loop below admits
  // ASCII only.
  if (name.size() > kMaxAnalyticsNameLength)
    return std::string(what) + " '" + std::string(name) + "' is longer than " +
           std::to_string(kMaxAnalyticsNameLength) + " characters";
  if (!IsLetter(name[0]))
    return std::string(what) + " '" + std::string(name) + "' must start with a letter";
  for (char c : name)
    if (!IsLetter(c) && !IsDigit(c) && c != '_')
      return std::string(what) + " '" + std::string(name) +
             "' may hold only letters, digits and underscores";
  // substr stops at the end of a short name, so "ga" compares unequal to "ga_" and passes.
  for (auto p : kReservedPrefixes)
    if (name.substr(0, p.size()) == p)
      return std::string(what) + " '" + std::string(name) + "' uses the reserved prefix '" +
             std::string(p) + "'";
  return {};
}

}  // namespace

// Text comes back unchanged; a number is printed with growing precision until parsing the result
// gives the same double.
std::string ToText(const AnalyticsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  double d = std::get<double>(v);
  // Ample room: 17 digits with sign, point and a three-digit exponent take 24 characters.
  char buf[64];
  // The shortest text that reads back as the same double.
  for (int prec = 1; prec <= 17; ++prec) {
    // 0.0125 gives "0.01", then "0.013", then "0.0125", which reads back equal and ends the loop.
    // Seventeen digits are enough for any finite double. NaN never equals itself, so it runs all
    // 17 rounds and keeps the last text.
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

std::string CheckAnalyticsEvent(std::string_view name,
                                const std::vector<AnalyticsParameter>& parameters) {
  if (auto e = CheckName("event name", name); !e.empty()) return e;
  // Only event names are held against this list; a parameter may be called "error".
  for (auto r : kReservedNames)
    if (name == r) return "event name '" + std::string(name) + "' is reserved";
  if (parameters.size() > kMaxAnalyticsParameters)
    return "event '" + std::string(name) + "' has " + std::to_string(parameters.size()) +
           " parameters; at most " + std::to_string(kMaxAnalyticsParameters) + " are allowed";
  for (const auto& p : parameters) {
    // Stops at the first bad parameter, so the reason names one problem even when several exist.
    if (auto e = CheckName("parameter name", p.name); !e.empty()) return e;
    if (const auto* s = std::get_if<std::string>(&p.value)) {
      // The limit is in characters: 100 two-byte letters pass although they take 200 bytes. Empty
      // text passes too.
      if (CharacterCount(*s) > kMaxAnalyticsTextValueLength)
        return "parameter '" + p.name + "' has a text value longer than " +
               std::to_string(kMaxAnalyticsTextValueLength) + " characters";
    } else if (!std::isfinite(std::get<double>(p.value))) {
      // JSON has no spelling for infinity or NaN, so such a number could not be written to the log
      // file as a number.
      return "parameter '" + p.name + "' is not a finite number";
    }
  }
  return {};
}

}  // namespace cs
