#include "content/city/city_parking.h"

#include <cmath>

#include "platform/math/quaternion.h"

namespace cs::city {

namespace {

constexpr float kBayWidth = 4.0f;    // across the row
constexpr float kBayDepth = 6.0f;    // along the way in and out
constexpr float kAisle = 7.0f;       // between a row's fronts and the next row's backs
constexpr float kEdgeMargin = 2.0f;  // kept clear along the car park's sides
constexpr float kStartClearance = 8.0f;
constexpr float kSpotClearance = 5.5f;
constexpr float kBehindSpots = 7.0f;  // from the spots' row to the first row of bays

struct Block {
  int column = 0, row = 0;
};

bool BlockOf(const CityGrid& g, Vector3 p, Block& out) {
  for (int c = 0; c < g.columns; ++c)
    for (int r = 0; r < g.rows; ++r) {
      const Vector2 lo = g.BlockMin(c, r);
      if (p.x >= lo.x && p.x <= lo.x + g.blockSize && p.z >= lo.y && p.z <= lo.y + g.blockSize) {
        out = {c, r};
        return true;
      }
    }
  return false;
}

// The square bay with `center` keeps clear of a point by `clearance`.
bool Clear(Vector2 center, Vector2 point, float clearance) {
  return std::fabs(center.x - point.x) >= clearance || std::fabs(center.y - point.y) >= clearance;
}

}  // namespace

std::vector<CityPlacement> ExtraParkingBays(const CityLayout& layout) {
  std::vector<CityPlacement> bays;
  const CityGrid& g = layout.grid;
  std::vector<std::pair<int, int>> done;
  for (const CityPlacement& spot : layout.parked) {
    Block b;
    if (!BlockOf(g, spot.position, b) || g.Kind(b.column, b.row) != BlockKind::CarPark) continue;
    bool seen = false;
    for (auto& d : done) seen = seen || (d.first == b.column && d.second == b.row);
    if (seen) continue;
    done.emplace_back(b.column, b.row);

    // The first spot of the car park sets the rows: behind it, along the block axis nearest
    // to the way it faces.
    const Vector3 facing = Quaternion::Euler(0.0f, spot.heading, 0.0f) * Vector3::forward();
    const bool alongX = std::fabs(facing.x) > std::fabs(facing.z);
    const float behind = alongX ? (facing.x > 0 ? -1.0f : 1.0f) : (facing.z > 0 ? -1.0f : 1.0f);
    const float heading = alongX ? (behind > 0 ? 90.0f : 270.0f) : (behind > 0 ? 0.0f : 180.0f);
    const Vector2 lo = g.BlockMin(b.column, b.row);
    const float depthLo = alongX ? lo.x : lo.y;
    const float sideLo = (alongX ? lo.y : lo.x) + kEdgeMargin;
    const float sideHi = (alongX ? lo.y : lo.x) + g.blockSize - kEdgeMargin;
    const float line = alongX ? spot.position.x : spot.position.z;
    // The last bay's front may reach the car park's edge less a metre: it drives straight out.
    const float farEdge = behind > 0 ? depthLo + g.blockSize - 1.0f : depthLo + 1.0f;

    for (float at = line + behind * kBehindSpots;; at += behind * (kBayDepth + kAisle)) {
      const float front = at + behind * kBayDepth * 0.5f;
      if (behind > 0 ? front > farEdge : front < farEdge) break;
      for (float s = sideLo + kBayWidth * 0.5f; s + kBayWidth * 0.5f <= sideHi; s += kBayWidth) {
        const Vector2 c = alongX ? Vector2(at, s) : Vector2(s, at);
        bool free = Clear(c, Vector2(layout.playerStart.position.x, layout.playerStart.position.z),
                          kStartClearance);
        for (const CityPlacement& other : layout.parked)
          free = free && Clear(c, Vector2(other.position.x, other.position.z), kSpotClearance);
        if (!free) continue;
        CityPlacement bay;
        bay.position = Vector3(c.x, spot.position.y, c.y);
        bay.heading = heading;
        bays.push_back(bay);
      }
    }
  }
  return bays;
}

}  // namespace cs::city
