// The main menu's customisation screen on the real menu scene, dressing its real character:
// what a fresh install shows, browsing with wrap-around, the confirm button, the two items that
// exclude each other, and a damaged stored choice.
#include "abilities/character_customization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/customization_test_support.h"
#include "content/characters/wardrobe.h"
#include "platform/core/prefs_store.h"
#include "platform/core/transform.h"
#include "platform/graphics/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/game_scenes_fixture.h"

namespace cs {
namespace {

using test::ShownVariant;

class CharacterCustomizationTest : public test::GameScenesFixture {
 protected:
  // The menu with the customisation screen opened by its button.
  CharacterCustomization* Open() {
    engine->LoadScene("MainMenu");
    Step();
    EXPECT_TRUE(Button::ClickPath("MenuCanvas/MainPanel/CustomizeBtn"));
    Step();
    CharacterCustomization* s = CharacterCustomization::Instance.get();
    EXPECT_NE(s, nullptr);
    return s;
  }
  static const CustomizationData& Item(CharacterCustomization* s, int i) {
    return s->CustomizationItems[static_cast<size_t>(i)].ItemVariants;
  }
  static std::string ButtonText(CharacterCustomization* s) {
    return s->VariantSelectButton->GetComponentInChildren<Text>(true)->text();
  }
  // The object at `path` below an active root, active or not.
  static GameObject* Object(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
  }
  static int Stored(int item) {
    return PlayerPrefs::GetInt("SelectedItem" + std::to_string(item), 0);
  }
};

TEST_F(CharacterCustomizationTest, AFreshInstallShowsTheFirstVariantOfEveryItem) {
  CharacterCustomization* s = Open();
  ASSERT_EQ(s->CustomizationItems.size(), static_cast<size_t>(kWardrobeItemCount));
  EXPECT_TRUE(GameObject::Find("CustomizationStage/Character")->activeInHierarchy());
  EXPECT_EQ(Camera::main()->gameObject()->name(), "OverviewCamera");
  for (int i = 0; i < kWardrobeItemCount; ++i) {
    EXPECT_GE(Item(s, i).VariantCount(), 3) << WardrobeItemName(i);
    EXPECT_EQ(ShownVariant(Item(s, i)), 0) << WardrobeItemName(i);
  }
  EXPECT_FALSE(Object("MenuCanvas/MainPanel")->activeSelf());
}

// Arrow presses from the stored first variant: the counter, what the character shows and the
// confirm button after the last press.
struct Browse {
  int item;
  std::string presses;  // L and R
  int previewed;
};

class BrowseTest : public CharacterCustomizationTest,
                   public ::testing::WithParamInterface<Browse> {};

TEST_P(BrowseTest, TheArrowsPreviewVariantsWrappingAtBothEnds) {
  const Browse& b = GetParam();
  CharacterCustomization* s = Open();
  s->SelectItem(b.item);
  for (char c : b.presses)
    ASSERT_TRUE(Button::ClickPath(std::string("MenuCanvas/CustomizationPanel/Edit/") +
                                  (c == 'L' ? "LeftBtn" : "RightBtn")));
  EXPECT_EQ(s->variantCounter, b.previewed);
  EXPECT_EQ(ShownVariant(Item(s, b.item)), b.previewed);
  EXPECT_EQ(Stored(b.item), 0) << "a preview is not stored";
  const bool atStored = b.previewed == 0;
  EXPECT_EQ(ButtonText(s), atStored ? "SELECTED" : "SELECT");
  EXPECT_EQ(s->VariantSelectButton->IsInteractable(), !atStored);
}

INSTANTIATE_TEST_SUITE_P(Items, BrowseTest,
                         ::testing::Values(Browse{0, "L", 3},     // four hair styles
                                           Browse{0, "LR", 0},    // and back
                                           Browse{0, "RRRR", 0},  // once round
                                           Browse{2, "L", 4},     // five shirt dyes
                                           Browse{3, "RR", 2},    // three trousers
                                           Browse{3, "RRR", 0},   // past the last
                                           Browse{5, "LL", 1}));  // three masks

TEST_F(CharacterCustomizationTest, TheStoredVariantCannotBeConfirmedAgain) {
  CharacterCustomization* s = Open();
  s->SelectItem(2);
  EXPECT_EQ(ButtonText(s), "SELECTED");
  EXPECT_FALSE(Button::ClickPath("MenuCanvas/CustomizationPanel/Edit/SelectBtn"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SelectedItem2"));

  // Another dye can be confirmed: it is stored and the screen goes back to the overview.
  s->RightClick();
  EXPECT_TRUE(Button::ClickPath("MenuCanvas/CustomizationPanel/Edit/SelectBtn"));
  EXPECT_EQ(Stored(2), 1);
  EXPECT_FALSE(Object("MenuCanvas/CustomizationPanel/Edit")->activeSelf());
  EXPECT_EQ(ShownVariant(Item(s, 2)), 1);
  s->SelectItem(2);
  EXPECT_EQ(ButtonText(s), "SELECTED");
  EXPECT_FALSE(s->VariantSelectButton->IsInteractable());
}

TEST_F(CharacterCustomizationTest, EditingAnItemFramesItAndDisablesOnlyItsButton) {
  CharacterCustomization* s = Open();
  for (int i = 0; i < kWardrobeItemCount; ++i) {
    s->SelectItem(i);
    Step();
    EXPECT_EQ(Camera::main()->gameObject()->name(), WardrobeItemName(i) + "Camera");
    for (int j = 0; j < kWardrobeItemCount; ++j)
      EXPECT_EQ(s->CustomizationItems[static_cast<size_t>(j)].m_Button->interactable(), i != j);
  }
  ASSERT_TRUE(Button::ClickPath("MenuCanvas/CustomizationPanel/BackBtn"));
  Step();
  EXPECT_EQ(Camera::main()->gameObject()->name(), "OverviewCamera");
  ASSERT_TRUE(Button::ClickPath("MenuCanvas/CustomizationPanel/BackBtn"));
  EXPECT_EQ(GameObject::Find("CustomizationStage"), nullptr) << "the stage is put away";
  EXPECT_TRUE(Object("MenuCanvas/MainPanel")->activeSelf());
}

// The hat and the mask both go over the head: confirming one takes the other off.
class ExclusionTest : public CharacterCustomizationTest,
                      public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ExclusionTest, ConfirmingOneResetsTheOther) {
  const auto [chosen, other] = GetParam();
  CharacterCustomization* s = Open();
  s->SelectItem(other);
  s->RightClick();
  s->RightClick();
  s->SelectVariant();
  ASSERT_EQ(Stored(other), 2);
  ASSERT_EQ(ShownVariant(Item(s, other)), 2);

  s->SelectItem(chosen);
  EXPECT_EQ(ShownVariant(Item(s, other)), 0) << "previewed without the other";
  EXPECT_EQ(Stored(other), 2) << "nothing is stored before the choice is confirmed";
  s->RightClick();
  s->SelectVariant();
  EXPECT_EQ(Stored(chosen), 1);
  EXPECT_EQ(Stored(other), 0);
  EXPECT_EQ(ShownVariant(Item(s, chosen)), 1);
  EXPECT_EQ(ShownVariant(Item(s, other)), 0);
}

INSTANTIATE_TEST_SUITE_P(HatAndMask, ExclusionTest,
                         ::testing::Values(std::pair{5, 1}, std::pair{1, 5}));

TEST_F(CharacterCustomizationTest, AStoredVariantTheItemDoesNotHaveShowsTheFirst) {
  PlayerPrefs::SetInt("SelectedItem0", 7);
  PlayerPrefs::SetInt("SelectedItem3", -2);
  CharacterCustomization* s = Open();
  EXPECT_EQ(ShownVariant(Item(s, 0)), 0);
  EXPECT_EQ(ShownVariant(Item(s, 3)), 0);
  EXPECT_TRUE(log.Contains("SelectedItem0 = 7"));
  EXPECT_TRUE(log.Contains("SelectedItem3 = -2"));
  s->SelectItem(0);
  EXPECT_EQ(s->variantCounter, 0);
  s->LeftClick();
  EXPECT_EQ(s->variantCounter, 3);
  s->SelectVariant();
  EXPECT_EQ(Stored(0), 3);
}

}  // namespace
}  // namespace cs
