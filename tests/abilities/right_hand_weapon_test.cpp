// The gun in the character's hand: ray guns shoot through the character's shooter, the rocket
// launcher fires its rockets on the shooter's shots instead.
#include "abilities/right_hand_weapon.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "platform/packages/third_person/character_damage.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/packages/weapons/shooter_weapon.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// Records both kinds of hit: the character package's damage record and the weapon package's
// float.
class HitLog : public Behaviour {
 public:
  std::vector<float> records;
  std::vector<float> floats;
  void Awake() override {
    // The pointer form of any_cast gives null for another type, so a hit lands in one list:
    // `records` for ray shots, `floats` for rockets.
    RegisterHandler("ApplyDamage", [this](const std::any& a) {
      if (auto* d = std::any_cast<CharacterDamage>(&a)) records.push_back(d->damageValue);
      if (auto* f = std::any_cast<float>(&a)) floats.push_back(*f);
    });
  }
};

class RightHandWeaponTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Build([&] {
      auto* player = GameObject::Create("Player", Vector3(0, 1, 0));
      auto* capsule = player->AddComponent<CapsuleCollider>();
      capsule->set_radius(0.4f);
      capsule->set_height(2.0f);
      shooter = player->AddComponent<ShooterManager>();
      // With no chest height added, the shot leaves at the player's own y of 1, level with the
      // centre of the target, which spans y 0 to 2.
      shooter->chestHeight = 0.0f;

      pistol = GameObject::Create("Pistol", player->transform())->AddComponent<ShooterWeapon>();
      pistol->damage = 35.0f;
      pistol->range = 50.0f;
      pistol->fireInterval = 0.4f;

      auto* pool = GameObject::Create("Rockets")->AddComponent<ObjectPool>();
      // At speed 40 a rocket covers the 9.5 units to the target's front face in about 0.24 s, so
      // the tests' waits of 0.4 s are enough for a hit.
      pool->prefab = MakeTemplate("Rocket", [](GameObject& root) {
        auto* p = root.AddComponent<Projectile>();
        p->speed = 40.0f;
        p->damage = 120.0f;
      });
      rockets = pool;
      rocket = GameObject::Create("Rpg", player->transform())->AddComponent<ShooterWeapon>();
      rocket->fireInterval = 1.0f;
      auto* launcher = rocket->gameObject()->AddComponent<Launcher>();
      launcher->mode = LaunchMode::Projectile;
      launcher->projectilePool = pool;
      // The launcher adds no delay of its own, so the pace seen in the tests comes from the
      // weapon's interval of 1 s.
      launcher->fireInterval = 0.0f;
      rocket->launcher = launcher;

      auto* target = GameObject::Create("Target", Vector3(0, 1, 10));
      target->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 1));
      hits = target->AddComponent<HitLog>();
      return player;
    });
    Step(2);
    // Asking again for the same shooter gives back the same hand, as the first test checks, so
    // this pointer stays valid for comparison.
    hand = RightHandWeapon::For(*shooter);
  }

  ShooterManager* shooter = nullptr;
  ShooterWeapon* pistol = nullptr;
  ShooterWeapon* rocket = nullptr;
  ObjectPool* rockets = nullptr;
  HitLog* hits = nullptr;
  RightHandWeapon* hand = nullptr;
};

TEST_F(RightHandWeaponTest, ARayGunGivesTheShooterItsDamageAndPace) {
  EXPECT_FALSE(shooter->Shoot()) << "an empty hand has no gun";
  hand->Set(pistol);
  EXPECT_EQ(hand->weapon(), pistol);
  ASSERT_TRUE(shooter->Shoot());
  EXPECT_EQ(hits->records, std::vector<float>{35.0f});
  // The second shot comes at once and is refused. The 0.45 s that follow exceed the pistol's
  // interval of 0.4 s, so the third is accepted.
  EXPECT_FALSE(shooter->Shoot()) << "the pistol's interval";
  StepSeconds(0.45);
  EXPECT_TRUE(shooter->Shoot());
  EXPECT_EQ(hits->records.size(), 2u);
  // The pool builds nothing until a rocket is asked for, and ray shots never ask.
  EXPECT_EQ(rockets->builtCount(), 0);

  // Clearing takes the gun away from both the hand and the shooter, but the hand itself remains
  // and can be used again.
  hand->Clear();
  EXPECT_FALSE(shooter->hasWeapon);
  EXPECT_EQ(hand->weapon(), nullptr);
  EXPECT_EQ(RightHandWeapon::For(*shooter), hand);
}

TEST_F(RightHandWeaponTest, TheRocketLauncherFiresARocketOnEachShotInsteadOfARay) {
  hand->Set(rocket);
  // The shooter accepts the shot as it would a ray. The rocket is looked for after one more step,
  // and the hit list must still hold no ray record.
  ASSERT_TRUE(shooter->Shoot());
  Step();
  EXPECT_TRUE(hits->records.empty()) << "no ray shot from the rocket launcher";
  EXPECT_EQ(rockets->activeCount(), 1);
  StepSeconds(0.4);
  EXPECT_EQ(hits->floats, std::vector<float>{120.0f});

  // The shooter's pace holds for the launcher too, and the rocket is reused.
  EXPECT_FALSE(shooter->Shoot());
  // With the 0.4 s before it, this makes 1.1 s since the first rocket, just past the launcher's
  // interval of 1 s.
  StepSeconds(0.7);
  ASSERT_TRUE(shooter->Shoot());
  StepSeconds(0.4);
  EXPECT_EQ(hits->floats.size(), 2u);
  // The first rocket was back in the pool after its hit, so the second shot took it again and the
  // total built stays at 1.
  EXPECT_EQ(rockets->builtCount(), 1);

  // Back to the pistol: rays again, and the last rocket shot is not fired twice.
  hand->Set(pistol);
  // Lets the pace of the last rocket shot run out. The pistol shot must then add one ray record
  // and leave no rocket active.
  StepSeconds(1.0);
  ASSERT_TRUE(shooter->Shoot());
  Step();
  EXPECT_EQ(hits->records, std::vector<float>{35.0f});
  EXPECT_EQ(rockets->activeCount(), 0);
}

}  // namespace
}  // namespace cs::test
