#include "platform/physics/character_joint.h"

#include <cmath>

#include "physics_fixture.h"
#include "platform/core/engine.h"

namespace cs::test {
namespace {

class CharacterJointTest : public PhysicsTest {
 protected:
  // A torso hanging in the air (kinematic, or falling when `free`) with an arm jointed to it at
  // the shoulder, hanging down 0.6 m.
  void MakeBody(bool joined, bool free = false) {
    Build([&] {
      auto* torso = GameObject::Create("Torso", Vector3(0, 5, 0));
      torsoBody = torso->AddComponent<Rigidbody>();
      torsoBody->set_mass(20);
      torsoBody->set_isKinematic(!free);
      torso->AddComponent<BoxCollider>()->set_size(Vector3(0.4f, 0.5f, 0.25f));
      auto* arm = GameObject::Create("Arm", torso->transform());
      arm->transform()->set_localPosition(Vector3(0.3f, 0.2f, 0));
      armBody = arm->AddComponent<Rigidbody>();
      armBody->set_mass(3);
      auto* capsule = arm->AddComponent<CapsuleCollider>();
      capsule->set_radius(0.06f);
      capsule->set_height(0.6f);
      capsule->set_center(Vector3(0, -0.3f, 0));
      if (joined) {
        joint = arm->AddComponent<CharacterJoint>();
        joint->connectedBody = torsoBody;
        joint->swingLimit = 30.0f;
      }
      return torso;
    });
  }
  Vector3 Shoulder() const {
    return torsoBody->transform()->TransformPoint(Vector3(0.3f, 0.2f, 0));
  }

  Rigidbody* torsoBody = nullptr;
  Rigidbody* armBody = nullptr;
  CharacterJoint* joint = nullptr;
};

// A loose arm falls away; a jointed one stays at the shoulder.
TEST_F(CharacterJointTest, AJointedLimbHangsAtItsPivotAndALooseOneFalls) {
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "jointed" : "loose");
    MakeBody(joined);
    Steps(100);
    const float fromShoulder = Vector3::Distance(armBody->transform()->position(), Shoulder());
    if (joined) {
      EXPECT_TRUE(joint->isJoined());
      EXPECT_LT(fromShoulder, 0.05f);
    } else {
      EXPECT_GT(fromShoulder, 5.0f);
    }
    Destroy(torsoBody->gameObject());
    Step();
  }
}

// Knocked sideways, the arm swings out no further than its limit and the body falls as one.
TEST_F(CharacterJointTest, TheSwingStaysWithinItsLimitAndTheBodyFallsTogether) {
  Ground();
  MakeBody(true);
  Steps(5);
  armBody->AddForce(Vector3(15, 0, 0), ForceMode::Impulse);
  float widest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    const Vector3 down = armBody->transform()->rotation() * Vector3::down();
    widest = std::fmax(widest, Vector3::Angle(down, Vector3::down()));
  }
  EXPECT_GT(widest, 10.0f) << "it did swing";
  // A hard knock carries it a little past the limit before the limit pulls it back.
  EXPECT_LT(widest, 30.0f + 10.0f);

  // The torso let go: both come down and stay joined on the ground.
  torsoBody->set_isKinematic(false);
  Steps(150);
  EXPECT_LT(torsoBody->transform()->position().y, 1.0f);
  EXPECT_LT(Vector3::Distance(armBody->transform()->position(), Shoulder()), 0.08f);
  EXPECT_TRUE(joint->isJoined());

  // Taking the joint off frees the arm; destroying the body it hangs from is harmless too.
  joint->set_enabled(false);
  EXPECT_FALSE(joint->isJoined());
  joint->set_enabled(true);
  Destroy(torsoBody->gameObject());
  Steps(5);
}

}  // namespace
}  // namespace cs::test
