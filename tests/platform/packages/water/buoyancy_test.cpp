// Floating: the hull sampling, the depth a hull settles at, and rocking to rest.
#include "platform/packages/water/buoyancy.h"

#include <gtest/gtest.h>

#include "water_fixture.h"

namespace cs::test {
namespace {

// These tests drop hulls into the fixture's pool and compare where they come to rest with what
// their density predicts. MakeBoat samples the hull through InitBuoyant unless told not to, and
// the fixture's buoyancy pointer follows the newest boat, so the readings belong to the last one
// built.
class BuoyancyTest : public WaterFixture {};

TEST_F(BuoyancyTest, AHullSettlesAtTheDepthItsDensityGivesWhereverItStarts) {
  struct Case {
    float density;
    float startHeight;
    Vector3 startTilt;
  };
  // Density 450 puts 45 % of the one-unit hull under water.
  for (const Case& c : {Case{450, 2.0f, {}}, Case{450, -3.0f, {}}, Case{450, 0.5f, {20, 0, 25}},
                        Case{300, 1.0f, {}}, Case{800, 1.0f, {}}}) {
    SCOPED_TRACE(testing::Message() << "density " << c.density << " from " << c.startHeight);
    Rigidbody* rb =
        MakeBoat(Vector3(0, c.startHeight, 0), Quaternion::Euler(c.startTilt), c.density);
    StepSeconds(12.0);
    // The hull is one unit high and the water counts as 1000, so the draft equals the density
    // ratio: 800 sinks it 0.8 units.
    EXPECT_NEAR(Draft(rb), c.density / 1000.0f, 0.08f);
    EXPECT_LT(Tilt(rb), 2.0f) << "floats level";
    EXPECT_LT(rb->velocity().magnitude(), 0.05f) << "rocked to rest";
    EXPECT_NEAR(buoyancy->submergedFraction(), c.density / 1000.0f, 0.08f);
    Destroy(rb->gameObject());
    Step();
  }
}

TEST_F(BuoyancyTest, NothingFloatsBeforeInitBuoyantOrOutsideTheWater) {
  Rigidbody* rb = MakeBoat(Vector3(0, 1, 0), Quaternion::identity(), 450, false);
  StepSeconds(4.0);
  EXPECT_FALSE(buoyancy->initialized());
  // The bed is centred at -5.5 and one unit thick, so its top, where the keel lands, is at -5.
  EXPECT_NEAR(rb->position().y, -5.0f, 0.1f) << "sank to the bed";
  buoyancy->InitBuoyant();
  StepSeconds(10.0);
  EXPECT_NEAR(Draft(rb), 0.45f, 0.08f) << "came back up once sampled";

  Rigidbody* ashore = MakeBoat(Vector3(150, 1, 0));
  StepSeconds(2.0);
  // Building the second boat moved the buoyancy pointer to it, so the boat in the pool no longer
  // affects these readings.
  EXPECT_EQ(buoyancy->water(), nullptr);
  EXPECT_NEAR(ashore->position().y, 0.0f, 0.05f) << "rests on the shore";
  EXPECT_EQ(buoyancy->submergedFraction(), 0.0f);
}

TEST_F(BuoyancyTest, TheSamplingLiesInsideTheHullWhateverThePoseItIsBuiltIn) {
  MakeBoat(Vector3(0, 3, 0));
  // This is a copy, because the next MakeBoat repoints buoyancy at another hull.
  std::vector<Vector3> level = buoyancy->samples();
  ASSERT_EQ(level.size(), 64u);
  // The bounds are the 2 x 1 x 5 hull in the boat's own space: half the width and length to either
  // side, and 0 to 1 upwards from the keel.
  for (const Vector3& s : level) {
    EXPECT_LE(std::abs(s.x), 1.0f);
    EXPECT_LE(std::abs(s.z), 2.5f);
    EXPECT_GE(s.y, 0.0f);
    EXPECT_LE(s.y, 1.0f);
  }
  MakeBoat(Vector3(40, 3, 10), Quaternion::Euler(30, 125, 10));
  ASSERT_EQ(buoyancy->samples().size(), level.size());
  // Samples are compared index by index, so a pose may change neither their places nor their
  // order.
  for (size_t i = 0; i < level.size(); ++i)
    EXPECT_LT(Vector3::Distance(buoyancy->samples()[i], level[i]), 1e-3f);
}

}  // namespace
}  // namespace cs::test
