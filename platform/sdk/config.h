#pragma once
// Build configuration: ad-unit identifiers, SDK keys, addresses, the simulated device profile and
// the simulated ad fill and latency. Read from a JSON file shipped with the game; nested objects
// flatten to dotted keys ("ads.mediation.interstitialUnit"); `--set key=value` overrides.
// Values of secret keys (see IsSecretKey) are never written to the log.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class Config {
 public:
  // False (with an error in the log) when the file is missing or not a JSON object; the values
  // read so far stay.
  bool LoadFile(const std::string& path);
  bool LoadText(std::string_view json);
  // "key=value"; the value is kept as text and converted on read.
  bool ApplyOverride(std::string_view assignment);
  void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string GetString(std::string_view key, std::string_view def = "") const;
  double GetDouble(std::string_view key, double def = 0.0) const;
  int GetInt(std::string_view key, int def = 0) const;
  bool GetBool(std::string_view key, bool def = false) const;
  std::vector<std::string> Keys(std::string_view prefix = "") const;

  // Keys whose values must stay out of logs: identifiers, keys, tokens, secrets.
  static bool IsSecretKey(std::string_view key);
  // "key = value" lines for a diagnostic dump, secrets masked.
  std::string Describe() const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace cs
