#include "platform/sdk/config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/text_limits.h"

namespace cs {
namespace {

void Flatten(const nlohmann::json& j, const std::string& prefix,
             std::map<std::string, std::string, std::less<>>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
  } else if (j.is_string()) {
    out[prefix] = j.get<std::string>();
  } else if (j.is_boolean()) {
    out[prefix] = j.get<bool>() ? "true" : "false";
  } else if (j.is_null()) {
    out[prefix] = "";
  } else {
    out[prefix] = j.dump();  // numbers and arrays as their JSON text
  }
}

std::string Lower(std::string_view s) {
  std::string r(s);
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
  if (!LoadText(ss.str())) {
    Log::Error("config: " + path + " is not a JSON object; using the built-in defaults");
    return false;
  }
  return true;
}

bool Config::LoadText(std::string_view text) {
  if (std::string problem = OutsideJsonProblem(text); !problem.empty()) {
    Log::Error("config: the configuration text " + problem + "; it is not read");
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  Flatten(j, "", values_);
  return true;
}

bool Config::ApplyOverride(std::string_view assignment) {
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    Log::Error("config: an override must read key=value, got '" + std::string(assignment) + "'");
    return false;
  }
  values_[std::string(assignment.substr(0, eq))] = std::string(assignment.substr(eq + 1));
  return true;
}

std::string Config::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(def) : it->second;
}

double Config::GetDouble(std::string_view key, double def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string& s = it->second;
  double v = def;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() ? v : def;
}

int Config::GetInt(std::string_view key, int def) const {
  double d = GetDouble(key, static_cast<double>(def));
  if (d > 2147483647.0 || d < -2147483648.0) return def;
  return static_cast<int>(d);
}

bool Config::GetBool(std::string_view key, bool def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  std::string v = Lower(it->second);
  if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
  if (v == "false" || v == "0" || v == "no" || v == "off") return false;
  return def;
}

std::vector<std::string> Config::Keys(std::string_view prefix) const {
  std::vector<std::string> out;
  for (auto& [k, v] : values_)
    if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(k);
  return out;
}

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
