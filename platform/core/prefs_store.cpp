/*
 * Reads typed values from a sorted in-memory map and holds the single store pointer behind
 * PlayerPrefs, which starts out as such a map.
 */
#include "platform/core/prefs_store.h"

namespace cs {

int MemoryPrefsStore::GetInt(std::string_view key, int def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float MemoryPrefsStore::GetFloat(std::string_view key, float def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // get_if yields null for another type, so 5 written with SetInt reads here as the default, not
  // 5.0.
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string MemoryPrefsStore::GetString(std::string_view key, std::string_view def) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

static std::shared_ptr<PrefsStore>& StorePtr() {
  static std::shared_ptr<PrefsStore> store = std::make_shared<MemoryPrefsStore>();
  return store;
}

PrefsStore& PlayerPrefs::Store() {
  return *StorePtr();
}

void PlayerPrefs::SetStore(std::shared_ptr<PrefsStore> store) {
  // Null installs a new empty store, so Store() can still dereference the pointer. Values are not
  // carried over from the old one.
  StorePtr() = store ? std::move(store) : std::make_shared<MemoryPrefsStore>();
}

std::vector<std::string> MemoryPrefsStore::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : values_) keys.push_back(k);
  return keys;
}

}  // namespace cs
