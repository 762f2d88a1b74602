/*
 * Checks that each call on a toggle raises one event for the state it ends in, even when that
 * state is unchanged. Two listeners append T or F to one string, which records both the number and
 * the order of the events.
 */
#include "game/my_toggle.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace cs {
namespace {

class MyToggleTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    toggle = Build([] { return GameObject::Create("Aim")->AddComponent<MyToggle>(); });
    toggle->onToggleTrue.AddListener([this] { raised += "T"; });
    toggle->onToggleFalse.AddListener([this] { raised += "F"; });
  }
  MyToggle* toggle = nullptr;
  std::string raised;
};

TEST_F(MyToggleTest, InteractFlipsAndRaisesTheNewState) {
  toggle->ToggleInteract();
  EXPECT_TRUE(toggle->toggleValue);
  toggle->ToggleInteract();
  EXPECT_FALSE(toggle->toggleValue);
  EXPECT_EQ(raised, "TF");
}

TEST_F(MyToggleTest, SettingAStateItHasRaisesAgain) {
  toggle->ToggleOn();
  // The overload taking a std::any accepts an empty one and acts like the plain call.
  toggle->ToggleOn(std::any{});
  toggle->ToggleOff();
  toggle->ToggleOff();
  EXPECT_EQ(raised, "TTFF");
  EXPECT_FALSE(toggle->toggleValue);
}

TEST_F(MyToggleTest, NoListenersIsFine) {
  auto* bare = Build([] { return GameObject::Create("Bare")->AddComponent<MyToggle>(); });
  bare->ToggleInteract();
  bare->ToggleOff();
  EXPECT_FALSE(bare->toggleValue);
}

}  // namespace
}  // namespace cs
