// Zombie mode in its own scene: the pool made once and never grown, spawn passes at height 0 and
// retiring, kill events, attacks, chasing after a hit, being run over, and the walk back from
// the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/vehicles/vehicle_templates.h"
#include "content/zombies/zombie_templates.h"
#include "game/save_data.h"
#include "platform/core/resources.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/rigidbody.h"
#include "support/gameplay_scene_fixture.h"
#include "world/police_system.h"
#include "world/zombie.h"
#include "world/zombie_manager.h"
#include "world/zombie_pool.h"

namespace cs::test {
namespace {

// Both pointers are borrowed through the session and set in SetUp. A failed ASSERT there keeps the
// test body from running, so the tests use them without checking for null.
class ZombieModeTest : public GameplaySceneFixture {
 protected:
  void SetUp() override {
    GameplaySceneFixture::SetUp();
    Open(kZombieSceneName);
    manager = gc->zombieManager.get();
    ASSERT_NE(manager, nullptr);
    pool = manager->zombiePool.get();
    ASSERT_NE(pool, nullptr);
    // The tests run the passes themselves.
    manager->StopAllSequences();
  }

  // A pooled zombie brought out `offset` from the player.
  Zombie* Bring(Vector3 offset) {
    // The zombie is placed before it is activated, so that whatever runs on activation already
    // sees the new position. ASSERT cannot be used in a function that returns a value, hence the
    // EXPECT with an early return.
    GameObject* go = pool->GetZombie();
    EXPECT_NE(go, nullptr);
    if (!go) return nullptr;
    go->transform()->set_position(player->transform()->position() + offset);
    go->SetActive(true);
    Step();
    return go->GetComponent<Zombie>();
  }
  int ActiveZombies() const {
    int n = 0;
    for (const auto& z : pool->zombies)
      if (z && z->activeSelf()) ++n;
    return n;
  }

  ZombieManager* manager = nullptr;
  ZombiePool* pool = nullptr;
};

TEST_F(ZombieModeTest, ThePoliceStayAwayAndThePoolIsMadeOnce) {
  EXPECT_EQ(gc->CurrentGameMode(), GameMode::Zombie);
  EXPECT_FALSE(PoliceSystem::Instance);
  ASSERT_EQ(pool->zombies.size(), 20u);
  EXPECT_EQ(FindObjectsOfType<Zombie>(true).size(), 20u);
  for (const auto& z : pool->zombies) {
    EXPECT_FALSE(z->activeSelf());
    EXPECT_EQ(z->GetComponent<Zombie>()->player.get(), player->transform());
  }
  // Passes, deaths and returns never add or remove a zombie.
  for (int i = 0; i < 40; ++i) {
    // Forty rounds of half a second make 20 s. Active zombies are killed in rounds 0, 3, 6 and so
    // on, and a dead one goes back after about 3 s, which leaves time for repeated trips.
    manager->SpawnZombiesNearPlayer();
    for (const auto& z : pool->zombies)
      if (z->activeSelf() && i % 3 == 0) z->GetComponent<Zombie>()->ApplyDamage(100.0f);
    StepSeconds(0.5);
  }
  EXPECT_EQ(pool->zombies.size(), 20u);
  EXPECT_EQ(FindObjectsOfType<Zombie>(true).size(), 20u);
}

TEST_F(ZombieModeTest, ASpawnPassPlacesZombiesAtHeightZeroAndRetiresTheFarOnes) {
  // On the pavement, whose surface is above the road.
  PlacePlayer(Vector3(-28, 1.2f, -28));
  Step();
  int placed = 0;
  // One pass may place nobody, so passes are repeated until one does, with 20 as the limit.
  for (int pass = 0; pass < 20 && placed == 0; ++pass) {
    manager->SpawnZombiesNearPlayer();
    for (const auto& z : pool->zombies) {
      if (!z->activeSelf()) continue;
      ++placed;
      EXPECT_EQ(z->transform()->position().y, 0.0f);
      // This distance is three-dimensional and the player stands higher than the zombies, so the
      // extra 1 leaves room for the height difference.
      EXPECT_LE(Vector3::Distance(z->transform()->position(), player->transform()->position()),
                manager->spawnRadius + 1.0f);
    }
  }
  // Without at least one zombie out, the count of 0 below would prove nothing.
  ASSERT_GT(placed, 0);

  // Far from every mesh point: nobody comes, and the ones left behind go back to the pool.
  Step(5);
  manager->SwitchPlayer(
      Build([] { return GameObject::Create("FarAway", Vector3(5000, 300, 5000))->transform(); }));
  manager->SpawnZombiesNearPlayer();
  EXPECT_EQ(ActiveZombies(), 0);
}

// Each case sets the counter to n - 1 and makes one kill, so the event name carries n. 6 and 11
// are past the first four and not multiples of five; 55 is a multiple but lies above 50.
TEST_F(ZombieModeTest, KillEventsForTheFirstFourAndEveryFifthUpToFifty) {
  struct Case {
    int n;
    bool sent;
  };
  for (Case c : {Case{1, true}, Case{4, true}, Case{5, true}, Case{6, false}, Case{10, true},
                 Case{11, false}, Case{50, true}, Case{55, false}}) {
    SCOPED_TRACE(c.n);
    SaveData::zombieKilled = c.n - 1;
    Zombie* z = Bring(Vector3(8, 0, 8));
    ASSERT_NE(z, nullptr);
    // The pool may hand back a zombie that died in an earlier case, with those deaths still
    // counted by its animator, so the check compares against a starting count.
    const int deaths = z->animator->CountStateEntries("Die");
    // From 100 health the first hit leaves 40, the second kills, and the third strikes a zombie
    // that is already dead and must not count again.
    z->ApplyDamage(60.0f);
    EXPECT_EQ(SaveData::zombieKilled, c.n - 1) << "still standing";
    z->ApplyDamage(60.0f);
    z->ApplyDamage(60.0f);
    EXPECT_EQ(SaveData::zombieKilled, c.n) << "counted once";
    const std::string event = "Zombie_" + std::to_string(c.n) + "_Killed";
    EXPECT_EQ(log.Count(event), c.sent ? 1 : 0);
    Step();
    EXPECT_EQ(z->animator->CountStateEntries("Die"), deaths + 1);
    StepSeconds(3.1);
    EXPECT_FALSE(z->gameObject()->activeSelf()) << "back in the pool 3 s after dying";
  }
}

TEST_F(ZombieModeTest, AttacksAtMostOnceEveryThreeSecondsAndHurtsThePlayer) {
  ThirdPersonController* body = player->thirdPersonController.get();
  const float health = body->currentHealth;
  Zombie* z = Bring(Vector3(0, 0, 0.6f));
  ASSERT_NE(z, nullptr);
  bool hitBoxSeenLive = false;
  // Seven seconds at 60 steps a second: attacks at about 0, 3 and 6 s make the three expected
  // below.
  for (int i = 0; i < 7 * 60; ++i) {
    // Kept at arm's length.
    z->transform()->set_position(player->transform()->position() + Vector3(0, 0, 0.6f));
    Step();
    hitBoxSeenLive = hitBoxSeenLive || z->hitBoxes[0]->activeSelf();
  }
  EXPECT_EQ(z->animator->CountStateEntries("Attack"), 3);
  EXPECT_TRUE(hitBoxSeenLive);
  StepSeconds(0.5);
  EXPECT_FALSE(z->hitBoxes[0]->activeSelf()) << "off again after the attack";
  EXPECT_LT(body->currentHealth, health);
}

TEST_F(ZombieModeTest, AHitZombieChasesFromAnywhere) {
  Zombie* z = Bring(Vector3(30, 0, 0));
  ASSERT_NE(z, nullptr);
  StepSeconds(0.5);
  // Shows that at this distance it is still wandering, so the chase that follows comes from the
  // hit.
  ASSERT_TRUE(z->isWanding) << "beyond its detection radius";
  z->ApplyDamage(10.0f);
  EXPECT_FALSE(z->isWanding);
  StepSeconds(0.5);
  EXPECT_LT(Vector3::Distance(z->agent->destination(), player->transform()->position()), 2.0f);
  EXPECT_TRUE(z->animator->GetBool("Chasing"));
}

TEST_F(ZombieModeTest, ARunOverZombieLeavesARagdollAndCountsNoKill) {
  RegisterVehicleTemplates();
  Zombie* z = Bring(Vector3(10, 0, 0));
  ASSERT_NE(z, nullptr);
  Vector3 at = z->transform()->position();
  // The player's car, its bonnet reaching the zombie.
  GameObject* car = Instantiate(Resources::Load("Vehicles/MiniCooper"),
                                Vector3(at.x - 2.0f, 0.0f, at.z), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->layer(), kPlayerVehicleLayer);
  StepSeconds(0.2);
  EXPECT_FALSE(z->gameObject()->activeSelf());
  GameObject* ragdoll = GameObject::Find("ZombieRagdoll(Clone)");
  ASSERT_TRUE(ragdoll);
  EXPECT_LT(Vector3::Distance(ragdoll->transform()->position(), at), 1.5f);
  EXPECT_EQ(SaveData::zombieKilled, 0);
  EXPECT_FALSE(log.Contains("_Killed"));
  StepSeconds(6.5);
  EXPECT_FALSE(GameObject::Find("ZombieRagdoll(Clone)")) << "cleared away";
}

TEST_F(ZombieModeTest, AZombieBackFromThePoolWalksAgain) {
  // Beyond the detection radius, so it wanders when it comes back.
  Zombie* z = Bring(Vector3(15, 0, 15));
  ASSERT_NE(z, nullptr);
  z->ApplyDamage(100.0f);
  // Death stops the agent; the second half of the test shows that coming back from the pool
  // releases it.
  EXPECT_TRUE(z->agent->isStopped());
  StepSeconds(3.1);
  ASSERT_FALSE(z->gameObject()->activeSelf());
  // Only this one is out of the pool again.
  Zombie* back = Bring(Vector3(15, 0, 15));
  ASSERT_EQ(back, z);
  EXPECT_FLOAT_EQ(z->health, 100.0f);
  EXPECT_TRUE(z->isWanding);
  EXPECT_FALSE(z->agent->isStopped());
  Vector3 start = z->transform()->position();
  // A cleared stop flag does not prove movement, so the distance covered is measured too.
  StepSeconds(1.5);
  EXPECT_GT(Vector3::Distance(z->transform()->position(), start), 0.5f) << "it moves again";
}

TEST_F(ZombieModeTest, TheManagerFollowsThePlayersVehicleWhileZombiesKeepTheirTarget) {
  RegisterVehicleTemplates();
  GameObject* car = Instantiate(Resources::Load("Vehicles/MiniCooper"),
                                player->transform()->position() + Vector3(8, -1, 0));
  auto* controller = car->GetComponent<CarController>();
  ASSERT_NE(controller, nullptr);
  gc->SwitchToCarControll(controller);
  EXPECT_EQ(manager->player.get(), car->transform());
  // Goes over the whole pool, inactive zombies included: the switch must change the manager's
  // target only, while the zombies keep aiming at the character.
  for (const auto& zombie : pool->zombies)
    EXPECT_EQ(zombie->GetComponent<Zombie>()->player.get(), player->transform());
  gc->SwitchToCharacter();
  EXPECT_EQ(manager->player.get(), player->transform());
}

}  // namespace
}  // namespace cs::test
