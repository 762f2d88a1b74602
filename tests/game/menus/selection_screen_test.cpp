/*
 * Drives a hand-built vehicle selection screen through its buttons and checks that the active
 * model, the button marks and the stored index agree. The panel is built inactive and filled
 * first; activating it applies the stored locks, wires the buttons and selects the first vehicle.
 * Pressing an unlocked vehicle selects it, while a locked one first goes through its coin or ad
 * rule, or is simply selected when it has neither. Unlocks are stored under the ID of each rule,
 * so a screen built later from the same rules finds them.
 */
#include "game/selection_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

using AdType = AdController::AdType;

// Four vehicles: free, unlocked by ad, bought for 100 coins, locked without any rule.
class SelectionScreenTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
  }

  // After the ID come isLocked, unlockByAD, unlockByCoins and price. The tests address vehicles by
  // index, so the order of the rows must stay.
  static std::vector<LockProps> Rules() {
    return {
        {"Lock_Free", false, false, false, 0},
        {"Lock_Ad", true, true, false, 0},
        {"Lock_Coins", true, false, true, 100},
        {"Lock_None", true, false, false, 0},
    };
  }

  // A screen on an inactive panel, as the menu holds it until its turn comes.
  SelectionScreen* MakeScreen(std::vector<LockProps> rules = Rules()) {
    return Build([&] {
      auto* panel = GameObject::Create("Panel");
      // Comes before AddComponent(), so that the screen does not start up while its lists are
      // still empty.
      panel->SetActive(false);
      auto* screen = panel->AddComponent<SelectionScreen>();
      screen->props = rules;
      for (size_t i = 0; i < rules.size(); ++i) {
        const std::string name = "Model" + std::to_string(i);
        // The models are not children of the panel, so hiding the panel does not hide them and the
        // screen has to switch them off itself.
        screen->vehicles.emplace_back(GameObject::Create(name));
        screen->vehicles.back()->SetActive(false);
        screen->vehicleSprites.push_back("Sprite" + std::to_string(i));
        auto* buttonObject = GameObject::Create("Btn" + std::to_string(i), panel->transform());
        // The order of the children matters: label 0, picture 1 and mark 2 are looked up by index.
        GameObject::Create("Label", buttonObject->transform())->AddComponent<Text>();
        GameObject::Create("Picture", buttonObject->transform())->AddComponent<Image>();
        GameObject::Create("Mark", buttonObject->transform())->SetActive(false);
        auto* button = buttonObject->AddComponent<Button>();
        // Stands for a handler already present in the scene. The screen must replace it, so the
        // count has to stay at 0.
        button->onClick.AddListener([this] { ++strayClicks; });
        screen->vehicleButtons.emplace_back(button);
      }
      return screen;
    });
  }
  SelectionScreen* Open(std::vector<LockProps> rules = Rules()) {
    SelectionScreen* s = MakeScreen(std::move(rules));
    s->gameObject()->SetActive(true);
    Step();
    return s;
  }

  static void Press(SelectionScreen* s, int i) {
    s->vehicleButtons[static_cast<size_t>(i)]->Click();
  }
  static bool Mark(SelectionScreen* s, int i) {
    return s->vehicleButtons[static_cast<size_t>(i)]
        ->transform()
        ->GetChild(2)
        ->gameObject()
        ->activeSelf();
  }
  // Index of the only active model, -1 when none or more than one is active.
  static int Shown(SelectionScreen* s) {
    int shown = -1;
    for (size_t i = 0; i < s->vehicles.size(); ++i) {
      if (!s->vehicles[i]->activeSelf()) continue;
      if (shown != -1) return -1;
      shown = static_cast<int>(i);
    }
    return shown;
  }
  // Compares every mark with the chosen index, so a mark left on the previous button also fails.
  static void ExpectChosen(SelectionScreen* s, int i) {
    EXPECT_EQ(Shown(s), i);
    for (int b = 0; b < static_cast<int>(s->vehicleButtons.size()); ++b)
      EXPECT_EQ(Mark(s, b), b == i) << "mark of button " << b;
    EXPECT_EQ(SaveData::SelectedVehicle.Get(), i);
  }

  // Tests that want the ad to wait for a reward call this before pressing; without a controller
  // the reward is granted at once.
  test::FakeAdController* AddAds() {
    Build([] {
      auto* go = GameObject::Create("AdsManager");
      go->AddComponent<AdsManager>();
      return go;
    });
    return Build(
        [] { return GameObject::Create("AdController")->AddComponent<test::FakeAdController>(); });
  }

  int strayClicks = 0;
};

TEST_F(SelectionScreenTest, ButtonsAreWiredAndEveryVisitStartsOnTheFirstVehicle) {
  SelectionScreen* s = Open();
  auto* btn = s->vehicleButtons[1].get();
  EXPECT_EQ(btn->transform()->GetChild(0)->GetComponent<Text>()->text(), "Model1");
  EXPECT_EQ(btn->transform()->GetChild(1)->GetComponent<Image>()->sprite(), "Sprite1");
  ExpectChosen(s, 0);

  Press(s, 0);
  EXPECT_EQ(strayClicks, 0) << "the scene's own handlers are replaced";
  // Locked without any unlock rule: chosen as if free.
  Press(s, 3);
  ExpectChosen(s, 3);

  s->gameObject()->SetActive(false);
  EXPECT_EQ(Shown(s), -1);
  // Shown() also gives -1 for several active models, so the loop confirms that there are none.
  for (auto& model : s->vehicles) EXPECT_FALSE(model->activeSelf());

  s->gameObject()->SetActive(true);
  // Vehicle 3 was the stored choice, yet reopening selects the first and stores 0.
  ExpectChosen(s, 0);
}

TEST_F(SelectionScreenTest, BuyingWithCoinsChecksTheBalanceAndStoresTheUnlock) {
  struct Case {
    int coins;
    bool unlocks;
    int coinsAfter;
  };
  // Against the price of 100, 99 is one coin short, 100 is just enough and leaves 0, and 250
  // leaves 150.
  for (Case c : {Case{99, false, 99}, Case{100, true, 0}, Case{250, true, 150}}) {
    SCOPED_TRACE(c.coins);
    // Removes the unlock stored by the round before. Otherwise the 250 case would find the vehicle
    // already unlocked and spend nothing.
    PlayerPrefs::DeleteAll();
    SaveData::Coins.Set(c.coins);
    SelectionScreen* s = Open();
    Press(s, 2);
    EXPECT_EQ(SaveData::Coins.Get(), c.coinsAfter);
    EXPECT_EQ(s->props[2].isLocked, !c.unlocks);
    // A refused purchase writes no key at all, not even a locked one.
    EXPECT_EQ(PlayerPrefs::HasKey("Lock_Coins"), c.unlocks);
    EXPECT_EQ(SaveData::GetValue("Lock_Coins", true), !c.unlocks);
    ExpectChosen(s, c.unlocks ? 2 : 0);

    // Once bought, a second press only selects.
    Press(s, 0);
    // In the 99 case this is a second refused purchase, which must not touch the balance either.
    Press(s, 2);
    EXPECT_EQ(SaveData::Coins.Get(), c.coinsAfter);
    Destroy(s->gameObject());
    Step();
  }
}

TEST_F(SelectionScreenTest, WithoutAnAdControllerTheAdUnlockIsGrantedAtOnceAndLasts) {
  SelectionScreen* s = Open();
  Press(s, 1);
  EXPECT_TRUE(log.Contains("test: true"));
  EXPECT_FALSE(s->props[1].isLocked);
  EXPECT_FALSE(SaveData::GetValue("Lock_Ad", true));
  ExpectChosen(s, 1);

  // A later launch: the stored flag overrides the scene's default.
  Destroy(s->gameObject());
  Step();
  SelectionScreen* again = Open();
  EXPECT_FALSE(again->props[1].isLocked);
  EXPECT_TRUE(again->props[2].isLocked);
}

TEST_F(SelectionScreenTest, AnAdUnlockWaitsForTheRewardUnderItsOwnPlacement) {
  test::FakeAdController* ads = AddAds();
  SelectionScreen* s = Open();
  Press(s, 1);
  // The vehicle's lock ID doubles as the ad placement.
  EXPECT_EQ(ads->CountShowAd(AdType::REWARDED, "Lock_Ad"), 1);
  EXPECT_TRUE(s->props[1].isLocked) << "no reward yet";
  EXPECT_FALSE(PlayerPrefs::HasKey("Lock_Ad"));
  ExpectChosen(s, 0);

  ads->lastReward = nullptr;  // the player closed the ad early
  Press(s, 1);
  // The first callback was dropped above, so the reward can only arrive through the one handed
  // over by the second press.
  ads->DeliverReward();
  EXPECT_FALSE(s->props[1].isLocked);
  ExpectChosen(s, 1);

  // After the unlock the press selects without asking for another ad.
  Press(s, 0);
  Press(s, 1);
  // One request was abandoned and one rewarded; the last press added none.
  EXPECT_EQ(ads->CountShowAd(AdType::REWARDED, "Lock_Ad"), 2);
  ExpectChosen(s, 1);
}

TEST_F(SelectionScreenTest, StoredFlagsOverrideTheSceneDefaultsBothWays) {
  // Reverses the defaults of vehicles 0 and 2. This has to precede Open(), which is when the
  // stored flags are read.
  SaveData::SetValue("Lock_Free", true);
  SaveData::SetValue("Lock_Coins", false);
  SelectionScreen* s = Open();
  EXPECT_TRUE(s->props[0].isLocked);
  EXPECT_FALSE(s->props[2].isLocked);
  Press(s, 2);
  // There were no coins to pay the price of 100, so the stored unlock alone made the choice
  // possible.
  EXPECT_EQ(SaveData::Coins.Get(), 0);
  ExpectChosen(s, 2);
  // Locked again but without a rule: still chosen as if free.
  Press(s, 0);
  ExpectChosen(s, 0);
}

TEST_F(SelectionScreenTest, IndexesOutsideTheScreenAndBadPricesAreHarmless) {
  std::vector<LockProps> rules = Rules();
  rules[2].price = -50;
  SaveData::Coins.Set(10);
  SelectionScreen* s = Open(rules);
  // Choosing vehicle 1 first makes it visible if a bad index were to fall back to 0.
  Press(s, 1);
  s->SelectVehicle(7);
  s->SelectVehicle(-1);
  s->UnlockVehicle(9);
  EXPECT_TRUE(log.Contains("not on this selection screen"));
  ExpectChosen(s, 1);

  Press(s, 2);
  // Plain subtraction would give 10 - (-50) = 60. The balance stays at 10 and the vehicle is still
  // selected.
  EXPECT_EQ(SaveData::Coins.Get(), 10) << "a negative price never adds coins";
  EXPECT_TRUE(log.Contains("negative price"));
  ExpectChosen(s, 2);
}

TEST_F(SelectionScreenTest, ContinueRaisesOnSelect) {
  SelectionScreen* s = Open();
  int raised = 0;
  s->OnSelect.AddListener([&] { ++raised; });
  s->OnSelectFunc();
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace cs
