// The channel buoys on the city's lake, held up by BoatPhysicsController over the water.
#include "vehicles/boat_physics_controller.h"

#include <gtest/gtest.h>

#include "gameplay_city_fixture.h"
#include "platform/packages/water/water_volume.h"

namespace cs::test {
namespace {

class BuoyTest : public GameplayCityFixture {
 protected:
  void SetUp() override {
    GameplayCityFixture::SetUp();
    GameObject* go = Find("Buoy0");
    ASSERT_NE(go, nullptr);
    floater = go->GetComponent<BoatPhysicsController>();
    body = go->GetComponent<Rigidbody>();
    surface = Find("City/Lake/Water")->GetComponent<WaterVolume>()->surfaceHeight();
  }
  BoatPhysicsController* floater = nullptr;
  Rigidbody* body = nullptr;
  float surface = 0.0f;
};

TEST_F(BuoyTest, TheLiftFollowsTheHeightOverTheSurfaceAndStopsAtTheFloatingHeight) {
  // The lift is added once a frame and the physics steps at 50 a second: at 60 frames a second
  // 1.2 pushes go into each step, so it floats where 1.2 x 10 x (2 - d) = 9.81.
  StepSeconds(10.0);
  EXPECT_NEAR(body->position().y - surface, 2.0f - 9.81f / 12.0f, 0.05f);

  struct Case {
    float height, lift;
  };
  for (const Case& c : {Case{1.5f, 5.0f}, Case{1.0f, 10.0f}, Case{2.0f, 0.0f}, Case{3.0f, 0.0f},
                        Case{6.0f, 0.0f}}) {
    SCOPED_TRACE(c.height);
    Vector3 p = body->position();
    p.y = surface + c.height;
    body->transform()->set_position(p);
    body->set_velocity(Vector3::zero());
    Step(1, 0.02);
    Step(1, 0.02);
    EXPECT_NEAR(floater->lastLift(), c.lift, 0.05f);
  }
}

}  // namespace
}  // namespace cs::test
