// Object pools: reuse of free copies, pre-built copies, the size limit, timed returns and the
// pool manager.
#include "platform/packages/weapons/object_pool.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "weapons_fixture.h"

namespace cs::test {
namespace {

// These tests spawn copies from an ObjectPool and check whether each one is reused, built anew,
// taken back or destroyed. MakePool gives every copy a LifecycleProbe, whose counts of awakes,
// enables and disables tell a reactivated copy from a new one. A copy finds its way back through
// its PoolMember, at once or after a delay, and PoolManager picks the pool for a template.
// Spawning works without stepping the engine, but destruction and timed returns need steps.
class ObjectPoolTest : public WeaponsFixture {
 protected:
  // A maxSize of 0 sets no limit: the pool builds another copy whenever none is free.
  ObjectPool* MakePool(int initialSize, int maxSize = 0) {
    return Build([&] {
      auto* pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
      pool->prefab =
          MakeTemplate("Shell", [](GameObject& root) { root.AddComponent<LifecycleProbe>(); });
      pool->initialSize = initialSize;
      pool->maxSize = maxSize;
      return pool;
    });
  }
};

TEST_F(ObjectPoolTest, AReturnedCopyIsHandedOutAgainAtItsNewPlace) {
  ObjectPool* pool = MakePool(0);
  GameObject* first = pool->Spawn(Vector3(1, 2, 3));
  ASSERT_NE(first, nullptr);
  auto* probe = first->GetComponent<LifecycleProbe>();
  // The probe noted its position in OnEnable, so the copy was placed before it was switched on.
  EXPECT_EQ(probe->enabledAt, Vector3(1, 2, 3));
  first->GetComponent<PoolMember>()->ReturnToPool();
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(pool->activeCount(), 0);

  GameObject* again = pool->Spawn(Vector3(-4, 0, 9), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(again, first);
  EXPECT_EQ(pool->builtCount(), 1);
  EXPECT_EQ(probe->awakes, 1);
  // One awake with two enables means that the same object was switched off and on again.
  EXPECT_EQ(probe->enables, 2);
  // OnEnable already saw the new placement.
  EXPECT_EQ(probe->enabledAt, Vector3(-4, 0, 9));

  // A second copy is built only while the first is out.
  GameObject* second = pool->Spawn(Vector3());
  EXPECT_NE(second, first);
  EXPECT_EQ(pool->builtCount(), 2);
  EXPECT_EQ(pool->activeCount(), 2);
}

TEST_F(ObjectPoolTest, PrebuiltCopiesSleepUntilFirstSpawned) {
  ObjectPool* pool = MakePool(3);
  EXPECT_EQ(pool->size(), 3);
  EXPECT_EQ(pool->activeCount(), 0);
  GameObject* go = pool->Spawn(Vector3(0, 5, 0));
  auto* probe = go->GetComponent<LifecycleProbe>();
  EXPECT_EQ(probe->awakes, 1);
  // The counts start with this spawn: building the copy in advance ran neither OnEnable nor
  // OnDisable, so scripts on it do not notice the wait.
  EXPECT_EQ(probe->enables, 1);
  EXPECT_EQ(probe->disables, 0);
  // The spawn took one of the three copies already there.
  EXPECT_EQ(pool->builtCount(), 3);
}

TEST_F(ObjectPoolTest, AtTheLimitTheCopyOutLongestIsTakenBack) {
  ObjectPool* pool = MakePool(0, 2);
  GameObject* a = pool->Spawn(Vector3(1, 0, 0));
  GameObject* b = pool->Spawn(Vector3(2, 0, 0));
  GameObject* c = pool->Spawn(Vector3(3, 0, 0));
  // With both copies out and the limit at 2, the third spawn takes the oldest one back, so its
  // earlier holder now shares it with the new one.
  EXPECT_EQ(c, a);
  EXPECT_EQ(pool->builtCount(), 2);
  auto* probe = a->GetComponent<LifecycleProbe>();
  // The taken copy is switched off before it moves, so its scripts see a proper end and a fresh
  // start.
  EXPECT_EQ(probe->disables, 1);
  EXPECT_EQ(probe->enabledAt, Vector3(3, 0, 0));
  // Now b has been out longest.
  EXPECT_EQ(pool->Spawn(Vector3(4, 0, 0)), b);
}

TEST_F(ObjectPoolTest, ACopyDestroyedByItsOwnerIsForgottenAndReplaced) {
  ObjectPool* pool = MakePool(1);
  GameObject* go = pool->Spawn(Vector3());
  Destroy(go);
  Step();
  EXPECT_EQ(pool->size(), 0);
  GameObject* fresh = pool->Spawn(Vector3());
  ASSERT_NE(fresh, nullptr);
  // builtCount adds up every copy ever built, while size counts those that still exist: one was
  // destroyed and one replaced it, which makes 2.
  EXPECT_EQ(pool->builtCount(), 2);
  EXPECT_FALSE(pool->Despawn(nullptr));
  EXPECT_TRUE(pool->Despawn(fresh));
  EXPECT_FALSE(fresh->activeSelf());
}

TEST_F(ObjectPoolTest, TimedReturnAndACopyWhosePoolIsGone) {
  TemplateRef effect = MakeTemplate(
      "Flash", [](GameObject& root) { root.AddComponent<PoolMember>()->returnAfter = 0.5f; });
  auto* pool = Build([&] {
    auto* p = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    p->prefab = effect;
    return p;
  });
  GameObject* go = pool->Spawn(Vector3());
  StepSeconds(0.3);
  EXPECT_TRUE(go->activeSelf());
  // The total of 0.6 seconds passes the returnAfter of 0.5, and the copy goes back without any
  // call from outside.
  StepSeconds(0.3);
  EXPECT_FALSE(go->activeSelf());

  Ref<GameObject> copy = pool->Spawn(Vector3());
  Destroy(pool->gameObject());
  Step();
  // Destroying the pool leaves copies that are out alone; this one ends when its own timer runs
  // out.
  ASSERT_TRUE(copy);
  StepSeconds(0.6);
  EXPECT_FALSE(copy) << "with its pool gone a copy is destroyed, not parked";
}

TEST_F(ObjectPoolTest, TheManagerFindsPoolsByTemplateAndFallsBackToPlainCopies) {
  TemplateRef pooled = MakeTemplate("Pooled", [](GameObject&) {});
  TemplateRef loose = MakeTemplate("Loose", [](GameObject&) {});
  auto* manager = Build([&] {
    auto* m = GameObject::Create("Pools")->AddComponent<PoolManager>();
    m->AddPool(pooled, 2);
    return m;
  });
  EXPECT_EQ(PoolManager::Instance.get(), manager);
  EXPECT_TRUE(manager->IsPooled(pooled));
  EXPECT_FALSE(manager->IsPooled(loose));
  // Adding a template twice gives back the pool it already has, so the copies are not split
  // between two pools.
  EXPECT_EQ(manager->AddPool(pooled), manager->FindPool(pooled));

  GameObject* a = PoolManager::SpawnOrCreate(pooled, Vector3(1, 0, 0));
  EXPECT_TRUE(manager->FindPool(pooled)->Owns(a));
  // Spawn on the manager serves pooled templates only; the fallback to a plain copy belongs to
  // SpawnOrCreate.
  EXPECT_EQ(manager->Spawn(loose, Vector3()), nullptr);

  // The last argument is a lifetime in seconds. An unpooled copy has nowhere to return to, so it
  // is destroyed when the time is up.
  Ref<GameObject> b = PoolManager::SpawnOrCreate(loose, Vector3(2, 0, 0), Quaternion(), 1.0f);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->transform()->position(), Vector3(2, 0, 0));
  StepSeconds(1.1);
  EXPECT_FALSE(b);

  Destroy(manager->gameObject());
  Step();
  EXPECT_FALSE(PoolManager::Instance);
  // SpawnOrCreate is static and works without a manager, so even a template that was pooled before
  // yields a plain copy.
  EXPECT_NE(PoolManager::SpawnOrCreate(pooled, Vector3()), nullptr);
}

TEST_F(ObjectPoolTest, APoolWithoutTemplateSpawnsNothingAndSaysSoOnce) {
  auto* pool = Build([] { return GameObject::Create("Pool")->AddComponent<ObjectPool>(); });
  EXPECT_EQ(pool->Spawn(Vector3()), nullptr);
  EXPECT_EQ(pool->Spawn(Vector3()), nullptr);
  // The second failed spawn adds no message, so a pool used every frame would not flood the log.
  EXPECT_EQ(log.Count("has no template"), 1);
}

}  // namespace
}  // namespace cs::test
