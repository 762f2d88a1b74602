#include "platform/physics/rigidbody.h"

#include <cmath>
#include <limits>

#include "physics_fixture.h"

namespace cs::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, DragFollowsTheEngineFormulaEveryStep) {
  // Falling with drag: v <- (v + g dt) / (1 + drag dt), for the linear and the angular part.
  Rigidbody* rb = Sphere("Ball", {0, 100, 0});
  rb->set_drag(0.7f);
  rb->set_angularDrag(2.0f);
  rb->set_velocity({3, 0, 0});
  rb->set_angularVelocity({0, 5, 0});
  Vector3 v{3, 0, 0};
  float w = 5.0f;
  const float dt = 0.02f;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    v = (v + Physics::gravity * dt) * (1.0f / (1.0f + 0.7f * dt));
    w = w * (1.0f / (1.0f + 2.0f * dt));
  }
  EXPECT_NEAR(rb->velocity().x, v.x, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, v.y, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, w, 1e-4f);
  // Terminal velocity g / drag is approached, never passed.
  EXPECT_GT(rb->velocity().y, -9.81f / 0.7f);
}

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnTheGround) {
  Ground();
  Rigidbody* rb = Sphere("Ball", {0, 10, 0}, 0.5f);
  rb->set_angularDrag(0.0f);
  // Semi-implicit Euler: after n steps y = y0 + g dt^2 n (n + 1) / 2.
  Steps(20);
  const float dt = 0.02f;
  float expected = 10.0f + Physics::gravity.y * dt * dt * 20.0f * 21.0f / 2.0f;
  EXPECT_NEAR(rb->transform()->position().y, expected, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, Physics::gravity.y * dt * 20.0f, 1e-4f);

  Steps(200);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);

  // Without gravity a body keeps its velocity.
  Rigidbody* floating = Sphere("Floating", {50, 10, 0});
  floating->set_useGravity(false);
  floating->set_velocity({0, 1, 0});
  Steps(50);
  EXPECT_NEAR(floating->transform()->position().y, 11.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesScaleByStepAndMassAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedDv;  // for 10 units along x on a 2 kg body, one 0.02 s step
  };
  const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    Rigidbody* rb = Sphere("Ball", {0, 10, 0}, 0.5f, 2.0f);
    rb->set_useGravity(false);
    Steps(1);
    // Forces added outside the step wait for it, and are used once.
    rb->AddForce({10, 0, 0}, c.mode);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-5f) << static_cast<int>(c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-5f) << static_cast<int>(c.mode);
    engine->DestroyImmediate(rb->gameObject());
  }
}

TEST_F(RigidbodyTest, ForceAtAPointSpinsTheBodyAndRelativeForcesFollowItsRotation) {
  // A unit box of 1 kg: inertia 1/6 about each axis.
  Rigidbody* rb = Box("Crate", {0, 10, 0}, {1, 1, 1}, 1.0f);
  rb->set_useGravity(false);
  rb->set_angularDrag(0.0f);
  Steps(1);
  EXPECT_NEAR(rb->inertiaTensor().x, 1.0f / 6.0f, 1e-4f);
  // Pushing +x at a point 1 m above the centre turns it about -z (torque = r x F).
  rb->AddForceAtPosition({1, 0, 0}, rb->worldCenterOfMass() + Vector3{0, 1, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
  EXPECT_NEAR(rb->angularVelocity().z, -6.0f, 1e-3f);
  // The velocity of a point follows v + w x r.
  Vector3 top = rb->worldCenterOfMass() + Vector3{0, 1, 0};
  Vector3 pv = rb->GetPointVelocity(top);
  EXPECT_NEAR(pv.x, 1.0f + 6.0f, 1e-3f);

  Rigidbody* turned = Box("Turned", {20, 10, 0}, {1, 1, 1});
  turned->set_useGravity(false);
  turned->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  turned->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
  turned->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(turned->velocity().x, 1.0f, 1e-5f);  // its forward is world +x
  EXPECT_NEAR(turned->angularVelocity().z, -1.0f * (1.0f / (1.0f + 0.05f * 0.02f)), 1e-4f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody* rb = Sphere("Ball", {0, 10, 0});
  rb->set_useGravity(false);
  rb->set_velocity({1, 0, 0});
  Steps(5);
  rb->transform()->set_position({100, 50, 0});
  Steps(1);
  EXPECT_NEAR(rb->transform()->position().x, 100.02f, 1e-4f);
  EXPECT_NEAR(rb->transform()->position().y, 50.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
  // The body's own setter places it at once.
  rb->set_position({0, 0, 7});
  EXPECT_EQ(rb->position().z, 7.0f);
  EXPECT_EQ(rb->transform()->position().z, 7.0f);
}

TEST_F(RigidbodyTest, KinematicBodyMovesOnlyWhereToldAndPushesDynamicBodies) {
  Ground();
  Rigidbody* pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 3}, 1.0f, true);
  Rigidbody* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10.0f);
  Steps(10);
  // Gravity and forces leave a kinematic body alone.
  EXPECT_NEAR(pusher->transform()->position().y, 1.0f, 1e-6f);
  pusher->AddForce({0, 1000, 0});
  Steps(1);
  EXPECT_NEAR(pusher->transform()->position().y, 1.0f, 1e-6f);

  for (int i = 0; i < 100; ++i) {
    pusher->MovePosition(pusher->position() + Vector3{2.0f * 0.02f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(pusher->velocity().x, 2.0f, 1e-2f);
  EXPECT_GT(crate->transform()->position().x, 1.2f);  // shoved ahead of the pusher
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);

  // MoveRotation turns it.
  pusher->MoveRotation(Quaternion::Euler(0, 30, 0));
  Steps(1);
  EXPECT_NEAR(pusher->transform()->eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicSwitchStopsAndRestartsSimulation) {
  Ground();
  Rigidbody* rb = Sphere("Ball", {0, 5, 0});
  Steps(10);
  rb->set_isKinematic(true);
  float y = rb->transform()->position().y;
  Steps(20);
  EXPECT_EQ(rb->transform()->position().y, y);
  rb->set_isKinematic(false);
  Steps(100);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, CentreOfMassComesFromTheCollidersUnlessSet) {
  auto* rb = Build([] {
    auto* g = GameObject::Create("Car", Vector3{0, 10, 0});
    auto* r = g->AddComponent<Rigidbody>();
    auto* a = g->AddComponent<BoxCollider>();
    a->set_size({2, 2, 2});
    a->set_center({0, 1, 0});
    auto* child = GameObject::Create("Roof", g->transform());
    child->transform()->set_localPosition({0, 3, 0});
    child->AddComponent<BoxCollider>()->set_size({2, 2, 2});
    return r;
  });
  Steps(1);
  // Two equal boxes centred at y = 1 and y = 3.
  EXPECT_NEAR(rb->centerOfMass().y, 2.0f, 1e-4f);
  rb->set_centerOfMass({0, -0.5f, 0});
  Steps(1);
  EXPECT_EQ(rb->centerOfMass().y, -0.5f);
  EXPECT_NEAR(rb->worldCenterOfMass().y, rb->transform()->position().y - 0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
  Rigidbody* rb = Sphere("Ball", {0, 10, 0});
  rb->set_constraints(kFreezePositionY | kFreezeRotation);
  rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
  Steps(25);
  EXPECT_NEAR(rb->transform()->position().y, 10.0f, 1e-5f);
  EXPECT_NEAR(rb->transform()->position().x, 2.5f, 1e-3f);
  EXPECT_EQ(rb->angularVelocity().z, 0.0f);
  EXPECT_TRUE(rb->freezeRotation());
}

TEST_F(RigidbodyTest, InterpolationShowsThePoseBetweenSteps) {
  Rigidbody* rb = Sphere("Ball", {0, 10, 0});
  rb->set_useGravity(false);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  rb->set_velocity({1, 0, 0});
  Steps(10);  // x = 0.2 simulated
  // A frame of 0.03 s runs one step and is 0.01 s past it: the transform shows half way
  // between the last two steps.
  Step(1, 0.03);
  EXPECT_NEAR(rb->position().x, 0.22f, 1e-4f);
  EXPECT_NEAR(rb->transform()->position().x, 0.21f, 2e-4f);
  // The interpolated transform is not mistaken for a teleport.
  Step(1, 0.01);
  EXPECT_NEAR(rb->position().x, 0.24f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, AnInterpolatedBodyMovedBetweenStepsGoesThereAtTheNextStep) {
  Rigidbody* rb = Sphere("Ball", {0, 10, 0});
  rb->set_useGravity(false);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  rb->set_velocity({1, 0, 0});
  Steps(10);
  // Moved by game code, then a frame too short for a step: the move must not be drawn over.
  rb->transform()->set_position({50, 10, 0});
  Step(1, 0.005);
  EXPECT_NEAR(rb->transform()->position().x, 50.0f, 1e-4f);
  Step(1, 0.02);
  EXPECT_NEAR(rb->position().x, 50.02f, 1e-3f) << "teleported, keeping its velocity";
  Steps(5);
  EXPECT_GT(rb->transform()->position().x, 50.0f);
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsAFastBodyAtAThinWall) {
  StaticBox("Wall", {0, 0, 10}, {20, 20, 0.1f});
  Rigidbody* bullet = Sphere("Bullet", {0, 0, 0}, 0.1f);
  bullet->set_useGravity(false);
  bullet->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  bullet->set_velocity({0, 0, 400});
  Steps(10);
  EXPECT_LT(bullet->transform()->position().z, 10.0f);
}

TEST_F(RigidbodyTest, NonFiniteInputIsRefusedWithAWarning) {
  Ground();
  Rigidbody* rb = Sphere("Ball", {0, 3, 0});
  rb->AddForce({std::nanf(""), 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_TRUE(log.Contains("non-finite force"));
  rb->transform()->set_position({0, std::numeric_limits<float>::infinity(), 0});
  Steps(1);
  EXPECT_TRUE(log.Contains("non-finite pose"));
  rb->transform()->set_position({0, 3, 0});
  Steps(100);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace cs::test
