// The kinematic character motor: steps and kerbs, walls, slopes, jumps and landings, the order
// of the receiver's callbacks, and colliders the receiver rejects.
#include "platform/packages/character_motor/kinematic_character_motor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/physics_fixture.h"

namespace cs::test {
namespace {

// A plain walker: on stable ground it moves at `move` along the ground, in the air it falls.
class Walker : public Behaviour, public ICharacterController {
 public:
  // World-space velocity asked for: its direction gives the heading and its length the speed, so
  // zero means standing still.
  Vector3 move;
  Vector3 gravity{0.0f, -30.0f, 0.0f};
  // Cleared in the stable-ground branch of UpdateVelocity and nowhere else, so a request made in
  // the air waits for the next stable landing.
  bool jumpRequested = false;
  float jumpSpeed = 8.0f;
  bool record = false;
  std::vector<std::string> calls;
  std::vector<std::string> rejected;  // names of objects the motor must pass through
  KinematicCharacterMotor* motor = nullptr;

  // The motor has to be on the same object by now, as its pointer is used unchecked; Character()
  // adds it ahead of the walker.
  void Awake() override {
    motor = GetComponent<KinematicCharacterMotor>();
    motor->SetCharacterController(this);
  }

  void BeforeCharacterUpdate(float) override { Note("Before"); }
  void PostGroundingUpdate(float) override { Note("PostGrounding"); }
  void UpdateRotation(Quaternion&, float) override { Note("UpdateRotation"); }
  // On stable ground the old velocity is overwritten, elsewhere gravity adds to it. Ground too
  // steep to be stable takes the second branch, so downward speed builds up there and the
  // character slides.
  void UpdateVelocity(Vector3& v, float dt) override {
    Note("UpdateVelocity");
    const auto& g = motor->GroundingStatus;
    if (g.IsStableOnGround) {
      // The tangent has unit length, so scaling by the length of `move` keeps the requested speed
      // on a slope. With move (0, 0, 3) on a 25 degree rise the velocity is still 3 long, about
      // 2.7 of it along z.
      v = motor->GetDirectionTangentToSurface(move, g.GroundNormal) * move.magnitude();
      if (jumpRequested) {
        // Turns the ground probe off before the upward speed is added; otherwise the next step
        // could find the floor still within reach and hold the character down.
        motor->ForceUnground();
        v += motor->CharacterUp * jumpSpeed;
        jumpRequested = false;
      }
    } else {
      v += gravity * dt;
    }
  }
  void AfterCharacterUpdate(float) override { Note("After"); }
  bool IsColliderValidForCollisions(Collider* c) override {
    // Matches by object name, so an entry must equal the name given to the box. With an empty list
    // every collider is accepted.
    return std::find(rejected.begin(), rejected.end(), c->gameObject()->name()) == rejected.end();
  }
  void OnGroundHit(Collider*, Vector3, Vector3, HitStabilityReport&) override { Note("GroundHit"); }
  void OnMovementHit(Collider*, Vector3, Vector3, HitStabilityReport&) override {
    Note("MovementHit");
  }
  void ProcessHitStabilityReport(Collider*, Vector3, Vector3, Vector3, Quaternion,
                                 HitStabilityReport&) override {
    Note("Stability");
  }
  void OnDiscreteCollisionDetected(Collider*) override { Note("Discrete"); }

 private:
  // Silent until `record` is set, which keeps the settling steps out of the list.
  void Note(const char* c) {
    if (record) calls.emplace_back(c);
  }
};

class MotorTest : public PhysicsTest {
 protected:
  Walker* Character(Vector3 feet, float maxStep = 0.5f) {
    return Build([&] {
      auto* go = GameObject::Create("Character", feet);
      auto* m = go->AddComponent<KinematicCharacterMotor>();
      m->MaxStepHeight = maxStep;
      return go->AddComponent<Walker>();
    });
  }
  // A slab rotated about X so that its top face passes through the origin, `degrees` steep.
  GameObject* Slope(float degrees) {
    return Build([&] {
      Quaternion tilt = Quaternion::Euler(degrees, 0.0f, 0.0f);
      // The slab is 1 thick, so moving its centre 0.5 down its own tilted normal brings the top
      // face through the origin at any angle.
      auto* g = GameObject::Create("Slope", tilt * Vector3(0, -0.5f, 0), tilt);
      g->AddComponent<BoxCollider>()->set_size({20, 1, 200});
      return g;
    });
  }
  static Vector3 Feet(Walker* w) { return w->transform()->position(); }
};

struct StepCase {
  const char* name;
  // Heights are measured from the ground, not from the block before: the stairs 0.2, 0.4, 0.6 rise
  // by 0.2 each, well under the 0.5 step height.
  std::vector<float> heights;  // one block per entry, each 0.3 deep, from z = 2 on
  bool climbs;
};

TEST_F(MotorTest, ClimbsKerbsStepsAndStairsUpToTheStepHeight) {
  const std::vector<StepCase> cases = {
      {"kerb", {0.12f}, true},
      {"step", {0.3f}, true},
      {"high step", {0.45f}, true},
      {"stairs", {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, true},
      {"ledge above the step height", {0.7f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the scene for each case, so blocks and walkers of the previous one are not in the
    // way.
    TearDown();
    SetUp();
    Ground();
    float top = 0.0f;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      float h = c.heights[i];
      bool last = i + 1 == c.heights.size();
      // The last block is 20 deep, which leaves the walker on a flat top when the steps run out
      // instead of walking off the far side.
      float depth = last ? 20.0f : 0.3f;
      // Half the height and half the depth turn the box's centre into a base on the ground and a
      // front face at 2 + 0.3 * i. The second stair covers z = 2.3 to 2.6, centred at 2.45.
      StaticBox("Step" + std::to_string(i), {0, h * 0.5f, 2.0f + 0.3f * i + depth * 0.5f},
                {6, h, depth});
      top = h;
    }
    Walker* w = Character({0, 0.01f, 0});
    Steps(10);
    w->move = {0, 0, 3};
    // 150 steps of 0.02 s at speed 3 cover about 9 units, while the longest climb, five stairs,
    // has to pass only z = 5.5.
    Steps(150);
    if (c.climbs) {
      EXPECT_GT(Feet(w).z, 4.0f + 0.3f * c.heights.size());
      EXPECT_NEAR(Feet(w).y, top, 0.03f);
      EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
    } else {
      // The ledge's face is at z = 2 and the capsule's radius is 0.5, so its centre stops near
      // 1.5; the 0.05 is slack.
      EXPECT_LT(Feet(w).z, 2.0f - 0.5f + 0.05f);
      EXPECT_NEAR(Feet(w).y, 0.0f, 0.03f);
    }
  }
}

TEST_F(MotorTest, StaysOnTheGroundGoingDownAKerbAndFallsOffAHighLedge) {
  struct Case {
    float height;
    bool staysGrounded;
  };
  // The first two drops are lower than the default maxStep of 0.5 and must be followed without
  // losing the ground; the drop of 2 must not be.
  for (Case c : {Case{0.12f, true}, Case{0.4f, true}, Case{2.0f, false}}) {
    SCOPED_TRACE(c.height);
    TearDown();
    SetUp();
    Ground();
    // A platform from z = -10 to z = 0 with its edge at z = 0.
    StaticBox("Platform", {0, c.height * 0.5f, -5.0f}, {6, c.height, 10});
    Walker* w = Character({0, c.height + 0.01f, -2.0f});
    Steps(10);
    ASSERT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
    w->move = {0, 0, 4};
    bool everAirborne = false;
    // Checked after each single step, because the fall from 2 units lasts only about 0.37 s, or 18
    // steps, and is over before the loop ends.
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      if (!w->motor->GroundingStatus.FoundAnyGround) everAirborne = true;
    }
    EXPECT_EQ(everAirborne, !c.staysGrounded);
    EXPECT_GT(Feet(w).z, 1.0f);
    EXPECT_NEAR(Feet(w).y, 0.0f, 0.03f);
    EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
  }
}

TEST_F(MotorTest, StopsAtAWallAndSlidesAlongIt) {
  Ground();
  StaticBox("Wall", {0, 2, 3}, {20, 4, 1});
  Walker* w = Character({0, 0.01f, 0});
  Steps(10);
  w->move = {0, 0, 5};
  Steps(100);
  // Wall face at z = 2.5, capsule radius 0.5.
  EXPECT_NEAR(Feet(w).z, 2.0f, 0.03f);
  EXPECT_NEAR(Feet(w).y, 0.0f, 0.03f);
  // The walker writes a z speed of 5 on each grounded step, so a value near 0 here shows that the
  // motor removes the blocked part after UpdateVelocity.
  EXPECT_NEAR(w->motor->BaseVelocity.z, 0.0f, 0.01f);
  EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);

  // Pushing into it at an angle keeps the sideways part of the movement.
  w->move = {3, 0, 3};
  Steps(50);
  EXPECT_NEAR(Feet(w).z, 2.0f, 0.03f);
  EXPECT_GT(Feet(w).x, 2.5f);
  EXPECT_NEAR(w->motor->BaseVelocity.x, 3.0f, 0.2f);
}

TEST_F(MotorTest, HoldsOnSlopesUpToTheStableAngleAndSlidesDownSteeperOnes) {
  struct Case {
    float degrees;
    bool stable;
  };
  for (Case c : {Case{20, true}, Case{45, true}, Case{70, false}}) {
    SCOPED_TRACE(c.degrees);
    TearDown();
    SetUp();
    GameObject* slope = Slope(c.degrees);
    // The slab's up is its surface normal. Feet at n * 0.52 less 0.5 of height put the centre of
    // the capsule's lower sphere 0.52 from the surface, a gap of 0.02 at radius 0.5.
    Vector3 n = slope->transform()->up();
    // Resting against the slope at the origin.
    Walker* w = Character(n * 0.52f - Vector3(0, 0.5f, 0));
    // Puts the limit between the cases: 45 degrees has to hold and 70 has to slide.
    w->motor->MaxStableSlopeAngle = 60.0f;
    Steps(5);
    Vector3 start = Feet(w);
    int grounded = 0;
    for (int i = 0; i < 50; ++i) {
      Steps(1);
      if (w->motor->GroundingStatus.FoundAnyGround) ++grounded;
    }
    // Sliding or standing, the character keeps touching the slope.
    EXPECT_GE(grounded, 48);
    // World down flattened into the surface is the steepest way down; the dot product then gives
    // the signed distance slid along it.
    Vector3 downhill = Vector3::ProjectOnPlane(Vector3::down(), n).normalized();
    float slid = Vector3::Dot(Feet(w) - start, downhill);
    EXPECT_EQ(w->motor->GroundingStatus.IsStableOnGround, c.stable);
    EXPECT_TRUE(w->motor->GroundingStatus.FoundAnyGround);
    if (c.stable) {
      EXPECT_LT(std::abs(slid), 0.02f);
    } else {
      EXPECT_GT(slid, 2.0f);
    }
  }
}

TEST_F(MotorTest, WalksUpAStableSlopeAlongItsSurface) {
  GameObject* slope = Slope(-25.0f);  // rises towards +z
  Vector3 n = slope->transform()->up();
  Walker* w = Character(n * 0.52f - Vector3(0, 0.5f, 0));
  Steps(5);
  w->move = {0, 0, 3};
  Steps(100);
  EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
  // Two seconds at 3 along the surface are 6 units, of which 6 * cos 25, about 5.4, go along z.
  EXPECT_GT(Feet(w).z, 4.0f);
  // Still on the surface: the feet sit on the slope's plane, not above or below it.
  float height = Feet(w).y - Feet(w).z * std::tan(25.0f * Mathf::Deg2Rad);
  // The round capsule touches the slope beside its lowest point, so the feet hang 0.5 / cos 25 -
  // 0.5, about 0.05, above the plane; the tolerance has to cover that.
  EXPECT_NEAR(height, 0.0f, 0.1f);
  // The speed along the slope is the speed asked for.
  EXPECT_NEAR(w->motor->BaseVelocity.magnitude(), 3.0f, 0.05f);
}

TEST_F(MotorTest, LeavesTheGroundOnAJumpAndLandsAgain) {
  Ground();
  Walker* w = Character({0, 0.01f, 0});
  Steps(10);
  ASSERT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
  w->jumpRequested = true;
  Steps(1);
  float highest = 0.0f;
  bool leftGround = false;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    highest = std::max(highest, Feet(w).y);
    if (!w->motor->GroundingStatus.FoundAnyGround) leftGround = true;
  }
  EXPECT_TRUE(leftGround);
  // v^2 / 2g = 64 / 60
  EXPECT_NEAR(highest, 8.0f * 8.0f / 60.0f, 0.1f);
  EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
  EXPECT_NEAR(Feet(w).y, 0.0f, 0.03f);
  EXPECT_NEAR(w->motor->BaseVelocity.y, 0.0f, 0.01f);
}

TEST_F(MotorTest, ForceUngroundKeepsTheGroundProbeOffForItsTime) {
  Ground();
  Walker* w = Character({0, 0.01f, 0});
  Steps(10);
  // Without gravity the airborne walker hovers where it is, so the ground is still within reach
  // when the probe comes back.
  w->gravity = Vector3::zero();
  // 0.1 s is five steps of 0.02 s: the time is still running after the first step and has run out
  // after five more.
  w->motor->ForceUnground(0.1f);
  Steps(1);
  EXPECT_FALSE(w->motor->GroundingStatus.FoundAnyGround);
  EXPECT_TRUE(w->motor->MustUnground());
  Steps(5);
  EXPECT_FALSE(w->motor->MustUnground());
  Steps(1);
  EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
}

TEST_F(MotorTest, CallsTheReceiverInAFixedOrderEachStep) {
  Ground();
  // The wall's face is at z = 0.5, so a capsule of radius 0.5 at the origin touches it from the
  // start and the recorded step is sure to push against it.
  StaticBox("Wall", {0, 2, 1.0f}, {20, 4, 1});
  Walker* w = Character({0, 0.01f, 0});
  w->move = {0, 0, 5};
  Steps(10);
  w->record = true;
  Steps(1);
  const std::vector<std::string> expected = {"Before",        "Stability",      "GroundHit",
                                             "PostGrounding", "UpdateRotation", "UpdateVelocity",
                                             "Stability",     "MovementHit",    "After"};
  // Standing on the ground against the wall: one ground hit and one movement hit.
  ASSERT_GE(w->calls.size(), expected.size());
  // Only the first six calls are compared one by one. The movement phase may report more than one
  // hit, so the rest is checked by counts and by the closing "After".
  EXPECT_EQ(std::vector<std::string>(w->calls.begin(), w->calls.begin() + 6),
            std::vector<std::string>(expected.begin(), expected.begin() + 6));
  EXPECT_EQ(w->calls.back(), "After");
  EXPECT_EQ(std::count(w->calls.begin(), w->calls.end(), "Before"), 1);
  EXPECT_GE(std::count(w->calls.begin(), w->calls.end(), "MovementHit"), 1);
}

TEST_F(MotorTest, PassesThroughCollidersTheReceiverRejects) {
  Ground();
  StaticBox("Hedge", {0, 1, 3}, {20, 2, 1});
  Walker* w = Character({0, 0.01f, 0});
  w->rejected = {"Hedge"};
  Steps(10);
  w->move = {0, 0, 5};
  Steps(100);
  EXPECT_GT(Feet(w).z, 6.0f);
  EXPECT_NEAR(Feet(w).y, 0.0f, 0.03f);
}

TEST_F(MotorTest, MovingTheTransformFromOutsideTeleports) {
  Ground();
  Walker* w = Character({0, 0.01f, 0});
  Steps(10);
  // The drop from height 3 takes about 0.45 s of the 1.2 s that follow. A motor that carried on
  // from its own stored position would bring x and z back to 0.
  w->transform()->set_position({30, 3, -4});
  Steps(60);
  EXPECT_NEAR(Feet(w).x, 30.0f, 1e-3f);
  EXPECT_NEAR(Feet(w).z, -4.0f, 1e-3f);
  EXPECT_NEAR(Feet(w).y, 0.0f, 0.03f);
  EXPECT_TRUE(w->motor->GroundingStatus.IsStableOnGround);
}

TEST_F(MotorTest, TangentToASurfaceKeepsTheHeadingAndLiesInTheSurface) {
  Ground();
  Walker* w = Character({0, 0.01f, 0});
  Steps(1);
  Vector3 n = Quaternion::Euler(-30.0f, 0.0f, 0.0f) * Vector3::up();  // rises towards +z
  // An input of length 2 must come back with length 1. For this 30 degree rise the result is about
  // (0, 0.5, 0.87), which the bounds below enclose.
  Vector3 t = w->motor->GetDirectionTangentToSurface({0, 0, 2}, n);
  EXPECT_NEAR(t.magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(t, n), 0.0f, 1e-4f);
  EXPECT_NEAR(t.x, 0.0f, 1e-4f);
  EXPECT_GT(t.y, 0.4f);
  EXPECT_GT(t.z, 0.8f);
  // Straight up has no heading across the ground, so the answer is a zero vector and not an
  // arbitrary direction.
  EXPECT_EQ(w->motor->GetDirectionTangentToSurface(Vector3::up(), n), Vector3::zero());
}

}  // namespace
}  // namespace cs::test
