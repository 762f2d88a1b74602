// Track lines: lengths and places along straight and bent lines, wrapping on loops and stopping
// at the ends of open lines, bends that stay smooth, and input that leaves nothing to travel.
#include "platform/packages/rail/track_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/math/mathf.h"

namespace cs::test {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

const std::vector<Vector3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

TEST(TrackPathTest, PlacesAlongALoopWrapAndAlongAnOpenLineStopAtTheEnds) {
  TrackPath loop = TrackPath::Polyline(kSquare, true);
  TrackPath open = TrackPath::Polyline({{0, 0, 0}, {10, 0, 0}, {10, 2, 10}}, false);
  ASSERT_TRUE(loop.valid());
  ASSERT_TRUE(open.valid());
  EXPECT_FLOAT_EQ(loop.length(), 40.0f);
  EXPECT_NEAR(open.length(), 10.0f + std::sqrt(104.0f), 1e-4f);

  struct Case {
    const char* name;
    const TrackPath* path;
    float distance;
    Vector3 point;
    Vector3 tangent;
  };
  const float d2 = std::sqrt(104.0f);
  const Case cases[] = {
      {"loop start", &loop, 0.0f, {0, 0, 0}, {1, 0, 0}},
      {"loop second side", &loop, 15.0f, {10, 0, 5}, {0, 0, 1}},
      {"loop closing side", &loop, 35.0f, {0, 0, 5}, {0, 0, -1}},
      {"loop once round and on", &loop, 45.0f, {5, 0, 0}, {1, 0, 0}},
      {"loop backwards from the start", &loop, -5.0f, {0, 0, 5}, {0, 0, -1}},
      {"loop many times backwards", &loop, -405.0f, {0, 0, 5}, {0, 0, -1}},
      {"open line climbs", &open, 10.0f + d2 * 0.5f, {10, 1, 5}, Vector3(0, 2, 10) / d2},
      {"open line before its start", &open, -3.0f, {0, 0, 0}, {1, 0, 0}},
      {"open line past its end", &open, 500.0f, {10, 2, 10}, Vector3(0, 2, 10) / d2},
  };
  for (const Case& c : cases) {
    ExpectNear(c.path->PointAt(c.distance), c.point, 1e-4f, c.name);
    ExpectNear(c.path->TangentAt(c.distance), c.tangent, 1e-4f, c.name);
  }
  EXPECT_FLOAT_EQ(loop.Wrap(-5.0f), 35.0f);
  EXPECT_FLOAT_EQ(loop.Wrap(40.0f), 0.0f);
  EXPECT_FLOAT_EQ(open.Wrap(-5.0f), 0.0f);
  EXPECT_FLOAT_EQ(open.Wrap(99.0f), open.length());
}

TEST(TrackPathTest, RoundedCornersAreCircularBendsJoinedSmoothlyToTheStraights) {
  const float side = 100.0f, radius = 20.0f;
  std::vector<Vector3> corners;
  for (Vector3 c : kSquare) corners.push_back(c * (side / 10.0f));
  TrackPath path = TrackPath::Rounded(corners, true, radius, 1.0f);
  ASSERT_TRUE(path.valid());
  EXPECT_NEAR(path.length(), 4.0f * (side - 2.0f * radius) + 2.0f * Mathf::PI * radius, 0.05f);

  // The loop starts where the first corner's bend begins, so the bend at the second corner
  // (100, 0, 0) comes after one bend and one straight; it keeps `radius` from its centre.
  ExpectNear(path.PointAt(0.0f), Vector3(0, 0, radius), 1e-4f, "start");
  const Vector3 centre(side - radius, 0.0f, radius);
  const float bendStart = Mathf::PI * radius * 0.5f + side - 2.0f * radius;
  for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
    Vector3 p = path.PointAt(bendStart + t * Mathf::PI * radius * 0.5f);
    EXPECT_NEAR(Vector3::Distance(p, centre), radius, 0.01f) << "at " << t << " of the bend";
  }
  // No kink anywhere: the direction never turns by more than a few degrees per metre.
  Vector3 before = path.TangentAt(0.0f);
  for (float d = 0.5f; d < path.length(); d += 0.5f) {
    Vector3 now = path.TangentAt(d);
    EXPECT_LT(Vector3::Angle(before, now), 4.0f) << "at " << d;
    before = now;
  }
  // An open line keeps its ends where they are.
  TrackPath open = TrackPath::Rounded(corners, false, radius, 1.0f);
  ExpectNear(open.PointAt(0.0f), corners.front(), 1e-4f, "open start");
  ExpectNear(open.PointAt(1e6f), corners.back(), 1e-4f, "open end");
}

TEST(TrackPathTest, ABendLargerThanTheStraightsAllowShrinksToFitThem) {
  // A 10 m square cannot hold 100 m bends: each straight gives half of itself to each corner,
  // which makes a circle of 5 m.
  TrackPath path = TrackPath::Rounded(kSquare, true, 100.0f, 0.2f);
  EXPECT_NEAR(path.length(), 2.0f * Mathf::PI * 5.0f, 0.02f);
  for (float d = 0.0f; d < path.length(); d += 1.0f)
    EXPECT_NEAR(Vector3::Distance(path.PointAt(d), Vector3(5, 0, 5)), 5.0f, 0.01f) << d;
}

TEST(TrackPathTest, TheClosestPlaceOfAPointBesideTheLineIsWhereItStandsAlongIt) {
  TrackPath path = TrackPath::Rounded(kSquare, true, 3.0f, 0.25f);
  for (float d : {0.5f, 6.0f, 13.3f, 21.0f, 30.2f}) {
    Vector3 side = Vector3::Cross(Vector3::up(), path.TangentAt(d));
    Vector3 nearest;
    float found = path.ClosestDistance(path.PointAt(d) + side * 0.4f, &nearest);
    EXPECT_NEAR(found, d, 0.02f);
    ExpectNear(nearest, path.PointAt(d), 0.02f, "nearest point");
  }
}

TEST(TrackPathTest, InputWithoutTwoDistinctPointsLeavesNothingToTravel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    Vector3 pointAtAnyDistance;
  };
  const Case cases[] = {
      {"no points", {}, {0, 0, 0}},
      {"one point", {{3, 1, 2}}, {3, 1, 2}},
      {"one point repeated", {{3, 1, 2}, {3, 1, 2}, {3, 1, 2.0001f}}, {3, 1, 2}},
      {"one point and one that is not a number", {{3, 1, 2}, {nan, 0, 0}}, {3, 1, 2}},
  };
  for (const Case& c : cases)
    for (bool loop : {false, true}) {
      for (const TrackPath& p :
           {TrackPath::Polyline(c.points, loop), TrackPath::Rounded(c.points, loop, 10.0f)}) {
        EXPECT_FALSE(p.valid()) << c.name;
        EXPECT_EQ(p.length(), 0.0f) << c.name;
        EXPECT_EQ(p.Wrap(12.0f), 0.0f) << c.name;
        ExpectNear(p.PointAt(7.0f), c.pointAtAnyDistance, 1e-6f, c.name);
        ExpectNear(p.TangentAt(7.0f), Vector3::forward(), 1e-6f, c.name);
        EXPECT_EQ(p.ClosestDistance({1, 2, 3}), 0.0f) << c.name;
      }
    }
  // A distance that is not a number goes to the start rather than anywhere undefined.
  TrackPath loop = TrackPath::Polyline(kSquare, true);
  ExpectNear(loop.PointAt(nan), Vector3(0, 0, 0), 1e-6f, "NaN distance");
}

}  // namespace
}  // namespace cs::test
