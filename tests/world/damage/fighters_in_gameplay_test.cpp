// Passers-by of the real gameplay scene against its own player: one punched turns into a
// fighter that comes at the player, punches with its fists on an interval, takes the player's
// punches and falls; others run from gunfire, and those out of earshot walk on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "abilities/weapon_selection.h"
#include "content/scenes/build_list.h"
#include "content/vehicles/vehicle_templates.h"
#include "game/game_controller.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/melee_ai.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/traffic/pedestrian.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {
namespace {

class FightersInGameplayTest : public GameScenesFixture {
 protected:
  void SetUp() override {
    GameScenesFixture::SetUp();
    engine->LoadScene(kGamePlaySceneName);
    Step(2);
    gc = GameController::Instance.get();
    ASSERT_NE(gc, nullptr);
    player = gc->vehicleInteraction->thirdPersonController.get();
    ASSERT_NE(player, nullptr);
    me = player->transform();
  }
  void TearDown() override {
    TouchInput::SetButton("Shoot", false);
    GameScenesFixture::TearDown();
  }
  // A passer-by standing `ahead` metres in front of the player, facing it.
  GameObject* Walker(float ahead, float side = 0.0f) {
    const Vector3 feet = me->position() - Vector3(0, 1, 0);
    GameObject* w = Instantiate(Resources::Load(kPedestrianTemplate),
                                feet + me->forward() * ahead + me->right() * side,
                                Quaternion::LookRotation(-me->forward()));
    EXPECT_NE(w, nullptr);
    return w;
  }
  void Punch() {
    TouchInput::PressButton("Shoot");
    Step();
  }

  GameController* gc = nullptr;
  ThirdPersonController* player = nullptr;
  Transform* me = nullptr;
};

TEST_F(FightersInGameplayTest, APunchedPasserByFightsBackWithItsFistsAndFalls) {
  Ref<GameObject> walker = Walker(1.3f);
  StepSeconds(0.3);
  Punch();
  Step(4);
  EXPECT_FALSE(walker->activeSelf()) << "the walker gave way to the fighter";
  std::vector<MeleeAI*> fighters = FindObjectsOfType<MeleeAI>();
  ASSERT_EQ(fighters.size(), 1u);
  Ref<MeleeAI> fighter = fighters[0];
  EXPECT_EQ(fighter->target.get(), me) << "it goes for whoever struck it";
  auto* body = fighter->GetComponent<ThirdPersonController>();
  EXPECT_LT(body->currentHealth, body->maxHealth) << "it took the punch";

  // It punches on its interval, and each punch that lands takes one fist's worth.
  const float full = player->currentHealth;
  StepSeconds(4.0);
  EXPECT_GE(fighter->punches(), 3);
  const float lost = full - player->currentHealth;
  EXPECT_GE(lost, 8.0f * 2);
  EXPECT_FLOAT_EQ(std::fmod(lost, 8.0f), 0.0f);
  EXPECT_LE(lost, 8.0f * static_cast<float>(fighter->punches()));

  // The player punches back until it falls; then it hurts no one.
  for (int i = 0; i < 40 && !body->isDead; ++i) {
    Punch();
    StepSeconds(0.65);
  }
  ASSERT_TRUE(body->isDead);
  EXPECT_EQ(fighter->state(), MeleeAI::State::Dead);
  const float after = player->currentHealth;
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(player->currentHealth, after);
  StepSeconds(1.5);
  EXPECT_FALSE(fighter) << "the beaten fighter is cleared away";
}

TEST_F(FightersInGameplayTest, GunfireSendsNearbyPassersByRunningAndSparesDistantOnes) {
  Ref<GameObject> near = Walker(6.0f, 3.0f);
  Ref<GameObject> far = Walker(45.0f, 10.0f);
  StepSeconds(0.3);
  auto* weapons = gc->weaponSelection.get();
  ASSERT_NE(weapons, nullptr);
  weapons->SelectWeaponFunction(1);
  Step();
  const float nearFrom = Vector3::Distance(near->transform()->position(), me->position());
  TouchInput::SetButton("Shoot", true);
  Step(3);
  TouchInput::SetButton("Shoot", false);
  EXPECT_TRUE(near->GetComponent<Pedestrian>()->fleeing());
  EXPECT_FALSE(far->GetComponent<Pedestrian>()->fleeing());
  StepSeconds(2.0);
  EXPECT_GT(Vector3::Distance(near->transform()->position(), me->position()), nearFrom + 4.0f)
      << "ran away from the shots";
  EXPECT_TRUE(near->activeSelf()) << "running, not fighting";
  // The fright wears off.
  StepSeconds(4.0);
  EXPECT_FALSE(near->GetComponent<Pedestrian>()->fleeing());
}

}  // namespace
}  // namespace cs::test
