// A real police car with vehicle damage, shot by the weapon package's ray gun until it explodes:
// the hits reach its health through the body collider, and the wreck is counted and reported.
#include <gtest/gtest.h>

#include "content/damage/damage_parts.h"
#include "content/police/police_car_templates.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"
#include "world/damager.h"
#include "world/police_system.h"

namespace cs {
namespace {

class PoliceCarDamageTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
    engine->GetSystem<PhysicsWorld>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }
};

TEST_F(PoliceCarDamageTest, ShotPoliceCarExplodesCountsAndAddsCrimes) {
  PoliceSystem* police = Build([] {
    auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->set_size(Vector3(100, 1, 100));
    return GameObject::Create("Police")->AddComponent<PoliceSystem>();
  });
  const std::vector<TemplateRef> kinds = PoliceCarTemplates();
  ASSERT_FALSE(kinds.empty());
  // The template carries its own vehicle health.
  Ref<GameObject> car = Build([&] { return Instantiate(kinds[1], Vector3(0, 0, 10)); });
  ASSERT_TRUE(car);
  const int crew = police->activePoliceMan;
  EXPECT_GT(crew, 0);
  Launcher* gun = Build([] {
    auto* g = GameObject::Create("Gun", Vector3(0, 1.0f, 0));
    auto* l = g->AddComponent<Launcher>();
    l->damage = 30.0f;
    l->fireInterval = 0.0f;
    return l;
  });
  Step(2);

  auto* health = car->GetComponent<Damager>();
  for (int shot = 0; shot < 3; ++shot) {
    ASSERT_TRUE(gun->Launch());
    Step();
  }
  EXPECT_FLOAT_EQ(health->currentHP, 10.0f);
  EXPECT_TRUE(health->damageParticles[2]->activeSelf());
  ASSERT_TRUE(gun->Launch());
  Step(2);

  EXPECT_FALSE(car);
  EXPECT_EQ(police->activePoliceMan, 0);  // the crew went with the car
  EXPECT_EQ(SaveData::policeCarDestroyed.Get(), 1);
  EXPECT_EQ(SaveData::vehicleDestroyed, 1);
  EXPECT_TRUE(log.Contains("QX_police_car_1_destroyed"));
  EXPECT_TRUE(log.Contains("QX_vehicle_1_destroyed"));
  EXPECT_EQ(police->crimesDone, 2);
}

}  // namespace
}  // namespace cs
