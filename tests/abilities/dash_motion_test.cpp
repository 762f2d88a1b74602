// The dash animation carries the character forward while it plays.
#include "abilities/dash_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

class DashMotionTest : public EngineFixture {
 protected:
  // Two animators share one controller, but only the player's gets the dash, so a test can tell a
  // private change from one that leaks into the shared controller.
  void SetUp() override {
    EngineFixture::SetUp();
    walk = std::make_shared<AnimatorController>("Player");
    walk->AddFloat("InputMagnitude");
    walk->AddState("Locomotion");
    walk->AddState("Vehicle");
    Build([&] {
      // Centred at -0.5 with height 1, the ground has its top at 0. The capsule is 2 high and
      // centred at 1, so the player starts with its feet on it.
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      ground->AddComponent<BoxCollider>()->set_size(Vector3(200, 1, 200));
      auto* player = GameObject::Create("Player", Vector3(0, 1, 0), Quaternion::Euler(0, 90, 0));
      body = player->AddComponent<Rigidbody>();
      body->set_mass(70);
      body->set_freezeRotation(true);
      auto* capsule = player->AddComponent<CapsuleCollider>();
      capsule->set_radius(0.4f);
      capsule->set_height(2.0f);
      capsule->set_friction(0.0f);
      player->AddComponent<ThirdPersonController>();
      animator = player->AddComponent<Animator>();
      animator->set_runtimeAnimatorController(walk);
      AddDashAnimation(*animator, 12.0f, 0.4f);
      other = GameObject::Create("Other")->AddComponent<Animator>();
      other->set_runtimeAnimatorController(walk);
      return player;
    });
    // Lets the body settle before a test records its start position.
    Step(20);
  }
  std::shared_ptr<AnimatorController> walk;
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  Animator* other = nullptr;
};

TEST_F(DashMotionTest, TheDashCarriesTheCharacterTheWayItFacesAndReturnsToLocomotion) {
  const Vector3 start = body->position();
  animator->SetTrigger("Dash");
  // Full speed for the whole time would cover 12 * 0.4 = 4.8 metres. The bound of 3.5 leaves room
  // for getting up to speed.
  StepSeconds(0.4);
  const Vector3 moved = body->position() - start;
  // Facing +X: about 12 m/s for 0.4 s.
  EXPECT_GT(moved.x, 3.5f);
  EXPECT_LT(std::abs(moved.z), 0.2f);
  StepSeconds(1.0);
  // Vertical speed is left out, so only leftover sliding along the ground counts.
  EXPECT_LT(Vector3(body->velocity().x, 0, body->velocity().z).magnitude(), 0.5f)
      << "the character stops once the dash is over";
  const auto states = animator->stateHistory();
  auto dash = std::find(states.begin(), states.end(), std::string("Dash"));
  ASSERT_NE(dash, states.end());
  // Checked before the next entry is read, because the dash could be the last state in the
  // history.
  ASSERT_NE(dash + 1, states.end());
  EXPECT_EQ(*(dash + 1), "Locomotion");
}

TEST_F(DashMotionTest, OtherAnimatorsOfTheSameAnimationsAreUntouched) {
  EXPECT_TRUE(animator->HasParameter("Dash"));
  // Both animators were given the same controller object, so this fails if the dash is written
  // into it.
  EXPECT_FALSE(other->HasParameter("Dash"));
  EXPECT_EQ(walk->FindState("Dash"), -1);
  // Adding it twice changes nothing.
  auto before = animator->runtimeAnimatorController();
  AddDashAnimation(*animator);
  // Compares the controller objects themselves, so a second call that made an identical copy would
  // fail too.
  EXPECT_EQ(animator->runtimeAnimatorController(), before);
}

TEST_F(DashMotionTest, ADashTriggeredOutsideLocomotionWaitsAndAnimatorsWithoutStatesGetOne) {
  // The dash trigger is set while the animator is in a state other than Locomotion, and the small
  // distance allows for settling only.
  animator->Play("Vehicle");
  Step();
  const Vector3 start = body->position();
  animator->SetTrigger("Dash");
  StepSeconds(0.4);
  EXPECT_LT((body->position() - start).magnitude(), 0.5f) << "no dash while riding";

  // This animator never gets a controller, so the call has to supply one with the parameter and
  // the state.
  auto* bare = Build([] { return GameObject::Create("Bare")->AddComponent<Animator>(); });
  AddDashAnimation(*bare);
  ASSERT_TRUE(bare->HasParameter("Dash"));
  bare->SetTrigger("Dash");
  StepSeconds(0.1);
  EXPECT_EQ(bare->GetCurrentAnimatorStateInfo().name, "Dash");
  // Together the two checks bound the default duration: still dashing after 0.1 seconds, over
  // after 0.6.
  StepSeconds(0.5);
  EXPECT_NE(bare->GetCurrentAnimatorStateInfo().name, "Dash");
}

}  // namespace
}  // namespace cs::test
