/*
 * Converts a configuration text to a boolean, a double or a whole number. The Try methods do the
 * parsing and return nothing when the text does not convert; the plain views call them and turn
 * that into a warning and a zero or false result.
 */
#include "platform/sdk/services/config_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/core/log.h"

namespace cs {
namespace {

std::string_view Trim(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The size test comes first, because std::equal would otherwise read past the end of a shorter
  // b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Values are logged clipped: a remote value may be a whole JSON document.
std::string Clip(const std::string& s) {
  // A text of 61 characters becomes its first 57 plus three dots, so the result is at most 60.
  return s.size() <= 60 ? s : s.substr(0, 57) + "...";
}

}  // namespace

const char* ToString(ValueSource s) {
  switch (s) {
    case ValueSource::StaticValue:
      return "Static";
    case ValueSource::DefaultValue:
      return "Default";
    case ValueSource::RemoteValue:
      return "Remote";
  }
  return "Static";
}

std::optional<bool> ConfigValue::TryBoolean() const {
  // Not trimmed, unlike the numeric views: " true" does not convert.
  std::string_view t = text_;
  for (std::string_view w : {"1", "true", "t", "yes", "y", "on"})
    if (EqualsNoCase(t, w)) return true;
  for (std::string_view w : {"0", "false", "f", "no", "n", "off", ""})
    if (EqualsNoCase(t, w)) return false;
  return std::nullopt;
}

std::optional<double> ConfigValue::TryDouble() const {
  std::string_view t = Trim(text_);
  // from_chars rejects a leading plus, so it is dropped here: "+5" reads as 5.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  double v = 0.0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The end pointer must reach the end of the text, which refuses "12abc". from_chars accepts
  // "inf" and "nan", so the finite test is needed as well.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int64_t> ConfigValue::TryLong() const {
  std::string_view t = Trim(text_);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // "1.0" stops at the point and is refused, and 9223372036854775808 is one past the range and
  // fails with an error code.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

bool ConfigValue::BooleanValue() const {
  if (auto b = TryBoolean()) return *b;
  Log::Warning("remote config: value '" + Clip(text_) + "' of '" + key_ +
               "' is not a boolean; reading false");
  return false;
}

double ConfigValue::DoubleValue() const {
  // A key with no value anywhere reads 0 quietly; an empty default or remote text still falls
  // through to the warning.
  if (source_ == ValueSource::StaticValue && text_.empty()) return 0.0;
  if (auto d = TryDouble()) return *d;
  Log::Warning("remote config: value '" + Clip(text_) + "' of '" + key_ +
               "' is not a number; reading 0");
  return 0.0;
}

int64_t ConfigValue::LongValue() const {
  if (source_ == ValueSource::StaticValue && text_.empty()) return 0;
  if (auto l = TryLong()) return *l;
  Log::Warning("remote config: value '" + Clip(text_) + "' of '" + key_ +
               "' is not a whole number; reading 0");
  return 0;
}

}  // namespace cs
