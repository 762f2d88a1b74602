/*
 * Reads and writes bare JSON arrays of simple values. TryFromJson checks the limits, wraps the
 * text in an object, parses it without exceptions and passes each element to the Item
 * specialization for T, which decides whether the element fits. Bad text fails as a whole, whereas
 * a bad element is merely skipped and counted. FromJson is a thin layer that turns failure into an
 * empty vector.
 */
#include "services/json_helper.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/text_limits.h"

namespace cs {

namespace {

using nlohmann::json;

// One item of the array as T, or nothing when it has another type.
template <typename T>
std::optional<T> Item(const json& j);

template <>
std::optional<std::string> Item<std::string>(const json& j) {
  if (!j.is_string()) return std::nullopt;
  return j.get<std::string>();
}
template <>
std::optional<bool> Item<bool>(const json& j) {
  if (!j.is_boolean()) return std::nullopt;
  return j.get<bool>();
}
template <>
std::optional<double> Item<double>(const json& j) {
  // JSON booleans do not count as numbers, so true is skipped in a list of numbers.
  if (!j.is_number()) return std::nullopt;
  double d = j.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}
template <>
std::optional<float> Item<float>(const json& j) {
  std::optional<double> d = Item<double>(j);
  // A finite double can still be too large for a float: 1e39 is refused here, before a cast that
  // would be undefined.
  if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*d);
}
template <>
std::optional<int> Item<int>(const json& j) {
  if (j.is_number_integer()) {
    // Unsigned values above the signed range read as integers too.
    if (j.is_number_unsigned()) {
      // Read as unsigned first, because a value above the signed 64-bit range would turn negative
      // and could slip past an upper bound. 3000000000 exceeds 2147483647 and gives nothing.
      auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(v);
  }
  if (j.is_number_float()) {
    // Cutting the fraction before the range test lets 2147483647.5 through as 2147483647. 7.9
    // gives 7 and -7.9 gives -7.
    double d = std::trunc(j.get<double>());
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(d);
  }
  return std::nullopt;
}

}  // namespace

bool JsonHelper::IsWithinLimits(std::string_view text) {
  return text.size() <= kMaxBytes && JsonNestingDepth(text) <= kMaxDepth;
}

template <typename T>
std::optional<std::vector<T>> JsonHelper::TryFromJson(std::string_view text) {
  // The wrapper adds one level of nesting of its own.
  if (text.size() > kMaxBytes || !IsWithinLimits(text)) {
    Log::Warning("JsonHelper: the array text is too large or nested too deeply");
    return std::nullopt;
  }
  // The text ["a"] becomes { "array": ["a"]}.
  std::string wrapped = "{ \"array\": ";
  wrapped += text;
  wrapped += "}";
  json doc = json::parse(wrapped, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("JsonHelper: the text is not a JSON array");
    return std::nullopt;
  }
  auto it = doc.find("array");
  // The text null parses well inside the wrapper and is caught only here, by the type of the
  // member.
  if (it == doc.end() || !it->is_array()) {
    Log::Warning("JsonHelper: the text is not a JSON array");
    return std::nullopt;
  }
  std::vector<T> out;
  out.reserve(it->size());
  int skipped = 0;
  for (const json& item : *it) {
    // Skipping closes the gap, so positions can shift: [1,"x",2] read as int gives {1,2} and one
    // skipped item.
    if (std::optional<T> v = Item<T>(item)) {
      out.push_back(std::move(*v));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0)
    Log::Warning("JsonHelper: " + std::to_string(skipped) +
                 " array item(s) of another type were skipped");
  return out;
}

template <typename T>
std::vector<T> JsonHelper::FromJson(std::string_view text) {
  // An empty vector may mean an empty array or a failure; callers that need the difference use
  // TryFromJson.
  std::optional<std::vector<T>> r = TryFromJson<T>(text);
  return r ? std::move(*r) : std::vector<T>{};
}

template <typename T>
std::string JsonHelper::ToJson(const std::vector<T>& array) {
  json j = json::array();
  for (const T& v : array) j.push_back(v);
  // Invalid UTF-8 is replaced instead of throwing. A NaN or infinite number is written as null,
  // which reading skips.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The element types the game reads.
template std::optional<std::vector<std::string>> JsonHelper::TryFromJson<std::string>(
    std::string_view);
// The template bodies are in this source file, so other sources can link only against the types
// instantiated here. A new element type needs an Item specialization and its own three lines.
template std::vector<std::string> JsonHelper::FromJson<std::string>(std::string_view);
template std::string JsonHelper::ToJson<std::string>(const std::vector<std::string>&);
template std::optional<std::vector<int>> JsonHelper::TryFromJson<int>(std::string_view);
template std::vector<int> JsonHelper::FromJson<int>(std::string_view);
template std::string JsonHelper::ToJson<int>(const std::vector<int>&);
template std::optional<std::vector<double>> JsonHelper::TryFromJson<double>(std::string_view);
template std::vector<double> JsonHelper::FromJson<double>(std::string_view);
template std::string JsonHelper::ToJson<double>(const std::vector<double>&);
template std::optional<std::vector<float>> JsonHelper::TryFromJson<float>(std::string_view);
template std::vector<float> JsonHelper::FromJson<float>(std::string_view);
template std::string JsonHelper::ToJson<float>(const std::vector<float>&);
template std::optional<std::vector<bool>> JsonHelper::TryFromJson<bool>(std::string_view);
template std::vector<bool> JsonHelper::FromJson<bool>(std::string_view);
template std::string JsonHelper::ToJson<bool>(const std::vector<bool>&);

}  // namespace cs
