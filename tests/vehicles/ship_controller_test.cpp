// The ship on the city's lake, steered on the keyboard and game-pad axes: the throttle's steps
// per frame, the rudder's limit, turning, and a centred rudder that drives nothing.
#include "vehicles/ship_controller.h"

#include <gtest/gtest.h>

#include "gameplay_city_fixture.h"
#include "platform/math/mathf.h"

namespace cs::test {
namespace {

// Steers the ship through the input axes, or writes its throttle and rudder directly, then
// compares those fields and the body's motion after stepping time. The throttle is counted in
// frames and the rudder in seconds, so the first test varies the frame time while the others step
// by seconds. SetUp lets three seconds pass before a test takes its first reading.
class ShipTest : public GameplayCityFixture {
 protected:
  void SetUp() override {
    GameplayCityFixture::SetUp();
    GameObject* go = Find("Ship");
    ASSERT_NE(go, nullptr);
    ship = go->GetComponent<ShipController>();
    body = go->GetComponent<Rigidbody>();
    ASSERT_TRUE(ship && body);
    StepSeconds(3.0);
  }
  // Signed angle from north: 350 degrees reads as -10, so a turn from there to 10 subtracts to 20.
  float Heading() const { return Mathf::DeltaAngle(0.0f, body->rotation().eulerAngles().y); }

  ShipController* ship = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(ShipTest, EachFrameOfVerticalInputStepsTheThrottleWhateverTheFrameRate) {
  for (double dt : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 120.0}) {
    SCOPED_TRACE(dt);
    // Read again on each pass, because the pass before leaves the throttle 0.5 higher.
    const float start = ship->throttle;
    Input::SetAxis("Vertical", 1.0f);
    Step(10, dt);
    EXPECT_NEAR(ship->throttle, start + 1.0f, 1e-4f);
    Input::SetAxis("Vertical", -1.0f);
    Step(5, dt);
    EXPECT_NEAR(ship->throttle, start + 0.5f, 1e-4f);
    Input::SetAxis("Vertical", 0.0f);
    Step(5, dt);
    EXPECT_NEAR(ship->throttle, start + 0.5f, 1e-4f);
  }
}

TEST_F(ShipTest, TheRudderStopsAtFortyDegreesEitherWayAndTurnsTheShipUnderWay) {
  Input::SetAxis("Horizontal", 1.0f);
  StepSeconds(2.0);
  EXPECT_NEAR(ship->rudder, 20.0f, 0.3f) << "ten degrees a second";
  // Four more seconds would bring the rudder to 60 without the limit.
  StepSeconds(4.0);
  EXPECT_FLOAT_EQ(ship->rudder, 40.0f);
  Input::SetAxis("Horizontal", -1.0f);
  StepSeconds(10.0);
  EXPECT_FLOAT_EQ(ship->rudder, -40.0f);

  // Under way with the rudder hard to starboard, the bow swings to starboard.
  Input::SetAxis("Horizontal", 1.0f);
  // Swinging from one stop to the other is 80 degrees, about 8 s at the rudder's rate.
  StepSeconds(8.0);
  Input::SetAxis("Horizontal", 0.0f);
  // Written directly, since at 0.1 a frame the axis would need 1500 frames to get here.
  ship->throttle = 150.0f;
  const float heading = Heading();
  StepSeconds(4.0);
  EXPECT_GT(body->velocity().magnitude(), 1.0f);
  EXPECT_GT(Heading() - heading, 10.0f);
  EXPECT_LT(Heading() - heading, 90.0f);
  // The field holds the square of the velocity's length: 9 when the ship moves at 3 units/s.
  EXPECT_NEAR(ship->speed, body->velocity().sqrMagnitude(), 0.05f);
}

TEST_F(ShipTest, WithTheRudderCentredAndNoThrottleTheShipOnlySlows) {
  ship->throttle = 0.0f;
  ship->rudder = 0.0f;
  // Rotated by the body so that the push is along the bow, whatever way the ship faces.
  body->set_velocity(body->rotation() * Vector3(0, 0, 6));
  Step();
  float speed = body->velocity().magnitude();
  for (int i = 0; i < 5; ++i) {
    StepSeconds(1.0);
    float now = body->velocity().magnitude();
    EXPECT_LT(now, speed);
    speed = now;
  }
  EXPECT_LT(speed, 2.0f);
}

}  // namespace
}  // namespace cs::test
