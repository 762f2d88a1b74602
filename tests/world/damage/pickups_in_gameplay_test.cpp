// Weapons lying in the real gameplay scene, reached by its own player walking onto them: the
// player's weapon slots live with the on-foot controls, not on the character, and the pickup
// still reaches them; a car driven over a pickup takes nothing.
#include <gtest/gtest.h>

#include "abilities/weapon_selection.h"
#include "content/damage/damage_parts.h"
#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "game/save_data.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {
namespace {

class PickupsInGameplayTest : public GameScenesFixture {
 protected:
  void SetUp() override {
    GameScenesFixture::SetUp();
    engine->LoadScene(kGamePlaySceneName);
    Step(2);
    gc = GameController::Instance.get();
    ASSERT_NE(gc, nullptr);
    weapons = gc->weaponSelection.get();
    ASSERT_NE(weapons, nullptr);
    player = gc->vehicleInteraction->transform();
  }
  void TearDown() override {
    TouchInput::SetAxis("Vertical", 0.0f);
    GameScenesFixture::TearDown();
  }
  // A pickup on the ground 3 m ahead of the player, who walks onto it.
  Ref<GameObject> WalkOnto(int slot) {
    const Vector3 ahead = player->position() + player->forward() * 3.0f;
    Ref<GameObject> pickup = Instantiate(WeaponPickupTemplate(slot), ahead);
    TouchInput::SetAxis("Vertical", 0.5f);
    for (int i = 0;
         i < 240 && pickup && pickup->activeSelf() && !gc->weaponUnlockPanel->activeSelf(); ++i)
      Step();
    TouchInput::SetAxis("Vertical", 0.0f);
    StepSeconds(0.3);
    return pickup;
  }

  GameController* gc = nullptr;
  WeaponSelection* weapons = nullptr;
  Transform* player = nullptr;
};

TEST_F(PickupsInGameplayTest, TheRealPlayerTakesAnUnlockedWeaponAndIsOfferedALockedOne) {
  ASSERT_EQ(player->gameObject()->GetComponent<WeaponSelection>(), nullptr)
      << "the scene keeps the weapon slots off the character";
  SaveData::IsSniperUnlocked.Set(true);
  Ref<GameObject> sniper = WalkOnto(3);
  ASSERT_TRUE(sniper);
  EXPECT_FALSE(sniper->activeSelf()) << "taken";
  EXPECT_EQ(weapons->currentSlot(), 3);
  EXPECT_FALSE(gc->weaponUnlockPanel->activeSelf());

  Ref<GameObject> rifle = WalkOnto(2);
  ASSERT_TRUE(rifle);
  EXPECT_TRUE(gc->weaponUnlockPanel->activeSelf()) << "a locked rifle is offered for an ad";
  EXPECT_TRUE(rifle->activeSelf());
}

TEST_F(PickupsInGameplayTest, ACarDrivenOntoAPickupTakesNothing) {
  SaveData::IsSniperUnlocked.Set(true);
  GameObject* car = Instantiate(Resources::Load("Vehicles/Mustang"),
                                player->position() + player->right() * 2.2f - Vector3(0, 1, 0),
                                player->rotation());
  ASSERT_NE(car, nullptr);
  StepSeconds(0.5);
  ASSERT_TRUE(gc->enterBtn->activeSelf());
  gc->OnDoorBtnClick();
  for (int i = 0; i < 600 && gc->CurrentControlMode() != ControlMode::Car; ++i) Step();
  ASSERT_EQ(gc->CurrentControlMode(), ControlMode::Car);
  // The pickup appears right where the car and its driver are.
  Ref<GameObject> sniper = Instantiate(WeaponPickupTemplate(3), car->transform()->position());
  StepSeconds(0.5);
  ASSERT_TRUE(sniper);
  EXPECT_TRUE(sniper->activeSelf());
  EXPECT_EQ(weapons->currentSlot(), 0);
}

}  // namespace
}  // namespace cs::test
