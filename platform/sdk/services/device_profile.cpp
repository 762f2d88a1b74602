/*
 * Builds a phone description from configuration. FromConfig starts from the struct's defaults,
 * overrides them key by key and replaces out-of-range battery, density and screen values with
 * usable ones. The operating-system text comes last, because it may be composed from the API level
 * and build read earlier. Package names may arrive as JSON or as plain comma-separated text.
 */
#include "platform/sdk/services/device_profile.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/text_limits.h"
#include "platform/sdk/config.h"

namespace cs {
namespace {

// For text that is all whitespace the first erase empties the string and the second has nothing
// left to remove. The lambda takes unsigned char because std::isspace is undefined for negative
// char values.
std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::vector<std::string> ParsePackages(const std::string& text) {
  std::vector<std::string> out;
  std::string t = Trim(text);
  if (!t.empty() && t.front() == '[' && OutsideJsonProblem(t).empty()) {
    nlohmann::json j = nlohmann::json::parse(t, nullptr, false);
    if (j.is_array()) {
      // Entries that are not strings are skipped: ["a",1,"b"] gives a and b.
      for (auto& e : j)
        if (e.is_string()) out.push_back(e.get<std::string>());
      return out;
    }
    Log::Warning(
        "device: device.installedPackages is not a JSON array of names; reading it as a list");
  }
  size_t start = 0;
  // The bound is <= because a trailing comma leaves start equal to the size, where substr still
  // validly returns "". So "a, b,," yields "a", "b", "" and "", and the two empty items are
  // dropped.
  while (start <= t.size()) {
    size_t comma = t.find(',', start);
    std::string item =
        Trim(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!item.empty()) out.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

std::string DeviceProfile::AndroidOperatingSystem(int apiLevel, const std::string& buildId) {
  // Build.VERSION.RELEASE of each API level as phones report it.
  static const std::pair<int, const char*> kReleases[] = {
      {21, "5.0"},   {22, "5.1.1"}, {23, "6.0.1"}, {24, "7.0"}, {25, "7.1.2"}, {26, "8.0.0"},
      {27, "8.1.0"}, {28, "9"},     {29, "10"},    {30, "11"},  {31, "12"},    {32, "12"},
      {33, "13"},    {34, "14"},    {35, "15"},    {36, "16"}};
  // A level outside the table keeps this word: 20 gives "Android OS unknown / API-20 (...)".
  std::string release = "unknown";
  for (auto& [level, text] : kReleases)
    if (level == apiLevel) release = text;
  return "Android OS " + release + " / API-" + std::to_string(apiLevel) + " (" + buildId + ")";
}

DeviceProfile DeviceProfile::FromConfig(const Config& c) {
  DeviceProfile p;
  p.apiLevel = c.GetInt("device.apiLevel", p.apiLevel);
  p.buildId = c.GetString("device.build", p.buildId);
  // Empty doubles as "not given", so a key set to empty text also gets the composed text at the
  // end.
  p.operatingSystem = c.GetString("device.os", "");
  p.deviceModel = c.GetString("device.model", p.deviceModel);
  p.deviceUniqueIdentifier = c.GetString("device.id", p.deviceUniqueIdentifier);
  p.systemMemoryMB = c.GetInt("device.systemMemoryMB", p.systemMemoryMB);
  p.graphicsMemoryMB = c.GetInt("device.graphicsMemoryMB", p.graphicsMemoryMB);
  double battery = c.GetDouble("device.batteryLevel", p.batteryLevel);
  // Written as a negated range so that NaN, which fails every comparison, is rejected too. 1.5
  // becomes -1, while a configured -1 passes without a warning.
  if (!(battery >= 0.0 && battery <= 1.0) && battery != -1.0) {
    Log::Warning("device: device.batteryLevel must lie in 0..1 (or be -1 for unknown); using -1");
    battery = -1.0;
  }
  p.batteryLevel = static_cast<float>(battery);
  double density = c.GetDouble("device.density", p.displayDensity);
  if (!(density > 0.0 && density < 20.0)) {
    Log::Warning("device: device.density must be positive; using 2.625");
    density = 2.625;
  }
  p.displayDensity = static_cast<float>(density);
  p.screenWidth = std::max(1, c.GetInt("device.screenWidth", p.screenWidth));
  p.screenHeight = std::max(1, c.GetInt("device.screenHeight", p.screenHeight));
  // The default safe area fits only the default screen. Once either dimension is configured,
  // missing safe-area keys fall back to the full screen: a width of 1440 alone gives 0, 0, 1440,
  // 2400.
  bool sizeGiven = c.Has("device.screenWidth") || c.Has("device.screenHeight");
  Rect fallback =
      sizeGiven ? Rect(0, 0, static_cast<float>(p.screenWidth), static_cast<float>(p.screenHeight))
                : p.safeArea;
  p.safeArea = Rect(static_cast<float>(c.GetDouble("device.safeArea.x", fallback.x)),
                    static_cast<float>(c.GetDouble("device.safeArea.y", fallback.y)),
                    static_cast<float>(c.GetDouble("device.safeArea.width", fallback.width)),
                    static_cast<float>(c.GetDouble("device.safeArea.height", fallback.height)));
  if (c.Has("device.installedPackages"))
    p.installedPackages = ParsePackages(c.GetString("device.installedPackages"));
  std::string perm = c.GetString("device.notificationPermission", "denied");
  p.notificationsGranted = perm == "granted" || c.GetBool("device.notificationPermission", false);
  p.permissionDialogPausesApp =
      c.GetBool("device.permissionDialogPausesApp", p.permissionDialogPausesApp);
  if (p.operatingSystem.empty()) p.operatingSystem = AndroidOperatingSystem(p.apiLevel, p.buildId);
  return p;
}

}  // namespace cs
