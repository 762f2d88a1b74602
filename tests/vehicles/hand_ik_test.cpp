// Pinning the seated character's limbs through the animator's IK pass.
#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/animator.h"
#include "support/engine_fixture.h"
#include "world/simple_ik.h"

namespace cs::test {
namespace {

// A bare character with an Animator and a SimpleIK, plus two free-standing points for its hands.
// Tests hand the points to SimpleIK, step a frame so that the IK pass runs, and read back what the
// animator received.
class HandIKTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto controller = std::make_shared<AnimatorController>("Character");
    controller->AddState("Idle");
    // Awake runs when the lambda returns, so the animator already has its controller and the
    // character all its components by then.
    Build([&] {
      auto* go = GameObject::Create("Character");
      animator = go->AddComponent<Animator>();
      animator->set_runtimeAnimatorController(controller);
      ik = go->AddComponent<SimpleIK>();
      left = GameObject::Create("Left", Vector3(-0.3f, 1.2f, 0.5f))->transform();
      // Turned by 30 degrees so that the rotation check cannot pass with an identity rotation.
      right = GameObject::Create("Right", Vector3(0.3f, 1.2f, 0.5f), Quaternion::Euler(0, 30, 0))
                  ->transform();
      return ik;
    });
  }
  // One bit per goal, at the position of its enum value, to match the mask that
  // ikGoalsTouchedLastPass returns.
  static uint8_t Bit(AvatarIKGoal g) { return static_cast<uint8_t>(1u << static_cast<int>(g)); }

  Animator* animator = nullptr;
  SimpleIK* ik = nullptr;
  Transform* left = nullptr;
  Transform* right = nullptr;
};

TEST_F(HandIKTest, HandPointsPinTheHandsAndLeaveTheFeetAlone) {
  // Only the hand points are filled in; the foot points stay unset.
  IKPoints points;
  points.leftHand = left;
  points.rightHand = right;
  ik->ActiveIK(points);
  Step();
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
  EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), left->position());
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), right->position());
  EXPECT_EQ(animator->GetIKRotation(AvatarIKGoal::RightHand), right->rotation());
  // The mask is stricter than reading the feet's weights, since a weight written as zero would
  // look the same as one never written.
  uint8_t touched = animator->ikGoalsTouchedLastPass();
  EXPECT_EQ(touched & (Bit(AvatarIKGoal::LeftFoot) | Bit(AvatarIKGoal::RightFoot)), 0)
      << "no weight and no target for either foot";

  // The targets move with their points.
  left->set_position(Vector3(-0.5f, 1.0f, 0.4f));
  // ActiveIK is not called again: the stored points are transforms, read afresh in each pass.
  Step();
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), left->position());
}

TEST_F(HandIKTest, DeActiveReleasesAllFourLimbsOnTheNextPass) {
  IKPoints points;
  points.leftHand = left;
  points.rightHand = right;
  ik->ActiveIK(points);
  Step();
  // The release shows up only after another frame, when the pass writes zero weights.
  ik->DeActiveIK();
  Step();
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot,
                         AvatarIKGoal::RightFoot}) {
    EXPECT_EQ(animator->GetIKPositionWeight(g), 0.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(g), 0.0f);
  }
  EXPECT_EQ(ik->IkPoints.leftHand.get(), left) << "the points stay stored";
}

}  // namespace
}  // namespace cs::test
