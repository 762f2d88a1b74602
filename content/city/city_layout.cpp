/*
 * Turns layout JSON into a CityLayout and answers geometric questions about its street grid.
 * LoadCityLayout reads a file and passes its text to ParseCityLayout, which runs the section
 * readers over one shared Reader and hands out the result only if no read has failed. Sections are
 * read in a fixed order, because the lake and airstrip are tested against the grid, and cars and
 * walkers against the routes before them. On failure the loader falls back to the built-in text,
 * parsed by the same code. The CityGrid methods derive their positions from origin, block size and
 * road width, with Z held in Vector2's y.
 */
#include "content/city/city_layout.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/text_limits.h"
#include "platform/math/mathf.h"

namespace cs {

namespace {

using Json = nlohmann::json;
using L = CityLayoutLimits;

// The same letters as the BlockKind enumerators. CityGrid::Kind casts a stored character straight
// to the enum, so a new kind has to be added in both places.
constexpr const char* kBlockKinds = "BPHLS";

// Walks the document, keeping the path of the field being read for the error line. The first
// problem is kept; after it every read fails, so the callers need not check each step.
class Reader {
 public:
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Returns false so that a check can end with "return Fail(...)". The added ": " keeps error_
  // from being empty, which is what ok() tests.
  bool Fail(const std::string& path, const std::string& what) {
    if (ok()) error_ = path + ": " + what;
    return false;
  }

  // The pointer leads into the parsed document and lives only as long as it does. A key holding
  // null counts as present, so an optional field set to null still goes on to its type check and
  // fails there.
  const Json* Field(const Json& obj, const std::string& path, const char* key, bool required) {
    if (!ok()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail(Join(path, key), "missing");
      return nullptr;
    }
    return &*it;
  }

  bool Object(const Json& j, const std::string& path) {
    if (!ok()) return false;
    return j.is_object() || Fail(path, "must be an object");
  }

  // The array at obj[key], of at most `maxSize` entries. Null when absent (and not required).
  const Json* Array(const Json& obj, const std::string& path, const char* key, size_t minSize,
                    size_t maxSize, bool required) {
    const Json* j = Field(obj, path, key, required);
    if (!j) return nullptr;
    if (!j->is_array()) {
      Fail(Join(path, key), "must be an array");
      return nullptr;
    }
    if (j->size() < minSize || j->size() > maxSize) {
      Fail(Join(path, key), "must hold " + std::to_string(minSize) + " to " +
                                std::to_string(maxSize) + " entries, not " +
                                std::to_string(j->size()));
      return nullptr;
    }
    return j;
  }

  // Writes `out` only on success, so an omitted optional field or a failed one leaves the caller's
  // default in place.
  bool Number(const Json& j, const std::string& path, float lo, float hi, float& out) {
    if (!ok()) return false;
    if (!j.is_number()) return Fail(path, "must be a number");
    double v = j.get<double>();
    // NaN compares false with both bounds, hence the separate isfinite test. The range is checked
    // on the double, before narrowing could round the value or overflow.
    if (!std::isfinite(v) || v < lo || v > hi)
      return Fail(path,
                  Describe(v) + " is out of range (" + Describe(lo) + " to " + Describe(hi) + ")");
    out = static_cast<float>(v);
    return true;
  }

  bool Number(const Json& obj, const std::string& path, const char* key, float lo, float hi,
              float& out, bool required = true) {
    const Json* j = Field(obj, path, key, required);
    return j ? Number(*j, Join(path, key), lo, hi, out) : false;
  }

  bool Integer(const Json& obj, const std::string& path, const char* key, int lo, int hi, int& out,
               bool required = true) {
    const Json* j = Field(obj, path, key, required);
    if (!j) return false;
    std::string p = Join(path, key);
    // The JSON library stores 5.0 as a floating-point number, so it is refused here even though
    // its value is whole.
    if (!j->is_number_integer()) return Fail(p, "must be a whole number");
    // Read wider than int so that 3000000000 is reported as out of range instead of wrapping
    // before the test.
    long long v = j->get<long long>();
    if (v < lo || v > hi)
      return Fail(p, std::to_string(v) + " is out of range (" + std::to_string(lo) + " to " +
                         std::to_string(hi) + ")");
    out = static_cast<int>(v);
    return true;
  }

  bool Bool(const Json& obj, const std::string& path, const char* key, bool& out) {
    const Json* j = Field(obj, path, key, false);
    if (!j) return false;
    if (!j->is_boolean()) return Fail(Join(path, key), "must be true or false");
    out = j->get<bool>();
    return true;
  }

  bool String(const Json& obj, const std::string& path, const char* key, size_t maxSize,
              std::string& out, bool required = true) {
    const Json* j = Field(obj, path, key, required);
    if (!j) return false;
    std::string p = Join(path, key);
    if (!j->is_string()) return Fail(p, "must be a string");
    const auto& s = j->get_ref<const std::string&>();
    if (s.empty() || s.size() > maxSize)
      return Fail(p, "must be 1 to " + std::to_string(maxSize) + " characters long");
    out = s;
    return true;
  }

  // [x, z] on the ground.
  bool Point2(const Json& j, const std::string& path, Vector2& out) {
    if (!ok()) return false;
    if (!j.is_array() || j.size() != 2) return Fail(path, "must be [x, z]");
    // The second coordinate is a Z but lands in out.y, as for each ground point in the layout. If
    // Z fails, x has already been written; that does no harm because ParseCityLayout drops the
    // whole layout on an error.
    return Number(j[0], path + "[0]", -L::kWorldHalfSize, L::kWorldHalfSize, out.x) &&
           Number(j[1], path + "[1]", -L::kWorldHalfSize, L::kWorldHalfSize, out.y);
  }

  bool Point2(const Json& obj, const std::string& path, const char* key, Vector2& out) {
    const Json* j = Field(obj, path, key, true);
    return j ? Point2(*j, Join(path, key), out) : false;
  }

  // [x, y, z].
  bool Point3(const Json& j, const std::string& path, Vector3& out) {
    if (!ok()) return false;
    if (!j.is_array() || j.size() != 3) return Fail(path, "must be [x, y, z]");
    return Number(j[0], path + "[0]", -L::kWorldHalfSize, L::kWorldHalfSize, out.x) &&
           Number(j[1], path + "[1]", L::kMinHeight, L::kMaxHeight, out.y) &&
           Number(j[2], path + "[2]", -L::kWorldHalfSize, L::kWorldHalfSize, out.z);
  }

  // Fields at the root have an empty path and get no leading dot: "" and "grid" give "grid",
  // "traffic" and "cars" give "traffic.cars".
  static std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
  }
  static std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }

 private:
  // Streaming gives short numbers for the error line: 2000 prints as "2000", where std::to_string
  // would give "2000.000000".
  static std::string Describe(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }

  std::string error_;
};

void ReadGrid(Reader& r, const Json& root, CityGrid& g) {
  const Json* j = r.Field(root, "", "grid", true);
  if (!j || !r.Object(*j, "grid")) return;
  const std::string p = "grid";
  r.Integer(*j, p, "columns", 1, L::kMaxBlocksPerSide, g.columns);
  r.Integer(*j, p, "rows", 1, L::kMaxBlocksPerSide, g.rows);
  r.Number(*j, p, "blockSize", 20.0f, 200.0f, g.blockSize);
  r.Number(*j, p, "roadWidth", 6.0f, 40.0f, g.roadWidth);
  // The upper bound depends on blockSize, so that has to be read first. A 60 m block allows up to
  // 15 m of pavement, and pavements on two opposite sides leave at least half the block.
  r.Number(*j, p, "pavementWidth", 1.0f, g.blockSize * 0.25f, g.pavementWidth);
  r.Number(*j, p, "kerbHeight", 0.0f, 0.4f, g.kerbHeight);
  r.Point2(*j, p, "origin", g.origin);
  r.Integer(*j, p, "seed", 0, 1 << 30, g.seed);
  if (!r.ok()) return;
  // Only the far corner needs a test, since Point2 has already held the origin inside the world.
  // With the default sizes it is -186 + 372 = 186.
  Vector2 far = g.origin + g.extent();
  if (far.x > L::kWorldHalfSize || far.y > L::kWorldHalfSize) {
    r.Fail(p, "the grid reaches beyond the world's edge");
    return;
  }
  // Minimum and maximum are both the row count, so the list must match `rows` exactly. Kind relies
  // on this when it counts lines from the bottom.
  const Json* rows =
      r.Array(*j, p, "blocks", static_cast<size_t>(g.rows), static_cast<size_t>(g.rows), true);
  if (!rows) return;
  g.blocks.clear();
  for (size_t i = 0; i < rows->size() && r.ok(); ++i) {
    const Json& row = (*rows)[i];
    std::string rp = Reader::Index(p + ".blocks", i);
    if (!row.is_string()) {
      r.Fail(rp, "must be a string");
      return;
    }
    const auto& s = row.get_ref<const std::string&>();
    if (s.size() != static_cast<size_t>(g.columns)) {
      r.Fail(rp, "must have one character per column (" + std::to_string(g.columns) + ")");
      return;
    }
    for (char c : s)
      if (std::string_view(kBlockKinds).find(c) == std::string_view::npos) {
        r.Fail(rp, std::string("'") + c + "' is not a block kind (one of " + kBlockKinds + ")");
        return;
      }
    g.blocks.push_back(s);
  }
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: a lake
// ending at x = -186 may touch a grid starting there.
bool Overlaps(Vector2 aMin, Vector2 aMax, Vector2 bMin, Vector2 bMax) {
  return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

void ReadLake(Reader& r, const Json& root, const CityGrid& g, CityLake& lake) {
  const Json* j = r.Field(root, "", "lake", true);
  if (!j || !r.Object(*j, "lake")) return;
  r.Point2(*j, "lake", "min", lake.min);
  r.Point2(*j, "lake", "max", lake.max);
  r.Number(*j, "lake", "depth", 0.5f, 20.0f, lake.depth);
  // Depends on the depth just read, to keep at least 0.3 m of water above the bed: a depth of 3
  // allows -2.7 to 0.
  r.Number(*j, "lake", "waterLevel", -lake.depth + 0.3f, 0.0f, lake.waterLevel);
  if (!r.ok()) return;
  Vector2 size = lake.max - lake.min;
  // Swapped corners give a negative size, which the lower limit catches too.
  if (size.x < 10.0f || size.y < 10.0f || size.x > 1000.0f || size.y > 1000.0f) {
    r.Fail("lake", "must be 10 to 1000 m across each way (max beyond min)");
    return;
  }
  if (Overlaps(lake.min, lake.max, g.origin, g.origin + g.extent()))
    r.Fail("lake", "lies in the street grid");
}

void ReadRailway(Reader& r, const Json& root, CityLayout& layout) {
  const Json* j = r.Field(root, "", "railway", true);
  if (!j || !r.Object(*j, "railway")) return;
  r.Bool(*j, "railway", "loop", layout.railwayLoop);
  r.Number(*j, "railway", "bendRadius", 0.0f, 500.0f, layout.railwayBendRadius, false);
  if (const Json* st = r.Field(*j, "railway", "station", false)) {
    // The flag takes the result of the read, so it is true only with a valid point. Without the
    // key it keeps its default of false.
    layout.hasStation = r.Point2(*st, "railway.station", layout.station);
  }
  std::vector<Vector2>& railway = layout.railway;
  const Json* pts = r.Array(*j, "railway", "points", 2, 64, true);
  if (!pts) return;
  std::vector<Vector2> out;
  for (size_t i = 0; i < pts->size() && r.ok(); ++i) {
    Vector2 p;
    std::string path = Reader::Index("railway.points", i);
    if (!r.Point2((*pts)[i], path, p)) return;
    // Compares each point with its predecessor in the list, so no stretch between listed
    // neighbours is too short to have a clear direction.
    if (!out.empty() && (p - out.back()).magnitude() < 1.0f) {
      r.Fail(path, "is less than 1 m from the point before it");
      return;
    }
    out.push_back(p);
  }
  railway = std::move(out);
}

void ReadAirstrip(Reader& r, const Json& root, const CityGrid& g, CityAirstrip& a) {
  const Json* j = r.Field(root, "", "airstrip", true);
  if (!j || !r.Object(*j, "airstrip")) return;
  r.Point2(*j, "airstrip", "center", a.center);
  r.Number(*j, "airstrip", "length", 50.0f, 3000.0f, a.length);
  r.Number(*j, "airstrip", "width", 10.0f, 100.0f, a.width);
  r.Number(*j, "airstrip", "heading", -360.0f, 360.0f, a.heading);
  if (!r.ok()) return;
  // The runway's bounding box must stay clear of the streets.
  float rad = a.heading * Mathf::Deg2Rad;
  // Half extents of the box around the turned runway. For 470 by 30 m, heading 0 gives (15, 235)
  // and heading 90 gives (235, 15). At 45 degrees both are about 177, so the box is larger than
  // the strip and can be refused where the strip itself would miss the streets.
  float s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
  Vector2 half(0.5f * (a.width * c + a.length * s), 0.5f * (a.width * s + a.length * c));
  if (Overlaps(a.center - half, a.center + half, g.origin, g.origin + g.extent()))
    r.Fail("airstrip", "lies in the street grid");
}

// `needsTemplate` is false for the player's start, whose templateName stays empty. The position is
// held to the world's limits only, not to the grid.
void ReadPlacement(Reader& r, const Json& j, const std::string& path, bool needsTemplate,
                   CityPlacement& out) {
  if (!r.Object(j, path)) return;
  if (needsTemplate) r.String(j, path, "template", L::kMaxTemplateName, out.templateName);
  const Json* pos = r.Field(j, path, "position", true);
  if (pos) r.Point3(*pos, path + ".position", out.position);
  out.heading = 0.0f;
  r.Number(j, path, "heading", -360.0f, 360.0f, out.heading, false);
}

// Shared by traffic lanes and pedestrian paths. The minimum of two points per route is what gives
// ReadSpawns a non-empty range of start points.
void ReadRoutes(Reader& r, const Json& section, const std::string& path, const char* key,
                bool isLane, std::vector<CityRoute>& out) {
  const Json* list = r.Array(section, path, key, 0, L::kMaxPlacements, true);
  if (!list) return;
  const std::string lp = Reader::Join(path, key);
  for (size_t i = 0; i < list->size() && r.ok(); ++i) {
    const Json& j = (*list)[i];
    const std::string p = Reader::Index(lp, i);
    if (!r.Object(j, p)) return;
    CityRoute route;
    // The default name comes from the position in the list, such as "Lane0", and stays when "name"
    // is absent. An empty name is an error, not a request for the default.
    route.name = isLane ? "Lane" + std::to_string(i) : "Path" + std::to_string(i);
    r.String(j, p, "name", 64, route.name, false);
    r.Bool(j, p, "loop", route.loop);
    if (isLane) r.Number(j, p, "speedLimit", 1.0f, 60.0f, route.speedLimit, false);
    const Json* pts = r.Array(j, p, "points", 2, L::kMaxRoutePoints, true);
    if (!pts) return;
    for (size_t k = 0; k < pts->size() && r.ok(); ++k) {
      Vector3 v;
      if (r.Point3((*pts)[k], Reader::Index(p + ".points", k), v)) route.points.push_back(v);
    }
    out.push_back(std::move(route));
  }
}

// `routes` must already be filled from the same section, since both indices are checked against
// it.
void ReadSpawns(Reader& r, const Json& section, const std::string& path, const char* key,
                const char* routeKey, const std::vector<CityRoute>& routes,
                std::vector<CitySpawn>& out) {
  const Json* list = r.Array(section, path, key, 0, L::kMaxPlacements, true);
  if (!list) return;
  const std::string lp = Reader::Join(path, key);
  for (size_t i = 0; i < list->size() && r.ok(); ++i) {
    const Json& j = (*list)[i];
    const std::string p = Reader::Index(lp, i);
    if (!r.Object(j, p)) return;
    CitySpawn s;
    r.String(j, p, "template", L::kMaxTemplateName, s.templateName);
    // With no routes the allowed range would be 0 to -1, so this gives a clearer message. The test
    // sits inside the loop, so an empty spawn list needs no routes.
    if (routes.empty()) {
      r.Fail(Reader::Join(p, routeKey), std::string("there is no ") + routeKey + " to use");
      return;
    }
    r.Integer(j, p, routeKey, 0, static_cast<int>(routes.size()) - 1, s.route);
    // A refused index must not reach the lookup below. For a lane of 8 points, `point` may then be
    // 0 to 7, and 0 when omitted.
    if (!r.ok()) return;
    const int points = static_cast<int>(routes[static_cast<size_t>(s.route)].points.size());
    r.Integer(j, p, "point", 0, points - 1, s.point, false);
    out.push_back(std::move(s));
  }
}

void ReadLayout(Reader& r, const Json& root, CityLayout& layout) {
  if (!r.Object(root, "the layout")) return;
  int version = 1;
  // Absent means 1, and any other number is refused. The value serves only this check.
  r.Integer(root, "", "version", 1, 1, version, false);
  ReadGrid(r, root, layout.grid);
  ReadLake(r, root, layout.grid, layout.lake);
  ReadRailway(r, root, layout);
  ReadAirstrip(r, root, layout.grid, layout.airstrip);
  if (const Json* start = r.Field(root, "", "playerStart", true))
    ReadPlacement(r, *start, "playerStart", false, layout.playerStart);

  // The key is required, but an empty list is accepted.
  if (const Json* parked = r.Array(root, "", "parked", 0, L::kMaxPlacements, true))
    for (size_t i = 0; i < parked->size() && r.ok(); ++i) {
      CityPlacement p;
      ReadPlacement(r, (*parked)[i], Reader::Index("parked", i), true, p);
      layout.parked.push_back(std::move(p));
    }

  if (const Json* traffic = r.Field(root, "", "traffic", true);
      traffic && r.Object(*traffic, "traffic")) {
    ReadRoutes(r, *traffic, "traffic", "lanes", true, layout.lanes);
    ReadSpawns(r, *traffic, "traffic", "cars", "lane", layout.lanes, layout.trafficCars);
  }
  if (const Json* peds = r.Field(root, "", "pedestrians", true);
      peds && r.Object(*peds, "pedestrians")) {
    ReadRoutes(r, *peds, "pedestrians", "paths", false, layout.paths);
    ReadSpawns(r, *peds, "pedestrians", "walkers", "path", layout.paths, layout.pedestrians);
  }
}

}  // namespace

// One more road than blocks each way: five blocks at a pitch of 72 plus the closing 12 m road make
// 372 m.
Vector2 CityGrid::extent() const {
  return Vector2(static_cast<float>(columns) * pitch() + roadWidth,
                 static_cast<float>(rows) * pitch() + roadWidth);
}

BlockKind CityGrid::Kind(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns || row >= rows) return BlockKind::Buildings;
  const size_t line = static_cast<size_t>(rows - 1 - row);
  // A grid that was never parsed has no block strings, so its blocks count as Buildings.
  if (line >= blocks.size() || static_cast<size_t>(column) >= blocks[line].size())
    return BlockKind::Buildings;
  return static_cast<BlockKind>(blocks[line][static_cast<size_t>(column)]);
}

// The first block starts one road width in from the origin: -186 + 12 = -174, and the next at
// -102. Indices are not checked, so those outside the grid simply extend the pattern.
Vector2 CityGrid::BlockMin(int column, int row) const {
  return origin + Vector2(roadWidth + static_cast<float>(column) * pitch(),
                          roadWidth + static_cast<float>(row) * pitch());
}

Vector2 CityGrid::BlockCenter(int column, int row) const {
  return BlockMin(column, row) + Vector2(blockSize, blockSize) * 0.5f;
}

// With the default sizes road 0 runs at -180 and road 5, the far edge, at 180.
float CityGrid::RoadX(int k) const {
  return origin.x + roadWidth * 0.5f + static_cast<float>(k) * pitch();
}

float CityGrid::RoadZ(int k) const {
  return origin.y + roadWidth * 0.5f + static_cast<float>(k) * pitch();
}

float CityGrid::SurfaceHeight(float x, float z) const {
  float lx = x - origin.x - roadWidth, lz = z - origin.y - roadWidth;
  // Must come before the casts, which truncate toward zero: a point 5 m short of the first block
  // would otherwise land in cell 0 and get the kerb's height.
  if (lx < 0 || lz < 0) return 0.0f;
  int c = static_cast<int>(lx / pitch()), r = static_cast<int>(lz / pitch());
  if (c >= columns || r >= rows) return 0.0f;
  // Each cell is a block followed by its road. At x = -100, lx is 74, so column 1 with 2 m left
  // over: on the block. Over 60 m left is road.
  if (lx - static_cast<float>(c) * pitch() > blockSize ||
      lz - static_cast<float>(r) * pitch() > blockSize)
    return 0.0f;
  return Kind(c, r) == BlockKind::CarPark ? 0.0f : kerbHeight;
}

// Works on a local layout that starts from the defaults and is moved out at the very end, which is
// how `out` stays untouched on failure.
bool ParseCityLayout(std::string_view json, CityLayout& out, std::string& error) {
  if (std::string problem = OutsideJsonProblem(json); !problem.empty()) {
    error = "the layout " + problem;
    return false;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  Reader r;
  CityLayout layout;
  ReadLayout(r, root, layout);
  if (!r.ok()) {
    error = r.error();
    return false;
  }
  out = std::move(layout);
  return true;
}

const CityLayout& BuiltInCityLayout() {
  // Initialised on the first call, which C++ makes thread-safe, and shared by later calls.
  static const CityLayout layout = [] {
    CityLayout l;
    std::string error;
    // The built-in copy is checked by the tests; should it ever fail, the city still has its
    // grid with the default sizes and nothing placed.
    if (!ParseCityLayout(BuiltInCityLayoutJson(), l, error))
      Log::Error("city layout: the built-in layout is broken: " + error);
    return l;
  }();
  return layout;
}

std::string DefaultCityLayoutPath() {
#ifdef CS_CONTENT_DIR
  return std::string(CS_CONTENT_DIR) + "/layout/city.json";
#else
  // Relative, so without CS_CONTENT_DIR it is resolved against the working directory.
  return "content/layout/city.json";
#endif
}

CityLayout LoadCityLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("city layout: cannot read " + path + "; using the built-in layout");
    return BuiltInCityLayout();
  }
  std::ostringstream text;
  // An empty file leaves the text empty, which is not valid JSON and so ends in the fallback
  // below.
  text << in.rdbuf();
  CityLayout layout;
  std::string error;
  if (!ParseCityLayout(text.str(), layout, error)) {
    Log::Error("city layout: " + path + ": " + error + "; using the built-in layout");
    // Returns a copy, so the caller may change its layout without touching the shared built-in
    // one.
    return BuiltInCityLayout();
  }
  return layout;
}

}  // namespace cs
