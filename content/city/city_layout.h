#pragma once
// The city's layout: the street grid and what stands in each block, the lake, the railway and
// the airstrip, and everything placed in the city by template name (parked vehicles, traffic
// cars on their lanes, pedestrians on their pavement paths) with the player's start.
//
// It is read from content/layout/city.json (see that file for the format). A file that cannot
// be read, is not JSON, or holds a value out of range is refused as a whole with one error line
// naming the field, and the built-in copy is used instead, so the game never depends on the
// working directory or on a hand-edited file being right.
//
// Conventions: metres, world space, Y up. Headings are degrees about Y, 0 facing +Z (north)
// and 90 facing +X (east). Grid rows count from the south (row 0 has the lowest Z); the file
// lists the block rows north first so that it reads like a map.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace cs {

// What stands in a block: one character per block in the layout file.
enum class BlockKind : char {
  Buildings = 'B',
  Park = 'P',
  Helipad = 'H',
  CarPark = 'L',  // a car park at road level, no kerb, so cars drive straight in and out
  Square = 'S',   // a paved square with a monument in the middle
};

struct CityGrid {
  int columns = 5;
  int rows = 5;
  float blockSize = 60.0f;
  float roadWidth = 12.0f;
  float pavementWidth = 4.0f;
  // Height of the blocks' pavements above the road.
  float kerbHeight = 0.12f;
  // South-west corner of the road network (X, Z).
  Vector2 origin{-186.0f, -186.0f};
  // Seeds the buildings' footprints, heights and colours.
  int seed = 7;
  // One string per row, north first; one BlockKind character per column, west first.
  std::vector<std::string> blocks;

  float pitch() const { return blockSize + roadWidth; }
  // Outer size of the road network along X and Z.
  Vector2 extent() const;
  Vector2 center() const { return origin + extent() * 0.5f; }
  // What stands in block (column, row); Buildings for a block outside the grid.
  BlockKind Kind(int column, int row) const;
  // South-west corner of a block and its centre (X, Z).
  Vector2 BlockMin(int column, int row) const;
  Vector2 BlockCenter(int column, int row) const;
  // Centre line of north-south road `k` (0..columns) along X, of east-west road `k` along Z.
  float RoadX(int k) const;
  float RoadZ(int k) const;
  // Top of the ground under (x, z) inside the grid: the road, or a block's pavement.
  float SurfaceHeight(float x, float z) const;
};

struct CityLake {
  // Corners of the water (X, Z).
  Vector2 min{-300.0f, -120.0f};
  Vector2 max{-206.0f, 120.0f};
  // From the ground (0) down to the lake bed.
  float depth = 3.0f;
  // Height of the water's surface (at or below the ground).
  float waterLevel = -0.4f;
};

struct CityAirstrip {
  Vector2 center{226.0f, -55.0f};
  float length = 470.0f;
  float width = 30.0f;
  float heading = 0.0f;
};

// Something placed by template name ("Vehicles/Mustang"): its root goes to `position` facing
// `heading`.
struct CityPlacement {
  std::string templateName;
  Vector3 position;
  float heading = 0.0f;
};

// A traffic lane or a pedestrian path: points in order, world space.
struct CityRoute {
  std::string name;
  std::vector<Vector3> points;
  bool loop = true;
  // Traffic lanes only: m/s.
  float speedLimit = 12.0f;
};

// A traffic car or a pedestrian made from `templateName`, starting at point `point` of route
// `route` (a lane for cars, a path for pedestrians) and heading for the next one.
struct CitySpawn {
  std::string templateName;
  int route = 0;
  int point = 0;
};

struct CityLayout {
  CityGrid grid;
  CityLake lake;
  // The track's centre line (X, Z), at least two points: the corners it is laid through.
  std::vector<Vector2> railway;
  // The line closes back from its last corner to its first.
  bool railwayLoop = false;
  // Radius of the bends at the corners (0: sharp corners).
  float railwayBendRadius = 0.0f;
  // Where the station stands beside the track (X, Z), when there is one; the trains start
  // there.
  bool hasStation = false;
  Vector2 station;
  CityAirstrip airstrip;
  CityPlacement playerStart;
  std::vector<CityPlacement> parked;
  std::vector<CityRoute> lanes;
  std::vector<CitySpawn> trafficCars;
  std::vector<CityRoute> paths;
  std::vector<CitySpawn> pedestrians;
};

// Limits the parser holds every value to.
struct CityLayoutLimits {
  static constexpr float kWorldHalfSize = 2000.0f;  // |x|, |z| of anything placed
  static constexpr float kMinHeight = -50.0f;
  static constexpr float kMaxHeight = 500.0f;
  static constexpr int kMaxBlocksPerSide = 12;
  static constexpr int kMaxPlacements = 500;  // of each list
  static constexpr int kMaxRoutePoints = 512;
  static constexpr size_t kMaxTemplateName = 128;
};

// Parses layout JSON. False with `error` set (naming the field: "traffic.cars[3].lane: ...")
// when the text is not JSON, a field is missing or has the wrong type, or a value is out of
// range; `out` is then left as it was.
bool ParseCityLayout(std::string_view json, CityLayout& out, std::string& error);

// The copy of content/layout/city.json built into the game.
std::string_view BuiltInCityLayoutJson();
// The built-in layout, parsed once.
const CityLayout& BuiltInCityLayout();

// Where the game reads its layout: content/layout/city.json in the source tree.
std::string DefaultCityLayoutPath();

// Reads and parses the layout at `path`. A missing file gives a warning, a malformed one an
// error line; both fall back to the built-in layout.
CityLayout LoadCityLayout(const std::string& path);

}  // namespace cs
