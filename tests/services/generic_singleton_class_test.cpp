/*
 * Checks a singleton component that can come into being in three ways: made on demand, found in
 * the scene, or added as a duplicate that has to go. The fixture loads scene A first, so that a
 * later load of B can show that the instance and its count outlive a scene change.
 */
#include "services/generic_singleton_class.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace cs {
namespace {

class TallyManager : public GenericSingletonClass<TallyManager> {
 public:
  int count = 0;
};

class GenericSingletonTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine->SetBuildList({{"A", [](Scene&) {}}, {"B", [](Scene&) {}}});
    engine->LoadScene(0);
    Step();
  }
};

TEST_F(GenericSingletonTest, InstanceMakesAnObjectNamedAfterTheTypeThatSurvivesLoads) {
  TallyManager* m = TallyManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "TallyManager");
  EXPECT_EQ(TallyManager::Instance(), m);
  m->count = 3;
  engine->LoadScene("B");
  Step(2);
  ASSERT_TRUE(TallyManager::HasInstance());
  EXPECT_EQ(TallyManager::Instance()->count, 3);
  EXPECT_EQ(FindObjectsOfType<TallyManager>().size(), 1u);
}

TEST_F(GenericSingletonTest, InstanceFindsOneAlreadyInTheSceneAndADuplicateDestroysItself) {
  auto* placed = Build([] { return GameObject::Create("Placed")->AddComponent<TallyManager>(); });
  EXPECT_EQ(TallyManager::Instance(), placed);
  // The Ref turns false once its object is destroyed, so it can still be tested after the step,
  // where a plain pointer would dangle.
  Ref<GameObject> dup(Build([] {
    auto* go = GameObject::Create("Duplicate");
    go->AddComponent<TallyManager>();
    return go;
  }));
  Step();
  EXPECT_FALSE(dup);
  EXPECT_EQ(TallyManager::Instance(), placed);
  // Its object gone, the next call makes a fresh one.
  engine->DestroyImmediate(placed->gameObject());
  EXPECT_FALSE(TallyManager::HasInstance());
  EXPECT_NE(TallyManager::Instance(), nullptr);
}

}  // namespace
}  // namespace cs
