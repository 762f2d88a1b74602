#pragma once
// The persistent preferences store as the game sees it (typed keys over one store). A key read
// with another type than it was written returns the default. The lasting implementation is the
// SQLite store in platform/prefs; this header also has a plain in-memory one.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cs {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int GetInt(std::string_view key, int def = 0) = 0;
  virtual float GetFloat(std::string_view key, float def = 0.0f) = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = "") = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;
};

class MemoryPrefsStore final : public PrefsStore {
 public:
  int GetInt(std::string_view key, int def = 0) override;
  float GetFloat(std::string_view key, float def = 0.0f) override;
  std::string GetString(std::string_view key, std::string_view def = "") override;
  void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
  void SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
  void SetString(std::string_view key, std::string_view value) override {
    values_[std::string(key)] = std::string(value);
  }
  bool HasKey(std::string_view key) override { return values_.count(std::string(key)) > 0; }
  void DeleteKey(std::string_view key) override { values_.erase(std::string(key)); }
  void DeleteAll() override { values_.clear(); }
  void Save() override {}
  // Every key, sorted.
  std::vector<std::string> Keys() const;

 private:
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> values_;
};

// The engine's store, reached the way game code expects (`PlayerPrefs::GetInt("Coins", 0)`).
class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0.0f) {
    return Store().GetFloat(key, def);
  }
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return Store().GetString(key, def);
  }
  static void SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
  static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
  static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static void Save() { Store().Save(); }
  // The store in use; an in-memory one until the application installs its own.
  static PrefsStore& Store();
  static void SetStore(std::shared_ptr<PrefsStore> store);
};

}  // namespace cs
