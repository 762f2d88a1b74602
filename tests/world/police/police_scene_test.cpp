// The wanted level inside a gameplay scene: registration decided together with the session
// controller's game mode, the pursued target following the player's control switches, and the
// real scene's HUD with the police cars it sends.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/build_list.h"
#include "game/gameplay_fixture.h"
#include "platform/core/resources.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/ui/button.h"
#include "world/police_car.h"
#include "world/police_man.h"

namespace cs {
namespace {

class PoliceInGameplayTest : public test::GameplayFixture {
 protected:
  // A one-officer police car, so the demand of level 1 settles after one car.
  static std::vector<TemplateRef> Crewed() {
    TemplateRef t = MakeTemplate("Unit", [](GameObject& root) {
      root.AddComponent<PoliceCar>();
      GameObject::Create("Officer", root.transform())->AddComponent<PoliceMan>();
    });
    return {t, t, t, t};
  }
};

TEST_F(PoliceInGameplayTest, RegistersExactlyWhenTheSceneEndsUpInSimpleMode) {
  struct Case {
    bool fromMenu;
    GameMode stored, scene;
    bool registered;
  };
  // The controller decides the mode after the police woke up; either way round the outcome holds.
  for (Case c : {Case{false, GameMode::Zombie, GameMode::Simple, true},
                 Case{false, GameMode::Simple, GameMode::Zombie, false},
                 Case{true, GameMode::Stunt, GameMode::Simple, false},
                 Case{true, GameMode::Simple, GameMode::Stunt, true}}) {
    SCOPED_TRACE(std::string("stored ") + std::string(GameModeName(c.stored)) + ", scene " +
                 std::string(GameModeName(c.scene)));
    SaveData::isFromMenu = c.fromMenu;
    SaveData::currentGameMode = c.stored;
    sceneMode = c.scene;
    OpenGameplay();
    Step();
    EXPECT_EQ(PoliceSystem::Instance.get() == policeSystem, c.registered);
    EXPECT_EQ(static_cast<bool>(PoliceSystem::Instance), c.registered);
  }
}

TEST_F(PoliceInGameplayTest, PoliceFollowWhateverThePlayerControls) {
  OpenGameplay();
  policeSystem->policeCarTemplates = Crewed();
  policeSystem->timeToClearOneCrime = 100.0f;
  auto* car = Build([] {
    return GameObject::Create("PlayerCar", Vector3(500, 0, 500))->AddComponent<CarController>();
  });
  gc->SwitchToCarControll(car);
  PoliceSystem::Instance->AddCrime(2);
  Step();
  ASSERT_EQ(policeSystem->listOfCars.size(), 1u);
  Ref<GameObject> chaser = policeSystem->listOfCars[0];
  EXPECT_LE(Vector3::Distance(chaser->transform()->position(), Vector3(500, 1, 500)), 50.0f + 1e-3f)
      << "sent to the car";

  // Back on foot at the origin: the car's chaser is far behind and makes way for a new one.
  gc->SwitchToCharacter();
  StepSeconds(1.1);
  EXPECT_FALSE(chaser);
  ASSERT_FALSE(policeSystem->listOfCars.empty());
  Vector3 fresh = policeSystem->listOfCars.back()->transform()->position();
  EXPECT_LE(Vector3::Distance(fresh, character->transform()->position() + Vector3(0, 1, 0)),
            50.0f + 1e-3f);
}

TEST_F(PoliceInGameplayTest, TheGameplaySceneShowsStarsSendsPoliceAndClearsThemFromItsButton) {
  engine->SetBuildList(BuildList());
  engine->LoadScene("GamePlay");
  Step();
  PoliceSystem* police = PoliceSystem::Instance.get();
  ASSERT_TRUE(police);
  GameObject* player = GameObject::Find("Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(police->target.get(), player->transform());
  ASSERT_EQ(police->stars.size(), 4u);
  EXPECT_FALSE(GameObject::Find("GameCanvas/HUD/StarPanel/StarSlot0/Star"));

  police->AddCrime(2);
  StepSeconds(1.1);
  EXPECT_TRUE(GameObject::Find("GameCanvas/HUD/StarPanel/StarSlot0/Star"));
  EXPECT_FALSE(GameObject::Find("GameCanvas/HUD/StarPanel/StarSlot1/Star"));
  ASSERT_EQ(police->listOfCars.size(), 1u);
  GameObject* patrol = police->listOfCars[0].get();
  EXPECT_EQ(patrol->name(), "PatrolCar(Clone)");
  Vector3 at = patrol->transform()->position();
  Vector3 me = player->transform()->position();
  EXPECT_LE(Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(me.x, 0, me.z)), 50.5f);
  EXPECT_EQ(police->activePoliceMan, 1);

  // No ad controller in this build: the button is offered and clears the police at once.
  ASSERT_TRUE(Button::ClickPath("GameCanvas/HUD/RemovePoliceBtn"));
  Step();
  EXPECT_TRUE(police->listOfCars.empty() || !police->listOfCars[0]);
  EXPECT_EQ(police->crimesDone, 0);
  EXPECT_EQ(police->activePoliceMan, 0);
  EXPECT_FALSE(GameObject::Find("GameCanvas/HUD/StarPanel/StarSlot0/Star"));
}

}  // namespace
}  // namespace cs
