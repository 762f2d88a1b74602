/*
 * Checks the profile editor inside the real menu scene, and the sound and music switches on a
 * small hand-built object. The profile tests store values, open the editor and read its fields,
 * then edit through fields and buttons and look at SaveData again. Opening is what fills the
 * fields, so stored values have to be set before OpenEditor() is called. The switch tests follow a
 * stored flag to its picture and to its volume in the mixer, which is 0 for on and -80 for off.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "ads/remote_config.h"
#include "content/scenes/build_list.h"
#include "game/main_menu.h"
#include "game/profile.h"
#include "game/save_data.h"
#include "game/settings.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/game_scenes_fixture.h"

namespace cs {
namespace {

using BannerAdTypes = AdController::BannerAdTypes;

// The menu scene itself: its profile editor with the fields and buttons wired as in the game.
class ProfileTest : public test::GameScenesFixture {
 protected:
  // Loads the menu again on each call and replaces menu, so a test should use only the Profile
  // returned last.
  Profile* OpenEditor() {
    QXRemoteConfig::show_prfle_scrns = false;
    engine->LoadScene("MainMenu");
    Step();
    menu = MainMenu::Instance.get();
    Profile* p = menu->profilePanel.get();
    // Callers read the filled fields without another step, so the filling has to happen during
    // this activation.
    p->gameObject()->SetActive(true);
    return p;
  }
  // The mark is the button's first child, and its active state shows the selection. The index must
  // be within avatarButtons.
  static bool AvatarMark(Profile* p, int i) {
    return p->avatarButtons[static_cast<size_t>(i)]
        ->transform()
        ->GetChild(0)
        ->gameObject()
        ->activeSelf();
  }
  // Types as the player does; the field must be on the page that shows.
  static void Retype(InputField* field, const std::string& text) {
    while (!field->text().empty()) {
      // A refused Backspace() makes the assertion leave the helper, which keeps the loop from
      // running forever on a field that takes no input.
      ASSERT_TRUE(field->Backspace());
    }
    if (!text.empty()) {
      ASSERT_TRUE(field->Type(text));
    }
  }
  MainMenu* menu = nullptr;
};

TEST_F(ProfileTest, OpeningFillsTheFieldsAndReselectsTheStoredAvatar) {
  SaveData::PlayerName.Set("Ravi");
  SaveData::playerAge.Set(31);
  SaveData::SelectedAvatar.Set(2);
  Profile* p = OpenEditor();
  EXPECT_TRUE(p->avatarPanel->activeSelf());
  EXPECT_FALSE(p->profilePanel->activeSelf());
  EXPECT_EQ(p->playerNameField->text(), "Ravi");
  EXPECT_EQ(p->playerNameField->placeholder->text(), "Ravi");
  EXPECT_EQ(p->ageField->text(), "31");
  EXPECT_EQ(p->ageField->placeholder->text(), "31");
  // Looks at every button, so an extra mark fails the test as surely as a missing one.
  for (int i = 0; i < static_cast<int>(p->avatarButtons.size()); ++i)
    EXPECT_EQ(AvatarMark(p, i), i == 2);
  EXPECT_EQ(p->avatarButtons[1]->image()->sprite(), p->avatars[1]);
  EXPECT_TRUE(log.Contains("QX_Profile_Clk"));

  // The avatar buttons choose, store and refresh the menu's picture.
  p->avatarButtons[3]->Click();
  EXPECT_EQ(SaveData::SelectedAvatar.Get(), 3);
  EXPECT_TRUE(AvatarMark(p, 3));
  EXPECT_FALSE(AvatarMark(p, 2));
  EXPECT_EQ(menu->avatarImage->sprite(), p->avatars[3]);

  // Flags (on the name page) only move the mark.
  p->profilePanel->SetActive(true);
  EXPECT_TRUE(p->flagButtons[1]->Click());
  EXPECT_TRUE(p->flagButtons[1]->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(p->flagButtons[0]->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(ProfileTest, AStoredAvatarOutsideThePicturesFallsBackToTheFirst) {
  // One index below the range, the first one past the last picture (index 3), and one far beyond.
  for (int bad : {-4, 4, 1000}) {
    SCOPED_TRACE(bad);
    SaveData::SelectedAvatar.Set(bad);
    Profile* p = OpenEditor();
    // The fallback is written back to the store, not only shown.
    EXPECT_EQ(SaveData::SelectedAvatar.Get(), 0);
    EXPECT_TRUE(AvatarMark(p, 0));
    EXPECT_EQ(menu->avatarImage->sprite(), p->avatars[0]);
  }
  EXPECT_TRUE(log.Contains("avatar"));
}

TEST_F(ProfileTest, EveryNameEditIsStoredEvenAnEmptyName) {
  Profile* p = OpenEditor();
  p->profilePanel->SetActive(true);
  EXPECT_EQ(p->playerNameField->text(), "User Name");
  Retype(p->playerNameField.get(), "Mia");
  EXPECT_EQ(SaveData::PlayerName.Get(), "Mia");
  EXPECT_EQ(p->playerNameField->placeholder->text(), "Mia");
  Retype(p->playerNameField.get(), "");
  // A missing key would read as the default "User Name", so a cleared name has to be stored as a
  // real empty string.
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));
  EXPECT_EQ(SaveData::PlayerName.Get(), "");
}

TEST_F(ProfileTest, OnlyWholeAgesInRangeAreStored) {
  Profile* p = OpenEditor();
  p->profilePanel->SetActive(true);
  InputField* age = p->ageField.get();
  // The scene's field takes only three digits; the editor must cope with any text.
  age->set_contentType(InputField::ContentType::Standard);
  age->set_characterLimit(0);
  // The age expected in the store after the text is handled. Whole numbers from 0 to 150 are
  // taken, with spaces around them or a plus sign in front: " 7 " gives 7. Other texts leave the
  // 20 in place, so "12a" is refused as a whole rather than read as 12, and 99999999999, too large
  // for a 32-bit int, is refused rather than wrapped.
  struct Case {
    const char* text;
    int stored;
  };
  // Each case starts from a stored age of 20.
  for (Case c : {Case{"42", 42}, Case{"0", 0}, Case{"150", 150}, Case{" 7 ", 7}, Case{"+9", 9},
                 Case{"abc", 20}, Case{"12a", 20}, Case{"", 20}, Case{"-3", 20}, Case{"151", 20},
                 Case{"99999999999", 20}}) {
    SCOPED_TRACE(c.text);
    SaveData::playerAge.Set(20);
    // Sets the text without raising the change event, so the handler runs only through the direct
    // call below.
    age->SetTextWithoutNotify(c.text);
    p->OnAgeInputChange(c.text);
    EXPECT_EQ(SaveData::playerAge.Get(), c.stored);
    // The placeholder repeats the typed text even when the age is refused: after "abc" it shows
    // abc while 20 stays stored.
    EXPECT_EQ(age->placeholder->text(), c.text);
  }
  // Through the scene's field as the player types.
  age->set_contentType(InputField::ContentType::IntegerNumber);
  age->set_characterLimit(3);
  SaveData::playerAge.Set(20);
  // Clearing the old text is a series of edits too, and each one that leaves a valid age may store
  // it, so only the final value is checked.
  Retype(age, "35");
  EXPECT_EQ(SaveData::playerAge.Get(), 35);
}

TEST_F(ProfileTest, SaveClosesTheEditorAfterTheFiveSecondBar) {
  Build([] {
    auto* go = GameObject::Create("AdsManager");
    go->AddComponent<AdsManager>();
    return go;
  });
  auto* ads = Build([] {
    auto* go = GameObject::Create("AdController");
    // OpenEditor() loads the menu scene, which would otherwise destroy the fake controller that
    // ads points to.
    DontDestroyOnLoad(go);
    return go->AddComponent<test::FakeAdController>();
  });
  ads->interstitialLoaded = true;
  menu = nullptr;
  Profile* p = OpenEditor();
  EXPECT_GE(ads->CountBanner("ShowBannerAd", BannerAdTypes::NATIVE), 1);

  QXRemoteConfig::Inter_Avatar = false;
  p->SaveAvatar();
  EXPECT_TRUE(menu->loadingPanel->activeSelf());
  StepSeconds(5.1);
  EXPECT_FALSE(menu->loadingPanel->activeSelf());
  EXPECT_TRUE(p->gameObject()->activeSelf()) << "the avatar page's bar has no completion";

  SaveData::PlayerName.Set("Noor");
  // Counted just before Save(), so that earlier hides do not matter and exactly one more is
  // expected.
  const int hidesBefore = ads->CountBanner("HideBannerAd", BannerAdTypes::NATIVE);
  p->Save();
  // The name reaches the menu at once, without waiting for the bar.
  EXPECT_EQ(menu->userNameText->text(), "Noor");
  // The two waits put the checks at 4.9 s and 5.1 s, one on each side of the bar's end.
  StepSeconds(4.9);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(ads->CountBanner("HideBannerAd", BannerAdTypes::NATIVE), hidesBefore + 1);
}

// --- sound and music switches ---

class SettingsTest : public test::EngineFixture {
 protected:
  // A mixer of its own keeps these tests away from the shared GameMixer(). Settings can only drive
  // parameters that the mixer exposes.
  void SetUp() override {
    EngineFixture::SetUp();
    mixer = std::make_shared<AudioMixer>("Test");
    mixer->ExposeParameter("Music", 0.0f);
    mixer->ExposeParameter("Sound", 0.0f);
  }
  // Takes the fixture's mixer as it is at the time of the call, so a test that wants another mixer
  // must replace it first.
  Settings* Make() {
    return Build([&] {
      auto* go = GameObject::Create("Settings");
      auto* s = go->AddComponent<Settings>();
      s->mixer = mixer;
      s->onSprite = "On";
      s->offSprite = "Off";
      s->soundImage = GameObject::Create("SoundImg", go->transform())->AddComponent<Image>();
      s->musicImage = GameObject::Create("MusicImg", go->transform())->AddComponent<Image>();
      return s;
    });
  }
  float Volume(const char* name) const {
    // No test expects this number, so a parameter that cannot be read fails the comparison instead
    // of passing as 0 or -80.
    float v = 12345.0f;
    mixer->GetFloat(name, v);
    return v;
  }
  std::shared_ptr<AudioMixer> mixer;
};

TEST_F(SettingsTest, StoredSwitchesReachTheMixerATenthOfASecondAfterCreation) {
  struct Case {
    bool music, sound;
  };
  // The two mixed cases would reveal a flag that drives the other switch's picture or volume.
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
    // Halfway between on (0) and off (-80), so either result shows as a change.
    mixer->SetFloat("Music", -40.0f);
    mixer->SetFloat("Sound", -40.0f);
    SaveData::Music.Set(c.music);
    SaveData::Sound.Set(c.sound);
    Settings* s = Make();
    // The pictures are right as soon as the object is built; only the volumes wait.
    EXPECT_EQ(s->musicImage->sprite(), c.music ? "On" : "Off");
    EXPECT_EQ(s->soundImage->sprite(), c.sound ? "On" : "Off");
    Step();
    EXPECT_EQ(Volume("Music"), -40.0f) << "not before 0.1 s";
    StepSeconds(0.15);
    EXPECT_EQ(Volume("Music"), c.music ? 0.0f : -80.0f);
    EXPECT_EQ(Volume("Sound"), c.sound ? 0.0f : -80.0f);
  }
}

TEST_F(SettingsTest, EachSwitchFlipsItsStoredFlagPictureAndVolumeOnly) {
  Settings* s = Make();
  // Lets the delayed first update pass, so the volumes checked below come from the toggles.
  StepSeconds(0.2);
  ASSERT_EQ(Volume("Sound"), 0.0f);

  s->ToggleSound();
  EXPECT_FALSE(SaveData::Sound.Get());
  // The fallback 7 is neither on nor off, so reading 0 proves that the key was written.
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", 7), 0);
  EXPECT_EQ(s->soundImage->sprite(), "Off");
  EXPECT_EQ(Volume("Sound"), -80.0f);
  EXPECT_TRUE(SaveData::Music.Get());
  EXPECT_EQ(Volume("Music"), 0.0f);

  s->ToggleMusic();
  EXPECT_FALSE(SaveData::Music.Get());
  EXPECT_EQ(s->musicImage->sprite(), "Off");
  EXPECT_EQ(Volume("Music"), -80.0f);

  s->ToggleSound();
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", 7), 1);
  EXPECT_EQ(s->soundImage->sprite(), "On");
  EXPECT_EQ(Volume("Sound"), 0.0f);
}

TEST_F(SettingsTest, AMixerWithoutTheVolumesOrNoMixerIsHarmless) {
  mixer = std::make_shared<AudioMixer>("Bare");
  Settings* s = Make();
  StepSeconds(0.2);
  s->ToggleMusic();
  // The flag is flipped and stored even though the mixer has no volume to change.
  EXPECT_FALSE(SaveData::Music.Get());
  EXPECT_TRUE(log.Contains("no volume"));
  s->mixer = nullptr;
  s->ToggleMusic();
  EXPECT_TRUE(SaveData::Music.Get());
}

TEST_F(SettingsTest, TheGameMixerRoutesItsGroupsThroughTheSwitchedVolumes) {
  auto game = GameMixer();
  ASSERT_TRUE(game->HasParameter("Music"));
  ASSERT_TRUE(game->HasParameter("Sound"));
  game->SetFloat("Music", -80.0f);
  // Read as decibels, -80 is a gain of 10^(-80/20) = 0.0001, small but not zero, hence a bound
  // instead of an exact value.
  EXPECT_LT(game->GroupGain("Music"), 0.001f);
  EXPECT_FLOAT_EQ(game->GroupGain("Sound"), 1.0f);
  // The mixer is shared and this fixture does not restore it, so the test does so itself.
  game->SetFloat("Music", 0.0f);
}

}  // namespace
}  // namespace cs
