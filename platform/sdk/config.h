#pragma once
// Build configuration: ad-unit identifiers, SDK keys, addresses, the simulated device profile and
// the simulated ad fill and latency. Read from a JSON file shipped with the game; nested objects
// flatten to dotted keys ("ads.mediation.interstitialUnit"); `--set key=value` overrides.
// Values of secret keys (see IsSecretKey) are never written to the log.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class Config {
 public:
  // What a value was written as in the JSON file (a `--set` value is Text until it is compared).
  enum class Kind { Text, Number, Bool, Array, Null };

  // False (with an error in the log) when the file is missing or not a JSON object; the values
  // read so far stay.
  bool LoadFile(const std::string& path);
  // False, with the reason in `why` (when given), for text that is not a JSON object or is past
  // the size and depth limits of outside text.
  bool LoadText(std::string_view json, std::string* why = nullptr);
  // "key=value"; the value is kept as text and converted on read.
  bool ApplyOverride(std::string_view assignment);
  void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string GetString(std::string_view key, std::string_view def = "") const;
  double GetDouble(std::string_view key, double def = 0.0) const;
  int GetInt(std::string_view key, int def = 0) const;
  bool GetBool(std::string_view key, bool def = false) const;
  std::vector<std::string> Keys(std::string_view prefix = "") const;
  // The kind a key was read as; Text for a key set by hand or absent.
  Kind KindOf(std::string_view key) const;

  // Lays `other` over this configuration: each of its values replaces this one's. A key this
  // configuration does not know, or a value of another kind than the one it replaces (a text
  // where a number stood), is a warning naming the key; the value is taken all the same.
  void LayerOver(const Config& other, std::string_view what);
  // Checks a "key=value" override the same way before applying it; the key then counts as the
  // user's own command-line choice (FromCommandLine).
  bool ApplyCheckedOverride(std::string_view assignment);
  bool FromCommandLine(std::string_view key) const { return cli_keys_.count(key) > 0; }

  // The file a path setting names, inside `dataDir`: a relative path is taken below it; an
  // absolute one, or one that climbs out with "..", only when the user gave it on the command
  // line, else `fallback` (relative to `dataDir`) with a warning. Empty when `dataDir` is empty
  // and the path would need it.
  std::string DataPath(std::string_view key, std::string_view fallback,
                       const std::string& dataDir) const;

  // Keys whose values must stay out of logs: identifiers, keys, tokens, secrets.
  static bool IsSecretKey(std::string_view key);
  // "key = value" lines for a diagnostic dump, secrets masked.
  std::string Describe() const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, Kind, std::less<>> kinds_;
  std::set<std::string, std::less<>> cli_keys_;
};

}  // namespace cs
