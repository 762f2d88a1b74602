/*
 * Checks how SaveData maps its values to PlayerPrefs: the defaults for missing keys, the stored
 * form and what each delete removes. Many tests write through one of the two and read through the
 * other, which shows that nothing is cached in between. The game mode, the menu flag and the kill
 * count are different: they live in the process and outlast scene loads. They would outlast a test
 * as well, so the fixture resets them before and after each one.
 */
#include "game/save_data.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class SaveDataTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
  }
  void TearDown() override {
    SaveData::ResetProcessValues();
    EngineFixture::TearDown();
  }
};

TEST_F(SaveDataTest, FreshInstallDefaults) {
  EXPECT_EQ(SaveData::PlayerName.Get(), "User Name");
  // Refers to SaveData's own object, whose key then names the failing row.
  struct I {
    const StoredInt& v;
    int expected;
  };
  for (I i :
       {I{SaveData::playerAge, 0}, I{SaveData::SelectedAvatar, 0}, I{SaveData::SelectedVehicle, 0},
        I{SaveData::Coins, 0}, I{SaveData::policeCarDestroyed, 0}, I{SaveData::Level, 0},
        I{SaveData::PowerUpCount, 5}, I{SaveData::TutorialCount, 0},
        I{SaveData::VisionPowerUpCount, 3}})
    EXPECT_EQ(i.v.Get(), i.expected) << i.v.key;
  EXPECT_EQ(SaveData::Cash.Get(), 0);
  struct B {
    const StoredBool& v;
    bool expected;
  };
  for (B b : {B{SaveData::IsProfileShown, false}, B{SaveData::isZombieModeUnlock, false},
              B{SaveData::IsSniperUnlocked, false}, B{SaveData::IsCheatBtnUnlocked, false},
              B{SaveData::IsAkUnlocked, false}, B{SaveData::IsRocketUnlocked, false},
              B{SaveData::IsFirstTime, true}, B{SaveData::Music, true}, B{SaveData::Sound, true}})
    EXPECT_EQ(b.v.Get(), b.expected) << b.v.key;
  // Placed after the reads above, so it would catch a getter that stored its default of 5.
  EXPECT_EQ(PlayerPrefs::HasKey("PowerUpCount"), false) << "reading never writes a default";
}

TEST_F(SaveDataTest, BooleansAreStoredAsOneAndZero) {
  SaveData::Music.Set(false);
  // The fallback -1 is neither 0 nor 1, so a missing key cannot pass.
  EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);
  EXPECT_FALSE(SaveData::Music.Get());
  SaveData::IsAkUnlocked.Set(true);
  EXPECT_EQ(PlayerPrefs::GetInt("IsAkUnlocked", -1), 1);

  PlayerPrefs::SetInt("IsSniperUnlocked", 7);
  EXPECT_TRUE(SaveData::IsSniperUnlocked.Get()) << "any non-zero integer reads as true";
  // Nothing is stored under this key yet, so the caller's fallback comes back. After the write
  // below, the same call gives false.
  EXPECT_TRUE(SaveData::GetValue("Car_3_Locked", true));
  SaveData::SetValue("Car_3_Locked", false);
  EXPECT_FALSE(SaveData::GetValue("Car_3_Locked", true));
  // With an int the value is kept as it is: 3 comes back as 3, not as 1.
  SaveData::SetValue("HESOYAM", 3);
  EXPECT_EQ(SaveData::GetValue("HESOYAM", 0), 3);
}

TEST_F(SaveDataTest, GettersReadTheStoreEveryTime) {
  SaveData::Coins.Set(10);
  PlayerPrefs::SetInt("Coins", 25);  // written behind SaveData's back
  EXPECT_EQ(SaveData::Coins.Get(), 25);
  SaveData::PlayerName.Set("Ali");
  EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Ali");
}

TEST_F(SaveDataTest, CashWriteTellsTheSubscriberOncePerWrite) {
  SaveData::Cash.Set(50);  // no subscriber: stored, nothing raised
  EXPECT_EQ(SaveData::Cash.Get(), 50);

  int calls = 0, seen = -1;
  SaveData::cashUpdater = [&] {
    ++calls;
    seen = SaveData::Cash.Get();
  };
  SaveData::Cash.Set(70);
  SaveData::Cash.Set(70);
  // The second write repeats 70 and still counts, so the subscriber must not take a call as proof
  // of a change.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen, 70) << "the subscriber sees the new value";
}

TEST_F(SaveDataTest, PlayerPositionNeedsAllThreeKeys) {
  auto* go = Build([] { return GameObject::Create("Player", Vector3(1, 2, 3)); });
  PlayerPrefs::SetFloat("PlayerPosX", 10);
  PlayerPrefs::SetFloat("PlayerPosY", 20);
  // Z is missing, so the object must stay where it is rather than move to a half-read position
  // such as (10, 20, 0).
  SaveData::GetPlayerPos(*go->transform());
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));

  auto* parent = Build([] { return GameObject::Create("Seat", Vector3(100, 0, 0)); });
  // The player keeps its world x of 1 under a parent at x = 100, which makes its local x -99. The
  // 1 read below therefore tells the two apart.
  go->transform()->SetParent(parent->transform());
  SaveData::SavePlayerPos(*go->transform());
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PlayerPosX"), 1) << "the world position is stored";

  go->transform()->SetParent(nullptr);
  // Moved away first, so that (1, 2, 3) can only come from the store.
  go->transform()->set_position(Vector3(0, 0, 0));
  SaveData::GetPlayerPos(*go->transform());
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(SaveDataTest, DeleteProgressKeepsCoinsCashSoundAndUnlocks) {
  SaveData::Coins.Set(100);
  SaveData::Cash.Set(40);
  SaveData::Music.Set(false);
  SaveData::IsAkUnlocked.Set(true);
  SaveData::IsSniperUnlocked.Set(true);
  SaveData::IsRocketUnlocked.Set(true);
  SaveData::Level.Set(4);
  PlayerPrefs::SetInt("KeysWeHave", 2);
  PlayerPrefs::SetInt("HasAxe", 1);
  PlayerPrefs::SetInt("Mission7", 1);
  PlayerPrefs::SetInt("Mission8", 1);
  auto* go = Build([] { return GameObject::Create("Player", Vector3(1, 2, 3)); });
  SaveData::SavePlayerPos(*go->transform());

  // The argument is the key of one mission. Mission8 is stored as well to show that other missions
  // are left alone.
  SaveData::DeleteProgress("Mission7");

  for (const char* gone :
       {"Mission7", "KeysWeHave", "PlayerPosX", "PlayerPosY", "PlayerPosZ", "HasAxe", "Level"})
    EXPECT_FALSE(PlayerPrefs::HasKey(gone)) << gone;
  EXPECT_TRUE(PlayerPrefs::HasKey("Mission8"));
  EXPECT_EQ(SaveData::Coins.Get(), 100);
  EXPECT_EQ(SaveData::Cash.Get(), 40);
  EXPECT_FALSE(SaveData::Music.Get());
  EXPECT_TRUE(SaveData::IsAkUnlocked.Get());
  EXPECT_TRUE(SaveData::IsSniperUnlocked.Get());
  EXPECT_TRUE(SaveData::IsRocketUnlocked.Get());

  SaveData::DeleteAllProgress();
  // With the key gone, the default 0 is read instead of the 100 stored earlier.
  EXPECT_EQ(SaveData::Coins.Get(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("Mission8"));
}

TEST_F(SaveDataTest, ProcessValuesSurviveSceneLoads) {
  // Two scenes without builders are enough, since only the change of scene matters here.
  engine->SetBuildList({{"A", nullptr}, {"B", nullptr}});
  SaveData::currentGameMode = GameMode::Zombie;
  SaveData::isFromMenu = true;
  SaveData::zombieKilled = 3;
  engine->LoadScene(1);
  Step();
  engine->LoadScene(0);
  Step();
  EXPECT_EQ(SaveData::currentGameMode, GameMode::Zombie);
  EXPECT_TRUE(SaveData::isFromMenu);
  EXPECT_EQ(SaveData::zombieKilled, 3);
  // The mode outlasts the scenes in memory only and never reaches the preferences.
  EXPECT_FALSE(PlayerPrefs::HasKey("currentGameMode"));
}

}  // namespace
}  // namespace cs
