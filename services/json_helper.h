#pragma once
// Reader of bare JSON arrays, which the JSON record reader cannot take on their own: the text is
// wrapped as { "array": <text>} and the wrapper's one member is read. This is how a remote list
// of device identifiers (["a","b"]) becomes a list.
//
// Malformed text, a wrapper whose member is not an array (null included), text above 1 MiB or
// nested deeper than 64 levels gives a warning and an empty result (TryFromJson: no result).
// Items of another type than T are skipped with a warning. Supported T: std::string, int,
// double, float, bool.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class JsonHelper {
 public:
  JsonHelper() = delete;

  template <typename T>
  static std::vector<T> FromJson(std::string_view json);
  template <typename T>
  static std::optional<std::vector<T>> TryFromJson(std::string_view json);
  // The compact JSON text of the array: ["a","b"].
  template <typename T>
  static std::string ToJson(const std::vector<T>& array);

  // Size and nesting limits every JSON reader of remote text applies before parsing.
  static bool IsWithinLimits(std::string_view text);
  static constexpr size_t kMaxBytes = 1u << 20;
  static constexpr int kMaxDepth = 64;
};

}  // namespace cs
