#pragma once
// The player's lasting settings and progress, typed and named over the preferences store, so no
// other code spells one of the player's keys. Every getter reads the store (no caching), every
// setter writes at once; nothing here asks the store to flush.
//
//   SaveData::Coins.Set(SaveData::Coins.Get() + 10);
//   if (SaveData::IsAkUnlocked.Get()) ...
//
// Booleans are stored as the integers 1 and 0; any non-zero integer reads as true.
// Beside the stored values SaveData holds a few statics that live for the process only: the
// chosen game mode and the loading-screen flag that carry the menu's choice into gameplay, and
// the run's kill counters.

#include <functional>
#include <string>
#include <string_view>

#include "game/game_mode.h"

namespace cs {

class Transform;

// One stored integer: its key and the value read when the key is absent.
struct StoredInt {
  std::string_view key;
  int defaultValue;
  int Get() const;
  void Set(int value) const;
};

struct StoredBool {
  std::string_view key;
  bool defaultValue;
  bool Get() const;
  void Set(bool value) const;
};

struct StoredString {
  std::string_view key;
  std::string_view defaultValue;
  std::string Get() const;
  void Set(std::string_view value) const;
};

// The cash balance: every write also tells the HUD label (SaveData::cashUpdater).
struct StoredCash {
  std::string_view key;
  int defaultValue;
  int Get() const;
  void Set(int value) const;
};

class SaveData {
 public:
  SaveData() = delete;

  static constexpr StoredString PlayerName{"PlayerName", "User Name"};
  static constexpr StoredInt playerAge{"playerAge", 0};
  static constexpr StoredInt SelectedAvatar{"SelectedAvatar", 0};
  static constexpr StoredBool IsProfileShown{"IsProfileShown", false};
  static constexpr StoredBool isZombieModeUnlock{"isZombieModeUnlock", false};
  static constexpr StoredInt SelectedVehicle{"SelectedVehicle", 0};
  static constexpr StoredInt Coins{"Coins", 0};
  static constexpr StoredInt policeCarDestroyed{"policeCarDestroyed", 0};
  static constexpr StoredBool IsSniperUnlocked{"IsSniperUnlocked", false};
  static constexpr StoredBool IsCheatBtnUnlocked{"IsCheatBtnUnlocked", false};
  static constexpr StoredBool IsAkUnlocked{"IsAkUnlocked", false};
  static constexpr StoredBool IsRocketUnlocked{"IsRocketUnlocked", false};
  static constexpr StoredInt Level{"Level", 0};
  static constexpr StoredInt PowerUpCount{"PowerUpCount", 5};
  static constexpr StoredInt TutorialCount{"TutorialCount", 0};
  static constexpr StoredInt VisionPowerUpCount{"VisionPowerUpCount", 3};
  static constexpr StoredBool IsFirstTime{"IsFirstTime", true};
  static constexpr StoredBool Music{"Music", true};
  static constexpr StoredBool Sound{"Sound", true};
  static constexpr StoredCash Cash{"Cash", 0};

  // Boolean and integer access to keys named by scene data (vehicle locks, cheat codes).
  static bool GetValue(std::string_view key, bool defaultValue);
  static void SetValue(std::string_view key, bool value);
  static int GetValue(std::string_view key, int defaultValue);
  static void SetValue(std::string_view key, int value);

  // World position of the player's root under "PlayerPosX/Y/Z". GetPlayerPos moves the
  // transform only when all three keys exist.
  static void SavePlayerPos(const Transform& transform);
  static void GetPlayerPos(Transform& transform);

  // Removes `id`, "KeysWeHave", the three position keys, "HasAxe" and "Level"; every other key
  // (coins, cash, sound, unlocks) stays.
  static void DeleteProgress(std::string_view id);
  // Clears the whole store, keys of other components included.
  static void DeleteAllProgress();

  // --- process-lifetime values, never stored ---
  static inline GameMode currentGameMode = GameMode::Simple;
  // Set by every scene change that goes through a loading screen; never cleared.
  static inline bool isFromMenu = false;
  static inline int zombieKilled = 0;
  static inline int npcKilled = 0;
  static inline int vehicleDestroyed = 0;
  // One subscriber (the HUD cash label), called after every Cash write.
  static inline std::function<void()> cashUpdater;

  // Puts the process-lifetime values back to how a fresh process starts (tests, restart).
  static void ResetProcessValues();
};

}  // namespace cs
