// The wild animals of the park: their one call between 10 and 14 s, wandering on the navigation
// mesh, and death.
#include "animals/animal_ai.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "platform/core/engine.h"
#include "support/gameplay_scene_fixture.h"

namespace cs::test {
namespace {

// Every test opens the gameplay scene afresh and works on the animals found in it. The pointers
// are plain and belong to the scene, so a test that outlives an animal's removal has to watch it
// through a Ref.
class AnimalAITest : public GameplaySceneFixture {
 protected:
  void SetUp() override {
    GameplaySceneFixture::SetUp();
    Open();
    animals = FindObjectsOfType<AnimalAI>();
    // Without this floor the loops below could pass over an empty list. A fatal failure in SetUp
    // also skips the test body, so front() has an element.
    ASSERT_GE(animals.size(), 4u);
  }
  std::vector<AnimalAI*> animals;
};

TEST_F(AnimalAITest, EachCallsOnceBetweenTenAndFourteenSeconds) {
  for (AnimalAI* a : animals) {
    EXPECT_GE(a->callDelay(), 10);
    EXPECT_LE(a->callDelay(), 14);
  }
  // Each call comes at its own whole second; look half-way between seconds.
  StepSeconds(0.5);
  // With a delay of 12, the check at second 11 runs at 11.5 s and expects no call, and the one at
  // second 12 runs at 12.5 s and expects one.
  for (int second = 1; second <= 15; ++second) {
    StepSeconds(1.0);
    for (AnimalAI* a : animals) {
      SCOPED_TRACE(a->gameObject()->name() + " calls after " + std::to_string(a->callDelay()));
      EXPECT_EQ(a->audioSource->playCount(), second >= a->callDelay() ? 1 : 0) << second;
    }
  }
  StepSeconds(20.0);
  for (AnimalAI* a : animals) EXPECT_EQ(a->audioSource->playCount(), 1);
}

TEST_F(AnimalAITest, WandersToANewReachablePointEveryFiveSeconds) {
  AnimalAI* deer = animals.front();
  NavMeshAgent* agent = deer->agent.get();
  ASSERT_NE(agent, nullptr);
  Step();
  EXPECT_TRUE(agent->hasPath() || agent->pathPending()) << "sent off on its first frame";
  Vector3 first = agent->destination();
  EXPECT_LE(Vector3::Distance(first, deer->transform()->position()), deer->wanderRadius + 1.0f);
  StepSeconds(2.0);
  EXPECT_EQ(agent->destination(), first);
  EXPECT_FLOAT_EQ(agent->speed(), deer->speed);
  // Together with the 2 s above this comes to just over 5 s, past the next choice of a point.
  StepSeconds(3.1);
  EXPECT_FALSE(agent->destination() == first);
  // Standing at a reached destination, the walk animation stops.
  agent->ResetPath();
  agent->SetDestination(deer->transform()->position());
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(deer->animator->GetFloat("Movement"), 0.0f);
}

TEST_F(AnimalAITest, DiesOnceAtItsHealthAndIsRemovedFourSecondsLater) {
  AnimalAI* boar = nullptr;
  for (AnimalAI* a : animals)
    if (a->gameObject()->name() == "Boar(Clone)") boar = a;
  ASSERT_NE(boar, nullptr);
  Ref<GameObject> body = boar->gameObject();
  boar->gameObject()->SendMessage("ApplyDamage", std::any(boar->maxHealth));
  EXPECT_TRUE(boar->isDead());
  EXPECT_FLOAT_EQ(boar->currentHealth(), 0.0f);
  EXPECT_FALSE(boar->agent->enabled());
  StepSeconds(1.0);
  // Damage after death still lowers the health, here from 0 to -30, but must neither play the
  // death again nor restart the removal time: 3.9 s after the first hit the body exists, at 4.1 s
  // it is gone.
  boar->ApplyDamage(30.0f);
  EXPECT_FLOAT_EQ(boar->currentHealth(), -30.0f);
  EXPECT_EQ(boar->animator->CountStateEntries("Die"), 1);
  StepSeconds(2.9);
  EXPECT_TRUE(body);
  StepSeconds(0.2);
  EXPECT_FALSE(body);
}

}  // namespace
}  // namespace cs::test
