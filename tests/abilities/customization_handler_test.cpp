// The in-game cycler on the real gameplay player: the stored choices it puts on when the scene
// builds the player, one press per variant with wrap-around, the two exclusive items, and a
// damaged stored choice.
#include "abilities/customization_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "abilities/customization_test_support.h"
#include "content/characters/wardrobe.h"
#include "platform/core/prefs_store.h"
#include "platform/ui/button.h"
#include "support/gameplay_scene_fixture.h"

namespace cs {
namespace {

using test::ShownVariant;

class CustomizationHandlerTest : public test::GameplaySceneFixture {
 protected:
  // Stored choices must be written before this call, since the player puts them on while the scene
  // is built. The check here does not stop a test, so callers assert the pointer again before
  // using it.
  CustomizationHandler* OpenPlayer() {
    Open();
    auto* h = player->GetComponent<CustomizationHandler>();
    EXPECT_NE(h, nullptr);
    return h;
  }
  // A key that was never written reads as 0, the same as the first variant.
  static int Stored(int item) {
    return PlayerPrefs::GetInt("SelectedItem" + std::to_string(item), 0);
  }
  static const CustomizationData& Item(CustomizationHandler* h, int i) {
    return h->CustomizationItems[static_cast<size_t>(i)];
  }
};

TEST_F(CustomizationHandlerTest, AFreshPlayerWearsTheFirstVariantOfEveryItem) {
  CustomizationHandler* h = OpenPlayer();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->CustomizationItems.size(), static_cast<size_t>(kWardrobeItemCount));
  for (int i = 0; i < kWardrobeItemCount; ++i)
    EXPECT_EQ(ShownVariant(Item(h, i)), 0) << WardrobeItemName(i);
}

TEST_F(CustomizationHandlerTest, ThePlayerIsBuiltWearingTheStoredChoices) {
  PlayerPrefs::SetInt("SelectedItem1", 3);
  PlayerPrefs::SetInt("SelectedItem2", 1);
  PlayerPrefs::SetInt("SelectedItem4", 2);
  CustomizationHandler* h = OpenPlayer();
  ASSERT_NE(h, nullptr);
  // activeInHierarchy also requires every parent down the path to be active, which ShownVariant
  // does not check because it reads only the variant's own flag.
  EXPECT_TRUE(GameObject::Find("Player/Body/Hips/Spine/Chest/Neck/Head/Hat/CowboyHat")
                  ->activeInHierarchy());
  EXPECT_EQ(ShownVariant(Item(h, 2)), 1);
  // Item 2 changes its texture instead of switching models, so the material itself is checked as
  // well as the index.
  EXPECT_EQ(Item(h, 2).ItemMaterial->mainTexture()->name, "ShirtBlue");
  EXPECT_EQ(ShownVariant(Item(h, 4)), 2);
}

// As many presses as the item has variants bring it back to where it was.
struct Cycle {
  int item;
  int start;
};

// The parameter gives the item and the variant stored before the player is built.
class CycleTest : public CustomizationHandlerTest, public ::testing::WithParamInterface<Cycle> {};

TEST_P(CycleTest, OnePressPerVariantComesBackToTheStart) {
  const Cycle& c = GetParam();
  PlayerPrefs::SetInt("SelectedItem" + std::to_string(c.item), c.start);
  CustomizationHandler* h = OpenPlayer();
  ASSERT_NE(h, nullptr);
  const int count = Item(h, c.item).VariantCount();
  // Pins the number of variants, so a wardrobe change shows up here and not as a confusing
  // mismatch in the loop.
  ASSERT_EQ(count, 3) << WardrobeItemName(c.item);
  for (int press = 1; press <= count; ++press) {
    h->SelectItem(c.item);
    // From start 2 with three variants, the presses give 0, 1 and 2: the first one already wraps.
    const int expected = (c.start + press) % count;
    EXPECT_EQ(Stored(c.item), expected) << "press " << press;
    EXPECT_EQ(ShownVariant(Item(h, c.item)), expected) << "press " << press;
  }
  EXPECT_EQ(Stored(c.item), c.start);
}

// Each item runs once from the first variant and once from a later one, so the wrap falls on a
// different press.
INSTANTIATE_TEST_SUITE_P(ThreeVariantItems, CycleTest,
                         ::testing::Values(Cycle{3, 0}, Cycle{3, 2}, Cycle{5, 0}, Cycle{5, 1}));

TEST_F(CustomizationHandlerTest, TheHatAndTheMaskTakeEachOtherOff) {
  CustomizationHandler* h = OpenPlayer();
  ASSERT_NE(h, nullptr);
  h->SelectItem(1);
  h->SelectItem(1);
  // Two presses from 0 give 2, a value that a later reset to 0 clearly changes.
  ASSERT_EQ(Stored(1), 2);
  h->SelectItem(5);
  EXPECT_EQ(Stored(5), 1);
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(ShownVariant(Item(h, 5)), 1);
  EXPECT_EQ(ShownVariant(Item(h, 1)), 0);
  // The hat continues from the reset value, not from its earlier 2, so one press gives 1. This
  // also checks the exclusion in the opposite direction.
  h->SelectItem(1);
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Stored(5), 0);
  EXPECT_EQ(ShownVariant(Item(h, 1)), 1);
  EXPECT_EQ(ShownVariant(Item(h, 5)), 0);
}

TEST_F(CustomizationHandlerTest, AStoredVariantThePlayerCannotWearShowsTheFirst) {
  // One value lies above the range and one below it, covering both ends. Item 5 switches models
  // and item 2 textures, so both kinds of fallback are exercised.
  PlayerPrefs::SetInt("SelectedItem5", 9);
  PlayerPrefs::SetInt("SelectedItem2", -1);
  CustomizationHandler* h = OpenPlayer();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ShownVariant(Item(h, 5)), 0);
  EXPECT_EQ(ShownVariant(Item(h, 2)), 0);
  EXPECT_TRUE(log.Contains("SelectedItem5 = 9"));
  EXPECT_TRUE(log.Contains("SelectedItem2 = -1"));
  h->SelectItem(5);
  EXPECT_EQ(Stored(5), 1) << "the next press starts over from the first";
}

TEST_F(CustomizationHandlerTest, ThePhonesStyleAppDressesThePlayer) {
  CustomizationHandler* h = OpenPlayer();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(Button::ClickPath("GameCanvas/HUD/CheatBtn"));
  Step();
  ASSERT_TRUE(Button::ClickPath("GameCanvas/CheatPanel/Screens/MainScreen/StyleApp"));
  Step();
  // The press goes through the phone's own button, yet must have the same result as a direct
  // SelectItem(2): variant 1 stored and worn.
  ASSERT_TRUE(Button::ClickPath("GameCanvas/CheatPanel/Screens/CustomizationScreen/ShirtBtn"));
  EXPECT_EQ(Stored(2), 1);
  EXPECT_EQ(ShownVariant(Item(h, 2)), 1);
}

}  // namespace
}  // namespace cs
