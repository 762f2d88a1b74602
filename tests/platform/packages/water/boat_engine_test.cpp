// The boat engine on a floating hull: forward thrust along the flattened heading, no reverse,
// turning with a lean, the swinging outboard, and nothing from an engine out of the water.
#include "platform/packages/water/boat_engine.h"

#include <gtest/gtest.h>

#include "platform/math/mathf.h"
#include "water_fixture.h"

namespace cs::test {
namespace {

// These tests drive a floating hull with BoatEngine and measure the simulated body. MakeBoat
// builds the boat and points the fixture's engine, driver and buoyancy at it; the tests then set
// throttle and steer on the driver, which passes them to the engine in FixedUpdate. Each run first
// lets the boat settle, so that later movement comes from the engine and not from the drop into
// the water.
class BoatEngineTest : public WaterFixture {
 protected:
  // DeltaAngle turns a yaw of 0 to 360 into a signed angle: 315 reads as -45, so a left turn comes
  // out negative.
  float Heading(Rigidbody* rb) const {
    return Mathf::DeltaAngle(0.0f, rb->rotation().eulerAngles().y);
  }
};

TEST_F(BoatEngineTest, FullThrottleDrivesTheBoatAlongItsHeadingAndBackThrottleDoesNothing) {
  Rigidbody* rb = MakeBoat(Vector3(-40, 0, -80), Quaternion::Euler(0, 30, 0));
  StepSeconds(4.0);
  Vector3 start = rb->position();

  driver->throttle = -1.0f;
  StepSeconds(3.0);
  EXPECT_LT(Vector3::Distance(rb->position(), start), 0.2f) << "no reverse";

  driver->throttle = 1.0f;
  StepSeconds(6.0);
  Vector3 moved = rb->position() - start;
  // Bobbing and settling are left out, so the distance and angle compare travel over the water
  // alone.
  moved.y = 0;
  Vector3 heading = Quaternion::Euler(0, 30, 0) * Vector3::forward();
  // 60 units in 6 seconds needs an average above 10 units a second, including the time spent
  // gaining speed.
  EXPECT_GT(moved.magnitude(), 60.0f);
  EXPECT_LT(Vector3::Angle(moved, heading), 3.0f);
  EXPECT_GT(engine->VelocityMag(), 12.0f);
  EXPECT_NEAR(engine->VelocityMag(), rb->velocity().magnitude(), 1e-4f);
  EXPECT_NEAR(Draft(rb), 0.45f, 0.25f) << "still afloat at speed";
  // The bow rides up under power.
  Vector3 nose = rb->rotation() * Vector3::forward();
  EXPECT_GT(nose.y, 0.0f);

  driver->throttle = 0.0f;
  StepSeconds(15.0);
  EXPECT_LT(engine->VelocityMag(), 1.0f) << "the water slows an idle boat";
}

TEST_F(BoatEngineTest, SteeringTurnsTheBoatTheWayTheStickPointsLeaningIntoTheTurn) {
  for (float stick : {1.0f, -1.0f}) {
    SCOPED_TRACE(stick);
    Rigidbody* rb = MakeBoat(Vector3(stick * 40.0f, 0, -40));
    StepSeconds(3.0);
    driver->throttle = 1.0f;
    StepSeconds(2.0);
    driver->steer = stick;
    StepSeconds(0.5);
    EXPECT_NEAR(engine->swingAngle(), stick * engine->maxSwing, 2.0f);
    // Euler angles are read back as 0 to 360, so a left swing has to be wrapped first: -30 would
    // be compared as 330.
    EXPECT_NEAR(engine->engineModel->localEulerAngles().y,
                Mathf::Repeat(stick * engine->maxSwing, 360.0f), 2.0f);
    Vector3 right = rb->rotation() * Vector3::right();
    // In a right turn the right side dips and right.y is negative; in a left turn it is positive,
    // and the stick's -1 flips the sign.
    EXPECT_LT(right.y * stick, 0.0f) << "the outer side rises";
    StepSeconds(2.0);
    EXPECT_GT(Heading(rb) * stick, 45.0f);
    // The next pass builds its own boat and repoints the fixture at it, so this one is removed
    // first.
    Destroy(rb->gameObject());
    Step();
  }
}

TEST_F(BoatEngineTest, AnEngineOutOfTheWaterPushesNothingButItsModelStillSwings) {
  Rigidbody* rb = MakeBoat(Vector3(150, 0.5f, 0));
  StepSeconds(1.0);
  Vector3 start = rb->position();
  // The shore's top is at height 0 and starts at x = 100, so the boat at x = 150 rests on dry
  // ground.
  EXPECT_FALSE(engine->InWater());
  driver->throttle = 1.0f;
  driver->steer = -1.0f;
  StepSeconds(2.0);
  EXPECT_LT(Vector3::Distance(rb->position(), start), 0.05f);
  EXPECT_NEAR(Heading(rb), 0.0f, 0.5f);
  EXPECT_NEAR(engine->swingAngle(), -engine->maxSwing, 1.0f);

  // Afloat, the propeller is under the surface.
  Rigidbody* afloat = MakeBoat(Vector3(0, 0, 0));
  StepSeconds(3.0);
  // MakeBoat has repointed engine and buoyancy, so these checks read the second boat, not the one
  // ashore.
  EXPECT_TRUE(engine->InWater());
  EXPECT_EQ(engine->water(), buoyancy->water());
  (void)afloat;
}

}  // namespace
}  // namespace cs::test
