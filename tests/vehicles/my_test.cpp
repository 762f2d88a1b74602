// The jet boat on the city's lake, moved by My on the keyboard and game-pad axes.
#include "vehicles/my.h"

#include <gtest/gtest.h>

#include "gameplay_city_fixture.h"
#include "platform/math/mathf.h"

namespace cs::test {
namespace {

// Sets an input axis, steps time and reads the result from the boat's script and its kinematic
// body, which SetUp looks up anew for each test. Speed and distance share one run, as each leg
// starts from the speed the last one left. Turning is checked alone, without throttle.
class MyTest : public GameplayCityFixture {
 protected:
  void SetUp() override {
    GameplayCityFixture::SetUp();
    GameObject* go = Find("JetBoat");
    ASSERT_NE(go, nullptr);
    mover = go->GetComponent<My>();
    body = go->GetComponent<Rigidbody>();
    ASSERT_TRUE(mover && body && body->isKinematic());
    Step(2);
  }
  My* mover = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(MyTest, ItSpeedsUpToTwentyAndWithNoInputCoastsToRestInEightSeconds) {
  const Vector3 start = body->position();
  Input::SetAxis("Vertical", -1.0f);
  StepSeconds(1.0);
  EXPECT_EQ(mover->currentSpeed(), 0.0f) << "no reverse";
  Input::SetAxis("Vertical", 1.0f);
  StepSeconds(2.0);
  EXPECT_NEAR(mover->currentSpeed(), 10.0f, 0.1f);
  StepSeconds(3.0);
  // At 5 units/s gained per second the limit is reached after 4 s, so the last of these 3 s runs
  // at 20.
  EXPECT_FLOAT_EQ(mover->currentSpeed(), 20.0f);
  Input::SetAxis("Vertical", 0.0f);
  StepSeconds(4.0);
  EXPECT_NEAR(mover->currentSpeed(), 10.0f, 0.1f);
  StepSeconds(4.0);
  EXPECT_NEAR(mover->currentSpeed(), 0.0f, 1e-3f);
  // One more frame must take any rounding remainder to exactly 0.
  Step();
  EXPECT_EQ(mover->currentSpeed(), 0.0f);
  // 40 units speeding up, 20 at full speed, 80 coasting: straight ahead (north).
  Step(3);
  Vector3 moved = body->position() - start;
  EXPECT_NEAR(moved.z, 140.0f, 1.5f);
  EXPECT_NEAR(moved.x, 0.0f, 0.01f);
}

TEST_F(MyTest, ItTurnsAboutItsOwnUpAxisAtAHundredDegreesASecond) {
  Input::SetAxis("Horizontal", 1.0f);
  StepSeconds(0.9);
  Input::SetAxis("Horizontal", 0.0f);
  Step(2);
  // The signed angle would read -90 for a turn to the left.
  EXPECT_NEAR(Mathf::DeltaAngle(0.0f, body->rotation().eulerAngles().y), 90.0f, 2.0f);
}

}  // namespace
}  // namespace cs::test
