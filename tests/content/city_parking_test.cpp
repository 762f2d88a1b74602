#include "content/city/city_parking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/city/city_layout.h"
#include "platform/math/quaternion.h"

namespace cs {
namespace {

// The bays the shipped city adds beyond its parking spots: all inside the car park, clear of
// its edges, the spots, the way out in front of each spot and the player's start, and apart
// from one another.
TEST(CityParkingTest, ExtraBaysStayInTheCarParkAndOutOfEveryWayOut) {
  const CityLayout& layout = BuiltInCityLayout();
  const CityGrid& g = layout.grid;
  const std::vector<CityPlacement> bays = city::ExtraParkingBays(layout);
  ASSERT_GE(bays.size(), layout.parked.size() * 3) << "room for the busier towns";

  int column = -1, row = -1;
  for (int c = 0; c < g.columns; ++c)
    for (int r = 0; r < g.rows; ++r)
      if (g.Kind(c, r) == BlockKind::CarPark) column = c, row = r;
  ASSERT_GE(column, 0);
  const Vector2 lo = g.BlockMin(column, row);
  const Vector2 hi = lo + Vector2(g.blockSize, g.blockSize);

  for (size_t i = 0; i < bays.size(); ++i) {
    const CityPlacement& b = bays[i];
    const std::string at = "bay " + std::to_string(i) + " at " + std::to_string(b.position.x) +
                           ", " + std::to_string(b.position.z);
    // A parked car reaches about 3 m along its heading and 2 m across it.
    const Vector3 along = Quaternion::Euler(0, b.heading, 0) * Vector3::forward();
    const float halfX = std::fabs(along.x) * 3.0f + std::fabs(along.z) * 2.0f;
    const float halfZ = std::fabs(along.z) * 3.0f + std::fabs(along.x) * 2.0f;
    EXPECT_GE(b.position.x - halfX, lo.x) << at;
    EXPECT_LE(b.position.x + halfX, hi.x) << at;
    EXPECT_GE(b.position.z - halfZ, lo.y) << at;
    EXPECT_LE(b.position.z + halfZ, hi.y) << at;

    const Vector3 start = layout.playerStart.position;
    EXPECT_GT(Vector2::Distance({b.position.x, b.position.z}, {start.x, start.z}), 6.0f) << at;
    for (const CityPlacement& spot : layout.parked) {
      const Vector3 d = b.position - spot.position;
      EXPECT_GT(std::sqrt(d.x * d.x + d.z * d.z), 4.5f) << at << " and " << spot.templateName;
      // Not in the strip a spot of the car park drives out along (its width, ahead of it).
      const bool inside = spot.position.x > lo.x && spot.position.x < hi.x &&
                          spot.position.z > lo.y && spot.position.z < hi.y;
      if (!inside) continue;
      const Vector3 f = Quaternion::Euler(0, spot.heading, 0) * Vector3::forward();
      const float ahead = d.x * f.x + d.z * f.z;
      const float aside = std::fabs(d.x * f.z - d.z * f.x);
      EXPECT_FALSE(ahead > 0.0f && aside < 3.0f) << at << " blocks " << spot.templateName;
    }
    for (size_t j = 0; j < i; ++j) {
      const Vector3 d = b.position - bays[j].position;
      EXPECT_GE(std::max(std::fabs(d.x), std::fabs(d.z)), 3.9f) << at << " and bay " << j;
    }
  }
}

}  // namespace
}  // namespace cs
