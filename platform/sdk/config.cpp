/*
 * Holds settings as flat text under dotted keys, with a second map recording the JSON kind each
 * loaded value had. JSON text is checked, parsed and flattened into both maps; another Config can
 * then be layered on top, and key=value overrides replace single entries. Type checks on layers
 * and overrides only log warnings, so the typed getters are what finally turn text into a value or
 * fall back to the caller's default. Load the defaults first, because layers and checked overrides
 * judge a key by what is already there.
 */
#include "platform/sdk/config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/text_limits.h"

namespace cs {
namespace {

// Recurses through objects, joining names with dots, so {"a":{"b":1}} yields "a.b" = "1". An empty
// object leaves no entry. Keys already in the maps are overwritten and the others stay, so a
// second load merges into the first.
void Flatten(const nlohmann::json& j, const std::string& prefix,
             std::map<std::string, std::string, std::less<>>& out,
             std::map<std::string, Config::Kind, std::less<>>& kinds) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out, kinds);
    return;
  }
  if (j.is_string()) {
    out[prefix] = j.get<std::string>();
    kinds[prefix] = Config::Kind::Text;
  } else if (j.is_boolean()) {
    out[prefix] = j.get<bool>() ? "true" : "false";
    kinds[prefix] = Config::Kind::Bool;
  } else if (j.is_null()) {
    out[prefix] = "";
    kinds[prefix] = Config::Kind::Null;
  } else {
    out[prefix] = j.dump();  // numbers and arrays as their JSON text
    kinds[prefix] = j.is_array() ? Config::Kind::Array : Config::Kind::Number;
  }
}

const char* KindName(Config::Kind k) {
  switch (k) {
    case Config::Kind::Text:
      return "text";
    case Config::Kind::Number:
      return "number";
    case Config::Kind::Bool:
      return "true or false";
    case Config::Kind::Array:
      return "list";
    case Config::Kind::Null:
      return "null";
  }
  return "value";
}

// Whether `text` can stand where a value of `kind` stood.
bool Fits(Config::Kind kind, const std::string& text) {
  switch (kind) {
    case Config::Kind::Number: {
      double v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The parse must consume the whole text: "12px" yields 12 but stops at 'p', so it does not
      // fit.
      return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v);
    }
    case Config::Kind::Bool: {
      std::string l = text;
      std::transform(l.begin(), l.end(), l.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      return l == "true" || l == "false" || l == "1" || l == "0" || l == "yes" || l == "no" ||
             l == "on" || l == "off";
    }
    case Config::Kind::Array:
      // Only the opening bracket is looked at; the list itself is not parsed here.
      return !text.empty() && text.front() == '[';
    default:
      return true;
  }
}

std::string Lower(std::string_view s) {
  std::string r(s);
  // The unsigned char parameter matters: passing tolower a negative char is undefined behaviour.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  return r;
}

}  // namespace

bool Config::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Error("config: cannot read " + path + "; using the built-in defaults");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  if (!LoadText(ss.str(), &why)) {
    Log::Error("config: " + path + " " + why + "; it is not read");
    return false;
  }
  return true;
}

// Both checks come before Flatten, so rejected text leaves the existing settings untouched. The
// reason is worded to follow the file path in LoadFile's log message.
bool Config::LoadText(std::string_view text, std::string* why) {
  if (std::string problem = OutsideJsonProblem(text); !problem.empty()) {
    if (why) *why = problem;
    return false;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (why) *why = "is not a JSON object";
    return false;
  }
  Flatten(j, "", values_, kinds_);
  return true;
}

// Splits at the first '=', so "a=b=c" sets "a" to "b=c", and "a=" stores an empty text. The
// recorded kind is left alone, so later checks still measure the key against its loaded kind.
bool Config::ApplyOverride(std::string_view assignment) {
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    Log::Error("config: an override must read key=value, got '" + std::string(assignment) + "'");
    return false;
  }
  values_[std::string(assignment.substr(0, eq))] = std::string(assignment.substr(eq + 1));
  return true;
}

Config::Kind Config::KindOf(std::string_view key) const {
  auto it = kinds_.find(key);
  return it == kinds_.end() ? Kind::Text : it->second;
}

void Config::LayerOver(const Config& other, std::string_view what) {
  for (const auto& [key, value] : other.values_) {
    auto known = values_.find(key);
    if (known == values_.end()) {
      Log::Warning("config: " + std::string(what) + " sets '" + key +
                   "', which the game does not know (a typo?)");
    } else if (KindOf(key) != Kind::Null && other.KindOf(key) != KindOf(key) &&
               !Fits(KindOf(key), value)) {
      Log::Warning("config: " + std::string(what) + " sets '" + key + "' to a " +
                   KindName(other.KindOf(key)) + " where a " + KindName(KindOf(key)) +
                   " is expected; the game may read its default instead");
    }
    // The layer wins even after a warning, and its kind becomes the one that later layers and
    // overrides are checked against.
    values_[key] = value;
    kinds_[key] = other.KindOf(key);
  }
}

bool Config::ApplyCheckedOverride(std::string_view assignment) {
  size_t eq = assignment.find('=');
  // ApplyOverride logs the malformed text and returns false.
  if (eq == std::string_view::npos || eq == 0) return ApplyOverride(assignment);
  const std::string key(assignment.substr(0, eq));
  const std::string value(assignment.substr(eq + 1));
  if (!Has(key)) {
    Log::Warning("config: --set " + key + " names a key the game does not know (a typo?)");
  } else if (!Fits(KindOf(key), value)) {
    Log::Warning("config: --set " + key + " wants a " + std::string(KindName(KindOf(key))) +
                 ", not \"" + (IsSecretKey(key) ? std::string("<hidden>") : value) + "\"");
  }
  if (!ApplyOverride(assignment)) return false;
  // Recorded only once the override is in place. The plain ApplyOverride does not do this, and
  // DataPath treats command-line keys differently.
  cli_keys_.insert(key);
  return true;
}

std::string Config::DataPath(std::string_view key, std::string_view fallback,
                             const std::string& dataDir) const {
  namespace fs = std::filesystem;
  const std::string value = GetString(key, fallback);
  const fs::path p(value);
  // Normalising first exposes a climb hidden mid-path: "a/../../b" becomes "../b" and escapes,
  // while "a/../b" becomes "b" and stays inside.
  const fs::path normal = p.lexically_normal();
  const bool escapes = p.is_absolute() || (!normal.empty() && *normal.begin() == "..");
  if (!escapes) return dataDir.empty() ? "" : (fs::path(dataDir) / normal).string();
  // An escaping path from the command line is returned as written, without dataDir in front.
  if (FromCommandLine(key)) return value;
  Log::Warning("config: " + std::string(key) + " points outside the data folder (" + value +
               "); only a --set on the command line may do that. Using " + std::string(fallback));
  return dataDir.empty() ? "" : (fs::path(dataDir) / fs::path(fallback)).string();
}

std::string Config::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(def) : it->second;
}

// Reads a leading number, so "1.5s" gives 1.5, less strict than Fits. Text that starts with a
// space or '+' gives the default.
double Config::GetDouble(std::string_view key, double def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string& s = it->second;
  double v = def;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // "nan" and "inf" parse, but no setting means them, and a NaN slips through every clamp.
  return r.ec == std::errc() && std::isfinite(v) ? v : def;
}

int Config::GetInt(std::string_view key, int def) const {
  double d = GetDouble(key, static_cast<double>(def));
  // The range test must precede the cast, since converting an out-of-range double to int is
  // undefined. Fractions are cut toward zero: "2.9" gives 2 and "-2.9" gives -2.
  if (d > 2147483647.0 || d < -2147483648.0) return def;
  return static_cast<int>(d);
}

// Accepts the same words as Fits does for a Bool, in any letter case; keep the two lists in step.
bool Config::GetBool(std::string_view key, bool def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  std::string v = Lower(it->second);
  if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
  if (v == "false" || v == "0" || v == "no" || v == "off") return false;
  return def;
}

// The prefix is matched as plain characters, so "ad" also finds "ads.x"; end it with a dot to
// select one group. An empty prefix returns every key.
std::vector<std::string> Config::Keys(std::string_view prefix) const {
  std::vector<std::string> out;
  for (auto& [k, v] : values_)
    if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(k);
  return out;
}

// Matches substrings in any letter case, so it errs toward hiding: "monkey" counts as secret
// because it contains "key".
bool Config::IsSecretKey(std::string_view key) {
  std::string k = Lower(key);
  for (const char* w : {"key", "unit", "token", "secret", "password", "appid", "app_id", "adid"})
    if (k.find(w) != std::string::npos) return true;
  return false;
}

std::string Config::Describe() const {
  std::string out;
  for (auto& [k, v] : values_) out += k + " = " + (IsSecretKey(k) ? "<hidden>" : v) + "\n";
  return out;
}

}  // namespace cs
