// Vehicle health: smoke stages by health, the explosion and its counters and analytics, the
// crimes it reports, the player thrown out of an exploding car, pools and the flown helicopter.
#include "world/damager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "game/game_controller.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/weapons/object_pool.h"
#include "support/engine_fixture.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_interaction.h"
#include "world/damage.h"
#include "world/police_car.h"
#include "world/police_system.h"

namespace cs {
namespace {

// Checks how a vehicle's health turns hits into smoke, an explosion, counters, analytics lines and
// crimes. The tests build a small scene by hand, hit a Damager and read back its state, the log,
// SaveData and the police system. The template's builder and the onDead listener count explosions
// and deaths in the fixture, so a repeated or absent one shows up as a number. Death takes effect
// inside ApplyDamage while the wreck itself goes in the next Step, so both moments are looked at.
// A second fixture adds a player and seats it in the car.
class DamagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Counters such as vehicleDestroyed are process-wide and would carry over from the test
    // before. Stored values such as policeCarDestroyed are not cleared by this call.
    SaveData::ResetProcessValues();
    // The builder runs when an instance is made, not when the template is registered, so the count
    // stays 0 until a vehicle spawns its Effect.
    explosion = MakeTemplate("Boom", [this](GameObject&) { ++explosionsBuilt; });
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  // A vehicle root with three smoke stages; `police` puts a PoliceCar on the root.
  Damager* MakeVehicle(bool withEffect = true, bool police = false, GameObject* parent = nullptr) {
    return Build([&] {
      auto* root = GameObject::Create("Car", parent ? parent->transform() : nullptr);
      root->transform()->set_position(Vector3(5, 0, 7));
      if (police) root->AddComponent<PoliceCar>();
      auto* d = root->AddComponent<Damager>();
      for (int i = 0; i < 3; ++i) {
        auto* s = GameObject::Create("Smoke" + std::to_string(i), root->transform());
        s->SetActive(i == 1);  // a stage left on must be hidden when enabled
        d->damageParticles.emplace_back(s);
      }
      if (withEffect) d->Effect = explosion;
      d->originalObject = root;
      // Vehicles of one test share this counter, so three wrecks leave deaths at 3.
      d->onDead.AddListener([this] { ++deaths; });
      return d;
    });
  }

  static std::string Stages(const Damager& d) {
    std::string s;
    // Reads each stage's own switch in list order: "010" means that the middle stage alone is on.
    for (const auto& p : d.damageParticles) s += p->activeSelf() ? '1' : '0';
    return s;
  }

  PoliceSystem* MakePolice() {
    return Build([] { return GameObject::Create("Police")->AddComponent<PoliceSystem>(); });
  }

  TemplateRef explosion;
  int explosionsBuilt = 0;
  int deaths = 0;
};

// Health picks one band at a time: above 80 no smoke, 60 to 80 the first stage, below 60 the
// second, below 35 the third. Exactly 35 belongs to no band, which is why the third hit shows
// "000".
TEST_F(DamagerTest, SmokeStagesFollowAbsoluteHealth) {
  Damager* d = MakeVehicle();
  EXPECT_EQ(Stages(*d), "000");
  struct Hit {
    float damage;
    const char* stages;
  };
  // Health 75, 55, exactly 35, then 34.
  for (Hit h : {Hit{25, "100"}, Hit{20, "010"}, Hit{20, "000"}, Hit{1, "001"}}) {
    // Damage adds up across the loop: 100 - 25 = 75, then 55, 35 and 34.
    d->ApplyDamage(h.damage);
    EXPECT_EQ(Stages(*d), h.stages) << "at " << d->currentHP;
  }
  // The reset has to restore 100 and hide the smoke as well; the next two hits count down from
  // there to 80 and 60.
  d->ResetHealth();
  EXPECT_EQ(Stages(*d), "000");
  d->ApplyDamage(20);  // exactly 80 is still stage 0
  EXPECT_EQ(Stages(*d), "100");
  d->ApplyDamage(20);  // exactly 60 too
  EXPECT_EQ(Stages(*d), "100");
  // The result is an index into damageParticles, with -1 for no smoke.
  EXPECT_EQ(Damager::StageFor(80.5f), -1);
  EXPECT_EQ(Damager::StageFor(59.9f), 1);
}

TEST_F(DamagerTest, WeaponMessagesDamageItAsFloatOrRecord) {
  Damager* d = MakeVehicle();
  d->gameObject()->SendMessage("ApplyDamage", std::any(30.0f));
  d->gameObject()->SendMessage("ApplyDamage", std::any(MakeDamageRecord(20.0f)));
  // A payload of an unknown type must be dropped without an exception: 100 - 30 - 20 leaves 50.
  d->gameObject()->SendMessage("ApplyDamage", std::any(std::string("junk")));
  EXPECT_FLOAT_EQ(d->currentHP, 50.0f);
}

TEST_F(DamagerTest, ExplodesOnceAtZeroWithEffectCounterAndEvent) {
  Damager* d = MakeVehicle();
  // A Ref turns false once its object is destroyed, so it can still be tested after the Step
  // below, when a plain pointer would dangle.
  Ref<GameObject> car = d->gameObject();
  d->ApplyDamage(60);
  EXPECT_EQ(deaths, 0);
  d->ApplyDamage(40);  // exactly zero is dead
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(explosionsBuilt, 1);
  EXPECT_EQ(SaveData::vehicleDestroyed, 1);
  EXPECT_TRUE(log.Contains("QX_vehicle_1_destroyed"));
  GameObject* boom = GameObject::Find("Boom(Clone)");
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->transform()->position(), Vector3(5, 0, 7));

  // The wreck still exists until the next Step, so further hits can reach it in the same frame.
  // They must not count a second death.
  d->ApplyDamage(50);  // dead: ignored
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(explosionsBuilt, 1);
  EXPECT_EQ(SaveData::vehicleDestroyed, 1);
  Step();
  EXPECT_FALSE(car);
}

// The explosion, both counters and their log lines hang on having an Effect, even for a police
// car. The onDead event and the two crimes do not.
TEST_F(DamagerTest, WithoutEffectDiesQuietlyButStillReportsCrimes) {
  PoliceSystem* police = MakePolice();
  Damager* d = MakeVehicle(/*withEffect=*/false, /*police=*/true);
  d->ApplyDamage(500);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(explosionsBuilt, 0);
  EXPECT_EQ(SaveData::vehicleDestroyed, 0);
  EXPECT_EQ(SaveData::policeCarDestroyed.Get(), 0);
  EXPECT_FALSE(log.Contains("_destroyed"));
  EXPECT_EQ(police->crimesDone, 2);
}

// The first wreck comes before the police system and is not made up for later: two reported wrecks
// at two crimes each give 4, while deaths counts all three.
TEST_F(DamagerTest, EveryExplosionAddsTwoCrimesAndNoneWithoutPolice) {
  MakeVehicle()->ApplyDamage(100);  // no police system: nothing to report to
  PoliceSystem* police = MakePolice();
  ASSERT_EQ(PoliceSystem::Instance.get(), police);
  MakeVehicle()->ApplyDamage(100);
  MakeVehicle()->ApplyDamage(100);
  EXPECT_EQ(police->crimesDone, 4);
  EXPECT_EQ(deaths, 3);
}

TEST_F(DamagerTest, OnlyTheFirstFiveOfEachCounterAreReported) {
  SaveData::policeCarDestroyed.Set(3);  // from earlier runs
  for (int i = 0; i < 6; ++i) {
    // The police car's damager sits below the car, as on a body part.
    GameObject* policeCar = Build([] {
      auto* g = GameObject::Create("PoliceCar");
      g->AddComponent<PoliceCar>();
      return g;
    });
    // The first three vehicles have a PoliceCar on their own root and another on the parent, yet
    // each counts once: 3 + 3 = 6. The stored count is raised before it is reported, so the lines
    // start at 4 and stop after 5.
    MakeVehicle(true, /*police=*/i < 3, i < 3 ? policeCar : nullptr)->ApplyDamage(100);
  }
  EXPECT_EQ(SaveData::vehicleDestroyed, 6);
  EXPECT_EQ(SaveData::policeCarDestroyed.Get(), 6);
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(log.Count("QX_vehicle_" + std::to_string(n) + "_destroyed"), 1) << n;
  EXPECT_FALSE(log.Contains("QX_vehicle_6_destroyed"));
  EXPECT_EQ(log.Count("QX_police_car_4_destroyed"), 1);
  EXPECT_EQ(log.Count("QX_police_car_5_destroyed"), 1);
  EXPECT_FALSE(log.Contains("QX_police_car_6_destroyed"));
  EXPECT_FALSE(log.Contains("QX_police_car_3_destroyed"));

  // A new run counts vehicles from 1 again; police cars go on from the stored count.
  SaveData::ResetProcessValues();
  log.Clear();
  MakeVehicle(true, true)->ApplyDamage(100);
  EXPECT_TRUE(log.Contains("QX_vehicle_1_destroyed"));
  EXPECT_EQ(SaveData::policeCarDestroyed.Get(), 7);
  EXPECT_FALSE(log.Contains("QX_police_car_"));
}

// The helicopter sits on the parent, so the Damager has to look above its own object. A hit taken
// in flight is lost, not saved up: health is 100 after the first and 50 after the second.
TEST_F(DamagerTest, FlownHelicopterIsInvulnerableParkedOneIsNot) {
  HelicopterController* heli =
      Build([] { return GameObject::Create("Heli")->AddComponent<HelicopterController>(); });
  Damager* d = MakeVehicle(true, false, heli->gameObject());
  heli->controlActive = true;
  d->ApplyDamage(50);
  EXPECT_FLOAT_EQ(d->currentHP, 100.0f);
  heli->controlActive = false;
  d->ApplyDamage(50);
  EXPECT_FLOAT_EQ(d->currentHP, 50.0f);
}

TEST_F(DamagerTest, PooledObjectGoesBackToItsPoolAndComesBackWhole) {
  TemplateRef pooledCar = MakeTemplate("PooledCar", [this](GameObject& root) {
    auto* d = root.AddComponent<Damager>();
    d->Effect = explosion;
    d->DestroyOnDead = false;
    d->originalObject = &root;
  });
  ObjectPool* pool = Build([&] {
    auto* p = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    p->prefab = pooledCar;
    return p;
  });
  GameObject* car = pool->Spawn(Vector3(1, 0, 1));
  auto* d = car->GetComponent<Damager>();
  // Nothing in this test sets objPool, so a filled value comes from the pool's own spawning.
  ASSERT_TRUE(d->objPool);
  d->ApplyDamage(70);
  d->ApplyDamage(30);
  Step();
  ASSERT_TRUE(Ref<GameObject>(car));
  EXPECT_FALSE(car->activeSelf());
  // The same object is handed out again, so both its health and its dead state must have been
  // reset; otherwise the hit of 10 below would be ignored.
  EXPECT_EQ(pool->Spawn(Vector3(2, 0, 2)), car);
  EXPECT_FLOAT_EQ(d->currentHP, 100.0f);
  d->ApplyDamage(10);
  EXPECT_FLOAT_EQ(d->currentHP, 90.0f);
}

// The player sits in a car that explodes: thrown out on foot with 200 blast damage.
class PlayerInCarTest : public DamagerTest {
 protected:
  void SetUp() override {
    DamagerTest::SetUp();
    Build([&] {
      auto* player = GameObject::Create("Player");
      player->set_tag("Player");
      character = player->AddComponent<ThirdPersonController>();
      // Enough to survive the blast: 500 - 200 leaves 300.
      character->maxHealth = character->currentHealth = 500.0f;
      interaction = player->AddComponent<VehicleInteraction>();
      interaction->thirdPersonController = character;
      auto* gcObject = GameObject::Create("GameController");
      gc = gcObject->AddComponent<GameController>();
      gc->vehicleInteraction = interaction;
      characterCamera = GameObject::Create("CharacterCamera");
      gc->characterCamera = characterCamera;
    });
  }

  // Seats the player in `d`'s vehicle, the way a finished boarding leaves things.
  void Seat(Damager* d) {
    GameObject* car = d->gameObject();
    Vehicle* vehicle = Build([&] { return car->AddComponent<Vehicle>(); });
    // Being seated is several facts together: the vehicle is named, the player hangs below the car
    // and the controller follows the car. The name alone does not count as riding, as the last
    // test shows.
    interaction->currentVehicle = vehicle;
    interaction->transform()->SetParent(car->transform(), false);
    gc->currentPlayerTransform = car->transform();
    characterCamera->SetActive(false);
  }

  ThirdPersonController* character = nullptr;
  VehicleInteraction* interaction = nullptr;
  GameController* gc = nullptr;
  GameObject* characterCamera = nullptr;
};

// The throw-out happens within ApplyDamage. The player must be detached before the car is
// destroyed, since a child goes with its parent.
TEST_F(PlayerInCarTest, ExplodingCarThrowsThePlayerOutWithBlastDamage) {
  PoliceSystem* police = MakePolice();
  Damager* d = MakeVehicle();
  Seat(d);
  d->ApplyDamage(100);
  EXPECT_TRUE(log.Contains("Player is in Car"));
  EXPECT_TRUE(characterCamera->activeSelf());  // back on foot
  EXPECT_EQ(gc->currentPlayerTransform.get(), interaction->transform());
  EXPECT_EQ(interaction->transform()->parent(), nullptr);
  EXPECT_FLOAT_EQ(character->currentHealth, 300.0f);
  EXPECT_EQ(SenderTypeOf(character->lastDamage), DamageSenderType::Blast);
  EXPECT_EQ(police->crimesDone, 2);

  Ref<ThirdPersonController> alive = character;
  Step();
  EXPECT_TRUE(alive);  // the car went, the player did not
}

TEST_F(PlayerInCarTest, ACarThePlayerHasLeftOrNeverTookExplodesAlone) {
  Damager* left = MakeVehicle();
  Seat(left);
  // Leaving keeps the vehicle named but puts the player back on foot.
  interaction->transform()->SetParent(nullptr, true);
  gc->currentPlayerTransform = interaction->transform();
  left->ApplyDamage(100);
  Damager* other = MakeVehicle();
  // This car was never boarded, while currentVehicle still names the first one.
  other->ApplyDamage(100);
  EXPECT_FALSE(log.Contains("Player is in Car"));
  EXPECT_FLOAT_EQ(character->currentHealth, 500.0f);
  EXPECT_EQ(deaths, 2);
}

}  // namespace
}  // namespace cs
