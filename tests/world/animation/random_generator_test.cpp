// The random-variation hook: each entry of its state (and of the machine) writes a whole number
// from min to max - 1 into its parameter.
#include "world/random_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

class RandomGeneratorTest : public EngineFixture {};

TEST_F(RandomGeneratorTest, WritesOnlyValuesFromMinToBelowMax) {
  auto c = std::make_shared<AnimatorController>("Idles");
  c->AddInt("Variant", -1);
  c->AddTrigger("Again");
  c->AddState("Pick", 0.05f).loop = false;
  c->AddState("Play", 0.05f).loop = false;
  c->AddStateBehaviour<RandomGenerator>("Pick", [](RandomGenerator& r) {
    r.parameterName = "Variant";
    r.min = 0;
    r.max = 3;
  });
  c->AddTransition("Pick", "Play").ExitTime(1.0f);
  c->AddTransition("Play", "Pick").ExitTime(1.0f);
  Animator* animator = Build([&] {
    auto* a = GameObject::Create("Walker")->AddComponent<Animator>();
    a->set_runtimeAnimatorController(c);
    return a;
  });
  std::set<int> seen;
  for (int i = 0; i < 600; ++i) {
    Step();
    seen.insert(animator->GetInteger("Variant"));
  }
  EXPECT_GE(animator->CountStateEntries("Pick"), 20);
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

}  // namespace
}  // namespace cs::test
