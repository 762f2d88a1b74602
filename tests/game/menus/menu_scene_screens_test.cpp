// The menu scene's own selection screens and settings switches, driven through its buttons.
#include <gtest/gtest.h>

#include "ads/remote_config.h"
#include "content/scenes/build_list.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "game/selection_screen.h"
#include "game/settings.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/ui/button.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Both tests start in a freshly loaded menu scene with default remote values and the profile
// screens turned off.
class MenuScreensTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
    QXRemoteConfig::ResetToDefaults();
    // Must follow ResetToDefaults(), which would otherwise put the flag back to its default.
    QXRemoteConfig::show_prfle_scrns = false;
    engine->SetBuildList(BuildList());
    engine->LoadScene("MainMenu");
    Step();
    menu = MainMenu::Instance.get();
  }
  void TearDown() override {
    // The mixer is shared and the second test leaves Music at -80, so both volumes go back to 0
    // for the tests that follow.
    GameMixer()->SetFloat("Music", 0.0f);
    GameMixer()->SetFloat("Sound", 0.0f);
    EngineFixture::TearDown();
    QXRemoteConfig::ResetToDefaults();
  }
  SelectionScreen* OpenCars() {
    menu->carSelectionPanel->SetActive(true);
    Step(2);
    return menu->carSelectionPanel->GetComponent<SelectionScreen>();
  }
  // One visible shape is enough, so a model partly in view counts; a model without shapes gives
  // false.
  static bool AnyShapeVisible(GameObject* model) {
    for (auto* r : model->GetComponentsInChildren<ShapeRenderer>())
      if (r->isVisible()) return true;
    return false;
  }
  MainMenu* menu = nullptr;
};

TEST_F(MenuScreensTest, TheCarScreenShowsOneModelInViewAndUnlocksByItsButtons) {
  SelectionScreen* cars = OpenCars();
  ASSERT_TRUE(cars);
  ASSERT_GE(cars->vehicles.size(), 3u);
  Transform* mainPanel = GameObject::Find("MenuCanvas")->transform()->Find("MainPanel");
  ASSERT_TRUE(mainPanel);
  EXPECT_FALSE(mainPanel->gameObject()->activeSelf()) << "the stage shows through";
  EXPECT_TRUE(AnyShapeVisible(cars->vehicles[0].get())) << "the menu camera sees the stage";

  // The first locked-by-ad car: without an ad controller the reward comes at once.
  size_t adCar = 0;
  while (adCar < cars->props.size() && !cars->props[adCar].unlockByAD) ++adCar;
  // The scan ends at props.size() when no car has the rule, and this check keeps the indexing
  // below in range.
  ASSERT_LT(adCar, cars->props.size());
  // A copy, so it still describes the lock as it was before the click.
  const LockProps rule = cars->props[adCar];
  ASSERT_TRUE(rule.isLocked);
  EXPECT_TRUE(cars->vehicleButtons[adCar]->Click());
  // The fallback is true, so false can only come from a stored unlock.
  EXPECT_FALSE(SaveData::GetValue(rule.ID, true));
  EXPECT_EQ(SaveData::SelectedVehicle.Get(), static_cast<int>(adCar));
  EXPECT_TRUE(cars->vehicles[adCar]->activeSelf());
  EXPECT_FALSE(cars->vehicles[0]->activeSelf());
  Step();
  EXPECT_TRUE(AnyShapeVisible(cars->vehicles[adCar].get()));

  // A coin-locked car stays locked with no coins.
  size_t coinCar = 0;
  while (coinCar < cars->props.size() && !cars->props[coinCar].unlockByCoins) ++coinCar;
  ASSERT_LT(coinCar, cars->props.size());
  cars->vehicleButtons[coinCar]->Click();
  EXPECT_TRUE(cars->props[coinCar].isLocked);
  // A refused click leaves the earlier choice stored.
  EXPECT_EQ(SaveData::SelectedVehicle.Get(), static_cast<int>(adCar));
}

TEST_F(MenuScreensTest, TheSettingsDialogSwitchesDriveTheGameMixer) {
  Button::ClickPath("MenuCanvas/MainPanel/SettingsBtn");
  Step();
  ASSERT_TRUE(Button::ClickPath("MenuCanvas/SettingsPanel/MusicBtn"));
  // Starts at a value that neither switch state gives, so the -80 below must have been read from
  // the mixer.
  float music = 1.0f;
  ASSERT_TRUE(GameMixer()->GetFloat("Music", music));
  EXPECT_EQ(music, -80.0f);
  EXPECT_FALSE(SaveData::Music.Get());

  // The next menu visit applies the stored switch by itself.
  GameMixer()->SetFloat("Music", 0.0f);
  engine->LoadScene("MainMenu");
  // Settings applies the stored switches 0.1 s after it is created, so 0.2 s leaves a margin.
  StepSeconds(0.2);
  ASSERT_TRUE(GameMixer()->GetFloat("Music", music));
  EXPECT_EQ(music, -80.0f);
}

}  // namespace
}  // namespace cs
