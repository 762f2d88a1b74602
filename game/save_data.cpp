/*
 * Turns the typed getters and setters into calls on the preferences store. Booleans go through the
 * GetValue and SetValue pair that maps them to integers, while the other stored types call
 * PlayerPrefs directly. The position functions and DeleteProgress share the same key constants, so
 * saving, restoring and clearing stay in agreement.
 */
#include "game/save_data.h"

#include "platform/core/prefs_store.h"
#include "platform/core/transform.h"

namespace cs {

namespace {
constexpr std::string_view kPosX = "PlayerPosX";
constexpr std::string_view kPosY = "PlayerPosY";
constexpr std::string_view kPosZ = "PlayerPosZ";
}  // namespace

int StoredInt::Get() const {
  return PlayerPrefs::GetInt(key, defaultValue);
}
void StoredInt::Set(int value) const {
  PlayerPrefs::SetInt(key, value);
}

// The bool default selects the bool overload of GetValue, not the int one.
bool StoredBool::Get() const {
  return SaveData::GetValue(key, defaultValue);
}
void StoredBool::Set(bool value) const {
  SaveData::SetValue(key, value);
}

std::string StoredString::Get() const {
  return PlayerPrefs::GetString(key, defaultValue);
}
void StoredString::Set(std::string_view value) const {
  PlayerPrefs::SetString(key, value);
}

int StoredCash::Get() const {
  return PlayerPrefs::GetInt(key, defaultValue);
}
void StoredCash::Set(int value) const {
  PlayerPrefs::SetInt(key, value);
  // Called after the write, so a subscriber that reads Cash gets the new balance. The test is
  // needed because calling an empty std::function throws.
  if (SaveData::cashUpdater) SaveData::cashUpdater();
}

bool SaveData::GetValue(std::string_view key, bool defaultValue) {
  return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}
void SaveData::SetValue(std::string_view key, bool value) {
  PlayerPrefs::SetInt(key, value ? 1 : 0);
}
int SaveData::GetValue(std::string_view key, int defaultValue) {
  return PlayerPrefs::GetInt(key, defaultValue);
}
void SaveData::SetValue(std::string_view key, int value) {
  PlayerPrefs::SetInt(key, value);
}

void SaveData::SavePlayerPos(const Transform& transform) {
  Vector3 p = transform.position();
  PlayerPrefs::SetFloat(kPosX, p.x);
  PlayerPrefs::SetFloat(kPosY, p.y);
  PlayerPrefs::SetFloat(kPosZ, p.z);
}

void SaveData::GetPlayerPos(Transform& transform) {
  // Returning early keeps the transform's current placement when no position is stored, as after
  // DeleteProgress.
  if (!PlayerPrefs::HasKey(kPosX) || !PlayerPrefs::HasKey(kPosY) || !PlayerPrefs::HasKey(kPosZ))
    return;
  transform.set_position(Vector3(PlayerPrefs::GetFloat(kPosX), PlayerPrefs::GetFloat(kPosY),
                                 PlayerPrefs::GetFloat(kPosZ)));
}

// A deleted key reads as its default again, so Level returns to 0.
void SaveData::DeleteProgress(std::string_view id) {
  PlayerPrefs::DeleteKey(id);
  PlayerPrefs::DeleteKey("KeysWeHave");
  PlayerPrefs::DeleteKey(kPosX);
  PlayerPrefs::DeleteKey(kPosY);
  PlayerPrefs::DeleteKey(kPosZ);
  PlayerPrefs::DeleteKey("HasAxe");
  PlayerPrefs::DeleteKey(Level.key);
}

void SaveData::DeleteAllProgress() {
  PlayerPrefs::DeleteAll();
}

void SaveData::ResetProcessValues() {
  currentGameMode = GameMode::Simple;
  isFromMenu = false;
  zombieKilled = 0;
  npcKilled = 0;
  vehicleDestroyed = 0;
  // Later Cash writes notify nobody until a new subscriber is set.
  cashUpdater = nullptr;
}

}  // namespace cs
