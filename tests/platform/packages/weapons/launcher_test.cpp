// Launchers: ray shots that send "ApplyDamage" by name, the fire interval, and projectiles that
// fly, hit, explode and go back to their pool.
#include "platform/packages/weapons/launcher.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/physics/sphere_collider.h"
#include "weapons_fixture.h"

namespace cs::test {
namespace {

// These tests fire a Launcher and read the results from DamageTaker components, which record each
// damage message they receive. MakeLauncher places the gun inside its shooter's own box, so every
// shot starts within a collider that it must ignore. Ray shots are judged as soon as Launch
// returns, while projectiles need simulated time to arrive. ProjectileTest adds a pool for
// rockets, and its tests follow a rocket from launch through hit, blast or timeout to its return
// or destruction.
class LauncherTest : public WeaponsFixture {
 protected:
  // A shooter at the origin facing +Z with a body of its own around the muzzle.
  Launcher* MakeLauncher(LaunchMode mode = LaunchMode::Ray) {
    // The gun is a child of the shooter, so both share one root, which is how a shot can tell its
    // owner from a target. The fields set here are the defaults that tests override, such as the
    // interval of 0.5 seconds.
    return Build([&] {
      auto* shooter = GameObject::Create("Shooter", Vector3(0, 1, 0));
      shooter->AddComponent<BoxCollider>()->set_size(Vector3(1, 2, 1));
      self = shooter->AddComponent<DamageTaker>();
      auto* gun = GameObject::Create("Gun", shooter->transform());
      auto* l = gun->AddComponent<Launcher>();
      l->mode = mode;
      l->damage = 25.0f;
      l->range = 50.0f;
      l->fireInterval = 0.5f;
      return l;
    });
  }
  DamageTaker* self = nullptr;
};

TEST_F(LauncherTest, ARayShotSendsTheDamageToTheFirstThingInFrontAndNothingToItsOwner) {
  Launcher* gun = MakeLauncher();
  DamageTaker* near = nullptr;
  DamageTaker* far = nullptr;
  Build([&] {
    // A trigger volume between the shooter and the target is looked through.
    auto* zone = GameObject::Create("Zone", Vector3(0, 1, 4));
    auto* c = zone->AddComponent<BoxCollider>();
    c->set_size(Vector3(4, 4, 1));
    c->set_isTrigger(true);
    // The zone can take damage too, so its empty list at the end shows that the ray passed through
    // the trigger and did not merely go unrecorded.
    zone->AddComponent<DamageTaker>();
    near = Box("Near", Vector3(0, 1, 10));
    far = Box("Far", Vector3(0, 1, 20));
    return zone;
  });
  Step(2);

  ASSERT_TRUE(gun->Launch());
  EXPECT_EQ(near->hits, std::vector<float>{25.0f});
  EXPECT_TRUE(far->hits.empty());
  EXPECT_TRUE(self->hits.empty());
  EXPECT_TRUE(gun->lastShotHit());
  EXPECT_EQ(gun->lastTarget(), near->gameObject());
  // The hit point is on the near face of the box: its centre is at 10 and the face half a unit
  // closer.
  EXPECT_NEAR(gun->lastHitPoint().z, 9.5f, 0.05f);
  EXPECT_TRUE(GameObject::Find("Zone")->GetComponent<DamageTaker>()->hits.empty());
}

TEST_F(LauncherTest, AColliderOnABodyPassesTheHitToTheBodysObject) {
  Launcher* gun = MakeLauncher();
  DamageTaker* car = nullptr;
  DamageTaker* door = nullptr;
  Build([&] {
    auto* root = GameObject::Create("Car", Vector3(0, 1, 8));
    auto* body = root->AddComponent<Rigidbody>();
    body->set_isKinematic(true);
    car = root->AddComponent<DamageTaker>();
    auto* part = GameObject::Create("Door", root->transform());
    part->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 1));
    door = part->AddComponent<DamageTaker>();
    return root;
  });
  Step(2);
  ASSERT_TRUE(gun->Launch());
  // The ray strikes the door's collider, but the message goes to the object that holds the
  // Rigidbody. The door has its own DamageTaker to show that it is not told as well.
  EXPECT_EQ(car->hits.size(), 1u);
  EXPECT_TRUE(door->hits.empty());
}

TEST_F(LauncherTest, TheFireIntervalAndAnInactiveLauncherRefuseLaunches) {
  Launcher* gun = MakeLauncher();
  DamageTaker* target = Build([&] { return Box("Target", Vector3(0, 1, 5)); });
  Step(2);
  EXPECT_TRUE(gun->Launch());
  EXPECT_FALSE(gun->IsReady());
  EXPECT_FALSE(gun->Launch());
  // The wait is slightly longer than the interval of 0.5, so rounding in the step count cannot
  // leave the launcher still waiting.
  StepSeconds(0.55);
  EXPECT_TRUE(gun->Launch());
  EXPECT_EQ(target->hits.size(), 2u);
  // The refused launch in between is not counted.
  EXPECT_EQ(gun->launches(), 2);

  // The interval is allowed to run out first, so the refusals below come from the inactive object
  // and the disabled component, not from the timer.
  StepSeconds(0.55);
  gun->gameObject()->SetActive(false);
  EXPECT_FALSE(gun->Launch());
  gun->gameObject()->SetActive(true);
  gun->set_enabled(false);
  EXPECT_FALSE(gun->Launch());
  EXPECT_EQ(target->hits.size(), 2u);
}

TEST_F(LauncherTest, AMissHitsNothingAndAimedLaunchesFollowTheirDirection) {
  Launcher* gun = MakeLauncher();
  // With no interval, both launches can follow each other without a step between them.
  gun->fireInterval = 0.0f;
  DamageTaker* side = Build([&] { return Box("Side", Vector3(6, 1, 0)); });
  Step(2);
  EXPECT_TRUE(gun->Launch());
  EXPECT_FALSE(gun->lastShotHit());
  EXPECT_EQ(gun->lastTarget(), nullptr);
  // The gun still faces +Z; the box at x = 6 is hit because the given direction replaces the gun's
  // own.
  EXPECT_TRUE(gun->LaunchTowards(Vector3(1, 0, 0)));
  EXPECT_EQ(side->hits.size(), 1u);
}

class ProjectileTest : public LauncherTest {
 protected:
  // The pool has no initial size set here, so the built count shows how many rockets the launches
  // really needed.
  ObjectPool* RocketPool(TemplateRef t) {
    return Build([&] {
      auto* pool = GameObject::Create("Rockets")->AddComponent<ObjectPool>();
      pool->prefab = std::move(t);
      return pool;
    });
  }
};

TEST_F(ProjectileTest, RocketsFlyHitAndComeBackToThePoolForTheNextLaunch) {
  Launcher* gun = MakeLauncher(LaunchMode::Projectile);
  ObjectPool* pool = RocketPool(RocketTemplate(30.0f));
  gun->projectilePool = pool;
  DamageTaker* target = Build([&] { return Box("Target", Vector3(0, 1, 15)); });
  Step(2);

  ASSERT_TRUE(gun->Launch());
  GameObject* rocket = gun->lastProjectile();
  ASSERT_NE(rocket, nullptr);
  // The projectile remembers the root of the gun's hierarchy, not the gun, so the body around the
  // muzzle is covered as well.
  EXPECT_EQ(rocket->GetComponent<Projectile>()->shooter.get(), gun->transform()->root());
  EXPECT_TRUE(target->hits.empty()) << "a rocket takes time to arrive";
  // At 30 units a second the rocket has covered about 9 of the nearly 15 units to the target, so
  // it must still be flying.
  StepSeconds(0.3);
  EXPECT_TRUE(rocket->activeSelf());
  StepSeconds(0.4);
  // The damage is the projectile's own 100; the launcher's 25 belongs to ray shots.
  EXPECT_EQ(target->hits, std::vector<float>{100.0f});
  EXPECT_TRUE(self->hits.empty()) << "the rocket started inside its shooter's box";
  EXPECT_FALSE(rocket->activeSelf());

  // The flight has already used up the fire interval; this pause also leaves the rocket idle in
  // the pool for a while before it is needed again.
  StepSeconds(0.5);
  ASSERT_TRUE(gun->Launch());
  EXPECT_EQ(gun->lastProjectile(), rocket);
  EXPECT_EQ(pool->builtCount(), 1);
  // It starts its flight again from the muzzle.
  EXPECT_NEAR(rocket->transform()->position().z, 0.0f, 0.01f);
  // Reuse switches the same object back on, so Awake does not run a second time and any state set
  // there carries over between flights.
  EXPECT_EQ(rocket->GetComponent<LifecycleProbe>()->awakes, 1);
  StepSeconds(0.7);
  EXPECT_EQ(target->hits.size(), 2u);
}

TEST_F(ProjectileTest, AFastProjectileDoesNotPassThroughAThinWall) {
  Launcher* gun = MakeLauncher(LaunchMode::Projectile);
  // At 300 units a second even a step of 0.01 seconds covers 3 units, sixty times the wall's
  // thickness. Testing only the place reached at each step could miss the wall.
  gun->projectilePool = RocketPool(RocketTemplate(300.0f));
  DamageTaker* wall = Build([&] { return Box("Wall", Vector3(0, 1, 20), Vector3(4, 4, 0.05f)); });
  DamageTaker* behind = Build([&] { return Box("Behind", Vector3(0, 1, 30)); });
  Step(2);
  ASSERT_TRUE(gun->Launch());
  StepSeconds(0.3);
  EXPECT_EQ(wall->hits.size(), 1u);
  EXPECT_TRUE(behind->hits.empty());
}

TEST_F(ProjectileTest, AnExplosionHurtsEachObjectInReachOnceAndSparesTheShooter) {
  Launcher* gun = MakeLauncher(LaunchMode::Projectile);
  // A reach of 4 takes in the car 2.5 units to the side of the blast, but not the box at z = 12.
  gun->projectilePool = RocketPool(RocketTemplate(40.0f, 4.0f));
  DamageTaker* hit = nullptr;
  DamageTaker* beside = nullptr;
  DamageTaker* outside = nullptr;
  Build([&] {
    hit = Box("Hit", Vector3(0, 1, 3));
    // Two colliders of one body: one message.
    auto* car = GameObject::Create("Car", Vector3(2.5f, 1, 3));
    // The body is kinematic, so the car stays where it was placed while the rocket flies.
    car->AddComponent<Rigidbody>()->set_isKinematic(true);
    beside = car->AddComponent<DamageTaker>();
    GameObject::Create("Front", Vector3(2.5f, 1, 3.5f), Quaternion(), car->transform())
        ->AddComponent<BoxCollider>();
    GameObject::Create("Back", Vector3(2.5f, 1, 2.5f), Quaternion(), car->transform())
        ->AddComponent<SphereCollider>();
    outside = Box("Outside", Vector3(0, 1, 12));
    return car;
  });
  Step(2);
  ASSERT_TRUE(gun->Launch());
  StepSeconds(0.3);
  EXPECT_EQ(hit->hits.size(), 1u);
  // Both the box and the sphere are in reach, yet they belong to one body, so the blast has to
  // merge them before sending damage.
  EXPECT_EQ(beside->hits.size(), 1u);
  EXPECT_TRUE(outside->hits.empty());
  EXPECT_TRUE(self->hits.empty()) << "the shooter stood 2.5 m from the blast";
}

TEST_F(ProjectileTest, AProjectileThatHitsNothingEndsAfterItsLifetime) {
  Launcher* gun = MakeLauncher(LaunchMode::Projectile);
  ObjectPool* pool = RocketPool(RocketTemplate(10.0f, 0.0f, 0.5f));
  gun->projectilePool = pool;
  Step(2);
  ASSERT_TRUE(gun->Launch());
  GameObject* rocket = gun->lastProjectile();
  // The two waits lie on either side of the 0.5 second lifetime: still flying at 0.3, ended by
  // 0.6.
  StepSeconds(0.3);
  EXPECT_TRUE(rocket->activeSelf());
  StepSeconds(0.3);
  EXPECT_FALSE(rocket->activeSelf());
  EXPECT_EQ(pool->activeCount(), 0);
}

TEST_F(ProjectileTest, WithoutAPoolTheTemplateIsBuiltAndTheProjectileDestroyedAtTheEnd) {
  Launcher* gun = MakeLauncher(LaunchMode::Projectile);
  // With projectilePool left unset, the launcher builds a copy from this template instead.
  gun->projectile = RocketTemplate(40.0f);
  DamageTaker* target = Build([&] { return Box("Target", Vector3(0, 1, 6)); });
  Step(2);
  ASSERT_TRUE(gun->Launch());
  // A Ref turns false once its object is destroyed, so it can be tested after the hit, when a
  // plain pointer would dangle.
  Ref<GameObject> rocket = gun->lastProjectile();
  ASSERT_TRUE(rocket);
  // Without a PoolMember the rocket has no pool to go back to, so its end is destruction and not
  // deactivation.
  EXPECT_EQ(rocket->GetComponent<PoolMember>(), nullptr);
  StepSeconds(0.3);
  EXPECT_EQ(target->hits.size(), 1u);
  EXPECT_FALSE(rocket);

  // With nothing to launch, the launch is taken but says why nothing flew.
  gun->projectile = nullptr;
  StepSeconds(0.5);
  EXPECT_TRUE(gun->Launch());
  // The last projectile is cleared, so a caller does not mistake the earlier rocket for a new one.
  EXPECT_EQ(gun->lastProjectile(), nullptr);
  EXPECT_TRUE(log.Contains("has no projectile"));
}

}  // namespace
}  // namespace cs::test
