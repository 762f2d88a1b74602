// The tank in the city's gameplay scene: it is driven the moment the player boards, with the
// character hidden and the fire buttons shown; its gun fires only under control; what it
// touches that has health takes 1000 per contact while scenery and loose things take nothing;
// and the character is shown again only when the leaving sequence is over.
#include "vehicles/tank.h"

#include <gtest/gtest.h>

#include <string>

#include "city_scene_fixture.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "world/damager.h"

namespace cs::test {
namespace {

// Open ground between the airstrip and the railway, where nothing else stands.
const Vector3 kArena{272.0f, 0.0f, -60.0f};

class TankTest : public CitySceneFixture {
 protected:
  void SetUp() override {
    CitySceneFixture::SetUp();
    GameObject* root = GameObject::Find("Tank(Clone)");
    ASSERT_NE(root, nullptr) << "the city parks a tank";
    tank = root->GetComponent<Tank>();
    ASSERT_NE(tank, nullptr);
    gun = tank->weaponLauncher.get();
    ASSERT_NE(gun, nullptr);
  }
  // Moves the parked tank to `at`, facing north, at rest.
  void Park(Vector3 at) {
    Rigidbody* body = tank->GetComponent<Rigidbody>();
    tank->transform()->SetPositionAndRotation(at, Quaternion::identity());
    body->set_position(at);
    body->set_rotation(Quaternion::identity());
    body->set_velocity(Vector3::zero());
    body->set_angularVelocity(Vector3::zero());
    Step(30);
  }
  int CrushLines() const {
    int n = 0;
    for (const LogLine& l : log.Lines())
      if (l.text == "enter") ++n;
    return n;
  }
  Tank* tank = nullptr;
  Launcher* gun = nullptr;
};

TEST_F(TankTest, TheGunFiresOnlyWhileThePlayerDrivesTheTank) {
  struct Step_ {
    const char* when;
    int launches;  // after one press of Shoot
  };
  auto pressShoot = [&] {
    TouchInput::PressButton("Shoot");
    StepSeconds(1.2);  // past the reload
  };
  pressShoot();
  EXPECT_EQ(gun->launches(), 0) << "parked";

  Board(tank->gameObject());
  Frame();
  EXPECT_TRUE(tank->carController->canControl) << "drivable at once";
  EXPECT_TRUE(tank->isEntering) << "while the boarding sequence still runs";
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_TRUE(gc->tankUiBtns->activeSelf());
  EXPECT_TRUE(gc->carCanvas->activeSelf());
  pressShoot();
  EXPECT_EQ(gun->launches(), 1) << "driven";
  // Held down, the button fires once: a press is one shot.
  TouchInput::SetButton("Shoot", true);
  StepSeconds(2.5);
  TouchInput::SetButton("Shoot", false);
  Frame();
  EXPECT_EQ(gun->launches(), 2);

  gc->OnExitBtnClick();
  StepSeconds(2.5);
  ASSERT_TRUE(player->gameObject()->activeSelf());
  pressShoot();
  EXPECT_EQ(gun->launches(), 2) << "parked again";
}

TEST_F(TankTest, TheCharacterIsShownAgainOnlyOnceTheLeavingSequenceHasEnded) {
  Board(tank->gameObject());
  StepSeconds(2.0);
  ASSERT_FALSE(tank->isEntering);
  gc->OnExitBtnClick();
  // Half a second of braking, then the 1.5 s leaving sequence.
  StepSeconds(0.55);
  EXPECT_TRUE(tank->isExiting);
  EXPECT_FALSE(tank->carController->engineRunning);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  StepSeconds(1.4);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_TRUE(gc->tankUiBtns->activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(gc->tankUiBtns->activeSelf());
  EXPECT_FALSE(gc->carCanvas->activeSelf());
  EXPECT_TRUE(gc->characterCamera->activeSelf());
  EXPECT_EQ(player->transform()->parent(), nullptr);
  EXPECT_EQ(tank->carController->rigid()->drag(), 0.0f);
}

TEST_F(TankTest, AnExitDuringBoardingBrakesButLeavesThePlayerDriving) {
  Board(tank->gameObject());
  Frame();
  ASSERT_TRUE(tank->isEntering);
  gc->OnExitBtnClick();
  StepSeconds(2.5);
  EXPECT_FALSE(tank->isExiting);
  EXPECT_TRUE(tank->carController->canControl);
  EXPECT_TRUE(tank->carController->engineRunning);
  EXPECT_EQ(tank->carController->rigid()->drag(), 0.0f);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_TRUE(gc->tankUiBtns->activeSelf());
}

TEST_F(TankTest, BlownUpWithThePlayerInsideItLetsTheCharacterOut) {
  Board(tank->gameObject());
  StepSeconds(2.0);
  ASSERT_FALSE(player->gameObject()->activeSelf());
  Damager* armour = tank->GetComponent<Damager>();
  ASSERT_NE(armour, nullptr);
  armour->ApplyDamage(armour->currentHP + 1.0f);
  Step(2);
  EXPECT_EQ(GameObject::Find("Tank(Clone)"), nullptr);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_EQ(player->transform()->parent(), nullptr);
  EXPECT_FALSE(gc->tankUiBtns->activeSelf());
  EXPECT_FALSE(gc->carCanvas->activeSelf());
  EXPECT_TRUE(gc->characterCamera->activeSelf());
}

TEST_F(TankTest, WhatItRunsIntoTakes1000PerContactWhenItHasHealthAndNothingOtherwise) {
  enum class Kind { Car, Wall, Crate };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"a parked car", Kind::Car},
      {"a wall", Kind::Wall},
      {"a loose crate", Kind::Crate},
  };
  Park(kArena);
  Board(tank->gameObject());
  StepSeconds(2.0);
  Damager* armour = tank->GetComponent<Damager>();
  ASSERT_NE(armour, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Park(kArena);
    const float tankHealth = armour->currentHP;
    const Vector3 at = kArena + Vector3(0, 0, 9.0f);
    Damager* health = nullptr;
    GameObject* target = Build([&]() -> GameObject* {
      switch (c.kind) {
        case Kind::Car: {
          GameObject* car =
              Instantiate(Resources::Load("Vehicles/Mustang"), at, Quaternion::Euler(0, 90, 0));
          health = car->GetComponent<Damager>();
          // Enough health to count what it takes without blowing up.
          health->HP = health->currentHP = 5000.0f;
          return car;
        }
        case Kind::Wall: {
          auto* wall = GameObject::Create("Wall", at + Vector3(0, 1.5f, 0));
          wall->AddComponent<BoxCollider>()->set_size(Vector3(8, 3, 1));
          return wall;
        }
        case Kind::Crate: {
          auto* crate = GameObject::Create("Crate", at + Vector3(0, 0.6f, 0));
          crate->AddComponent<Rigidbody>()->set_mass(150.0f);
          crate->AddComponent<BoxCollider>()->set_size(Vector3(1.2f, 1.2f, 1.2f));
          return crate;
        }
      }
      return nullptr;
    });
    Step(10);
    log.Clear();
    // Slowly ahead: too gently for the crash damage that hard knocks do.
    TouchInput::SetAxis("Vertical", 0.5f);
    StepSeconds(3.0);
    TouchInput::SetAxis("Vertical", 0);
    StepSeconds(1.0);
    const int contacts = CrushLines();
    if (c.kind == Kind::Car) {
      ASSERT_NE(health, nullptr);
      EXPECT_GE(contacts, 1);
      EXPECT_FLOAT_EQ(health->currentHP, 5000.0f - 1000.0f * static_cast<float>(contacts));
    } else {
      EXPECT_EQ(contacts, 0);
    }
    EXPECT_FLOAT_EQ(armour->currentHP, tankHealth) << "the tank itself is not hurt";
    Destroy(target);
    Step();
  }
}

}  // namespace
}  // namespace cs::test
