#pragma once
// Helpers shared by the scenario runner and its command families (scenario_*_commands.cpp): the
// parsing of arguments and the wording of failures. Nothing outside them includes this header.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/scenario_runner.h"
#include "platform/core/engine.h"

namespace cs::scenario_internal {

inline bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The longest single wait a script may ask for: a day of game time, or a million frames.
inline constexpr double kMaxWaitSeconds = 86400.0;
inline constexpr long long kMaxWaitFrames = 1'000'000;

inline bool ParseLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

inline std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

inline std::string Fmt(double v) {
  std::ostringstream o;
  o.precision(4);
  o << std::fixed << v;
  return o.str();
}

// The game's scripts write booleans as on/off, 1/0 or true/false.
inline bool ParseSwitch(const std::string& s, bool& out) {
  if (s == "on" || s == "1" || s == "true") {
    out = true;
    return true;
  }
  if (s == "off" || s == "0" || s == "false") {
    out = false;
    return true;
  }
  return false;
}

// The object at `path` (see ScenarioRunner::FindObject); false with `why` filled when none.
inline bool NeedObject(Engine& engine, const std::string& path, GameObject*& go, std::string& why) {
  go = ScenarioRunner::FindObject(engine, path);
  if (!go) why = "no object at " + Quote(path);
  return go != nullptr;
}

}  // namespace cs::scenario_internal
