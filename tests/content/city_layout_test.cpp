/*
 * Checks the city layout as built-in text, as parsed data and as a file on disk. Bad and trimmed
 * documents are made by editing a JSON copy of the built-in text, which then goes to
 * ParseCityLayout directly or to LoadCityLayout through a temporary file. The parser answers with
 * a bool and an error text and leaves its output alone on failure; the loader returns a usable
 * layout either way and reports through the log. Several expectations quote counts and positions
 * of the shipped city, so editing that city means editing them too.
 */
#include "content/city/city_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/packages/rail/track_path.h"

namespace cs {
namespace {

using Json = nlohmann::json;

// Reads in binary so that line endings reach the comparison unchanged. A file that cannot be
// opened gives an empty string, which the caller has to rule out.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses afresh on each call, so a test may edit its copy without touching another's.
Json BuiltIn() {
  return Json::parse(BuiltInCityLayoutJson());
}

TEST(CityLayoutTest, TheShippedFileIsTheBuiltInCopy) {
  std::string shipped = ReadText(CS_SOURCE_DIR "/content/layout/city.json");
  // Stops here when the file is unreadable, instead of reporting it as drift between the copies.
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(shipped, std::string(BuiltInCityLayoutJson()))
      << "content/layout/city.json and its built-in copy have drifted apart";
  EXPECT_EQ(DefaultCityLayoutPath(), CS_SOURCE_DIR "/content/layout/city.json");
}

TEST(CityLayoutTest, TheBuiltInLayoutParsesIntoAConsistentCity) {
  CityLayout layout;
  std::string error;
  ASSERT_TRUE(ParseCityLayout(BuiltInCityLayoutJson(), layout, error)) << error;
  const CityGrid& g = layout.grid;
  EXPECT_EQ(g.columns, 5);
  EXPECT_EQ(g.rows, 5);
  ASSERT_EQ(g.blocks.size(), 5u);
  // The centre block is the park, and the rows read north first.
  EXPECT_EQ(g.Kind(2, 2), BlockKind::Park);
  // Kind takes the column first, then the row.
  EXPECT_EQ(g.Kind(4, 3), BlockKind::Helipad);
  EXPECT_EQ(g.Kind(1, 2), BlockKind::CarPark);

  // Every lane and path point lies on the surface it is meant for: lanes on the road, paths on
  // a block's pavement; and the player starts in the car park with the vehicles.
  for (const CityRoute& lane : layout.lanes)
    for (Vector3 p : lane.points) {
      // Two checks for a lane: the surface under the point is road level, and the point itself
      // lies at that height. A path point only has to match the surface below it, which may be a
      // raised pavement.
      EXPECT_FLOAT_EQ(g.SurfaceHeight(p.x, p.z), 0.0f) << lane.name;
      EXPECT_FLOAT_EQ(p.y, 0.0f) << lane.name;
    }
  for (const CityRoute& path : layout.paths)
    for (Vector3 p : path.points) EXPECT_FLOAT_EQ(g.SurfaceHeight(p.x, p.z), p.y) << path.name;
  EXPECT_FALSE(layout.parked.empty());
  EXPECT_FALSE(layout.trafficCars.empty());

  // The railway is a loop round the city, clear of the streets, the lake and the airstrip, with
  // its station beside the line.
  ASSERT_TRUE(layout.railwayLoop);
  ASSERT_TRUE(layout.hasStation);
  std::vector<Vector3> corners;
  // Railway points are flat pairs whose y holds the world's z.
  for (Vector2 p : layout.railway) corners.push_back(Vector3(p.x, 0, p.y));
  const TrackPath rail = TrackPath::Rounded(corners, true, layout.railwayBendRadius);
  ASSERT_TRUE(rail.valid());
  // True when the point lies outside the box grown by the margin; being beyond it on one axis is
  // enough. For a grid from -186 to 186 and a margin of 10, a point at x = 200 is clear whatever
  // its z.
  auto clear = [](Vector3 p, Vector2 lo, Vector2 hi, float margin) {
    return p.x < lo.x - margin || p.x > hi.x + margin || p.z < lo.y - margin || p.z > hi.y + margin;
  };
  const CityAirstrip& strip = layout.airstrip;
  // The width is laid along x and the length along z, which fits a strip running north to south.
  const Vector2 stripHalf(strip.width * 0.5f, strip.length * 0.5f);
  // Samples the rounded line every 5 m, bends included, since the corner points alone would say
  // nothing about the track between them.
  for (float d = 0; d < rail.length(); d += 5.0f) {
    const Vector3 p = rail.PointAt(d);
    EXPECT_TRUE(clear(p, g.origin, g.origin + g.extent(), 10.0f)) << "grid, at " << d;
    EXPECT_TRUE(clear(p, layout.lake.min, layout.lake.max, 5.0f)) << "lake, at " << d;
    EXPECT_TRUE(clear(p, strip.center - stripHalf, strip.center + stripHalf, 5.0f))
        << "airstrip, at " << d;
  }
  Vector3 nearest;
  // The station need not lie on the rail, only within 15 m of the closest point of it.
  rail.ClosestDistance(Vector3(layout.station.x, 0, layout.station.y), &nearest);
  EXPECT_LT(Vector2::Distance(layout.station, Vector2(nearest.x, nearest.z)), 15.0f);
  EXPECT_FALSE(layout.pedestrians.empty());
  // The low corner of the car park, the block checked above; its y is again the world's z.
  const Vector2 lot = g.BlockMin(1, 2);
  const Vector3 start = layout.playerStart.position;
  EXPECT_GT(start.x, lot.x);
  EXPECT_LT(start.x, lot.x + g.blockSize);
  EXPECT_GT(start.z, lot.y);
  EXPECT_LT(start.z, lot.y + g.blockSize);
}

TEST(CityLayoutTest, GridGeometry) {
  // A block and its road repeat every 72 m, with one more road closing the far side.
  CityGrid g;  // 5 x 5 blocks of 60 m, roads of 12 m, from (-186, -186)
  // The L stands in the middle row, which has the same index counted from the north or from the
  // south.
  g.blocks = {"BBBBB", "BBBBB", "BLBBB", "BBBBB", "BBBBB"};
  // Five blocks and six roads: 5 * 60 + 6 * 12 = 372.
  EXPECT_FLOAT_EQ(g.extent().x, 372.0f);
  // Roads are given by their centre line: -186 + 6 = -180 for the first and -180 + 5 * 72 = 180
  // for the last.
  EXPECT_FLOAT_EQ(g.RoadX(0), -180.0f);
  EXPECT_FLOAT_EQ(g.RoadZ(5), 180.0f);
  EXPECT_FLOAT_EQ(g.BlockCenter(2, 2).x, 0.0f);
  // The first block starts after the outer road: -186 + 12 = -174.
  EXPECT_FLOAT_EQ(g.BlockMin(0, 0).y, -174.0f);
  struct Case {
    float x, z, height;
  } cases[] = {
      {0, 0, 0.12f},           // a block
      {-36, 0, 0},             // the road between two blocks
      {-72, 0, 0},             // the car park, at road level
      {-180, -180, 0},         // a corner of the outer road
      {-29.9f, 29.9f, 0.12f},  // just inside a block's corner
      {500, 0, 0},             // outside the grid
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(g.SurfaceHeight(c.x, c.z), c.height) << c.x << ", " << c.z;
  EXPECT_EQ(g.Kind(1, 2), BlockKind::CarPark);
  // Indices outside the grid are answered with a kind instead of reading past the rows.
  EXPECT_EQ(g.Kind(9, 9), BlockKind::Buildings);
}

// Each case breaks one field of a good document, so the error can only come from that field or
// from a rule that ties it to others, such as the lake lying in the grid. The slashes of the
// pointer appear in the message as dots and brackets: /traffic/cars/3/lane is reported as
// traffic.cars[3].lane.
TEST(CityLayoutTest, RefusesBadValuesNamingTheField) {
  struct Case {
    const char* pointer;  // the field to replace, as a JSON pointer
    Json value;
    // Matched as a part of the message, so a case may quote just its beginning.
    const char* expected;  // in the error
  } cases[] = {
      {"/grid/columns", 0, "grid.columns: 0 is out of range"},
      {"/grid/columns", 13, "grid.columns: 13 is out of range"},
      {"/grid/columns", 2.5, "grid.columns: must be a whole number"},
      {"/grid/blockSize", "big", "grid.blockSize: must be a number"},
      {"/grid/roadWidth", -12, "grid.roadWidth: -12 is out of range"},
      {"/grid/origin", Json::array({1900, 0}), "the grid reaches beyond the world's edge"},
      {"/grid/blocks/1", "BBXBB", "grid.blocks[1]: 'X' is not a block kind"},
      {"/grid/blocks/1", "BBBB", "grid.blocks[1]: must have one character per column"},
      {"/grid/blocks", Json::array({"BBBBB"}), "grid.blocks: must hold 5 to 5 entries"},
      {"/lake/max", Json::array({-150, 120}), "lake: lies in the street grid"},
      {"/lake/waterLevel", 1.0, "lake.waterLevel: 1 is out of range"},
      {"/lake/max", Json::array({-299, 120}), "lake: must be 10 to 1000 m across"},
      {"/railway/points", Json::array({Json::array({0, 206})}), "railway.points: must hold 2"},
      {"/railway/points/1", Json::array({-320, 206.5}), "railway.points[1]: is less than 1 m"},
      {"/railway/loop", "yes", "railway.loop: must be true or false"},
      {"/railway/bendRadius", -5, "railway.bendRadius: -5 is out of range"},
      {"/railway/station", Json::array({-45}), "railway.station: must be [x, z]"},
      {"/airstrip/center", Json::array({150, 0}), "airstrip: lies in the street grid"},
      {"/airstrip/heading", 90, "airstrip: lies in the street grid"},
      {"/playerStart/position", Json::array({0, 1}), "playerStart.position: must be [x, y, z]"},
      {"/playerStart/position/0", 1e6, "playerStart.position[0]: 1e+06 is out of range"},
      {"/playerStart/position/1", -80, "playerStart.position[1]: -80 is out of range"},
      {"/playerStart/heading", 720, "playerStart.heading: 720 is out of range"},
      {"/parked/0/template", "", "parked[0].template: must be 1 to 128 characters"},
      {"/parked/2/position", "here", "parked[2].position: must be [x, y, z]"},
      {"/traffic/cars/3/lane", 99, "traffic.cars[3].lane: 99 is out of range (0 to 6)"},
      {"/traffic/cars/3/lane", -1, "traffic.cars[3].lane: -1 is out of range"},
      {"/traffic/cars/0/point", 8, "traffic.cars[0].point: 8 is out of range (0 to 7)"},
      {"/traffic/lanes/0/speedLimit", 0, "traffic.lanes[0].speedLimit: 0 is out of range"},
      {"/traffic/lanes/0/loop", "yes", "traffic.lanes[0].loop: must be true or false"},
      {"/traffic/lanes/0/points", Json::array({Json::array({0, 0, 0})}),
       "traffic.lanes[0].points: must hold 2"},
      {"/pedestrians/walkers/0/path", 40, "pedestrians.walkers[0].path: 40 is out of range"},
      {"/pedestrians/paths", Json::array(), "pedestrians.walkers[0].path: there is no path"},
      {"/traffic", Json::array(), "traffic: must be an object"},
      {"/version", 2, "version: 2 is out of range"},
  };
  for (const Case& c : cases) {
    // A fresh document per case, or earlier damage would be reported in place of the new one.
    Json doc = BuiltIn();
    doc[Json::json_pointer(c.pointer)] = c.value;
    CityLayout layout;
    // The parser refuses more than 12 columns, so 77 can never have come from a document; finding
    // it afterwards proves that the output was not written.
    layout.grid.columns = 77;  // left alone on failure
    std::string error;
    EXPECT_FALSE(ParseCityLayout(doc.dump(), layout, error)) << c.pointer;
    EXPECT_NE(error.find(c.expected), std::string::npos)
        << c.pointer << ": got \"" << error << "\"";
    EXPECT_EQ(layout.grid.columns, 77) << c.pointer;
  }
}

TEST(CityLayoutTest, RefusesMalformedDocuments) {
  struct Case {
    // An owned string, because the last case is assembled at run time. It swaps the 17 characters
    // of "blockSize": 60.0 in the built-in text, so that spelling has to stay there; if it were
    // not found, replace would throw.
    std::string text;
    const char* expected;
  } cases[] = {
      {"", "not valid JSON"},
      {"{\"grid\": ", "not valid JSON"},
      {"[1, 2, 3]", "the layout: must be an object"},
      {"{}", "grid: missing"},
      // A number too large for a double is refused, never read as infinity.
      {std::string(BuiltInCityLayoutJson())
           .replace(std::string(BuiltInCityLayoutJson()).find("\"blockSize\": 60.0"), 17,
                    "\"blockSize\": 1e999"),
       "not valid JSON"},
  };
  for (const Case& c : cases) {
    CityLayout layout;
    std::string error;
    EXPECT_FALSE(ParseCityLayout(c.text, layout, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got \"" << error << "\"";
  }
  // Leaving out a required section names it.
  Json doc = BuiltIn();
  doc.erase("pedestrians");
  CityLayout layout;
  std::string error;
  EXPECT_FALSE(ParseCityLayout(doc.dump(), layout, error));
  // Compared in full, unlike the cases above: the message is the section's name and nothing more.
  EXPECT_EQ(error, "pedestrians: missing");
}

TEST(CityLayoutTest, OptionalFieldsTakeTheirDefaults) {
  Json doc = BuiltIn();
  doc.erase("version");
  // A reference into doc, so the erasures below change the document that is dumped.
  Json& lane = doc["traffic"]["lanes"][0];
  lane.erase("name");
  lane.erase("loop");
  lane.erase("speedLimit");
  doc["traffic"]["cars"][0].erase("point");
  doc["parked"][0].erase("heading");
  CityLayout layout;
  std::string error;
  ASSERT_TRUE(ParseCityLayout(doc.dump(), layout, error)) << error;
  // An unnamed lane is called after its index.
  EXPECT_EQ(layout.lanes[0].name, "Lane0");
  EXPECT_TRUE(layout.lanes[0].loop);
  EXPECT_FLOAT_EQ(layout.lanes[0].speedLimit, 12.0f);
  EXPECT_EQ(layout.trafficCars[0].point, 0);
  EXPECT_FLOAT_EQ(layout.parked[0].heading, 0.0f);
}

// Gives each test a folder of its own for city.json and catches what the loader logs. The tests
// read the log as well as the layout, because a fallback looks like success to the caller.
class CityLayoutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // The test's name is part of the folder's, so tests of this fixture running side by side do
    // not overwrite each other's file.
    dir_ =
        std::filesystem::temp_directory_path() /
        ("city_layout_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& text) {
    std::string path = (dir_ / "city.json").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is handed to the loader.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
  // Lives as long as the fixture object, one per test, so the counts below hold only that test's
  // messages.
  LogCapture log_;
};

TEST_F(CityLayoutFileTest, AGoodFileIsUsed) {
  Json doc = BuiltIn();
  // A start position unlike the built-in one, so that a silent fallback cannot pass for a
  // successful read.
  doc["playerStart"]["position"] = Json::array({10, 1, 20});
  CityLayout layout = LoadCityLayout(Write(doc.dump()));
  EXPECT_EQ(layout.playerStart.position, Vector3(10, 1, 20));
  EXPECT_FALSE(log_.Contains("city layout"));
}

TEST_F(CityLayoutFileTest, AMalformedFileFallsBackToTheBuiltInLayoutWithAnError) {
  Json doc = BuiltIn();
  // Valid JSON with one lane index out of range: a single bad value rejects the whole file, not
  // just that car.
  doc["traffic"]["cars"][1]["lane"] = 40;
  std::string path = Write(doc.dump());
  CityLayout layout = LoadCityLayout(path);
  EXPECT_EQ(layout.playerStart.position, BuiltInCityLayout().playerStart.position);
  EXPECT_EQ(layout.trafficCars.size(), BuiltInCityLayout().trafficCars.size());
  // One message for the whole failure, carrying the path, the field and the fallback together.
  ASSERT_EQ(log_.Count("city layout: "), 1);
  auto lines = log_.Lines();
  EXPECT_EQ(lines.back().type, LogType::Error);
  EXPECT_TRUE(log_.Contains(path + ": traffic.cars[1].lane: 40 is out of range"));
  EXPECT_TRUE(log_.Contains("using the built-in layout"));
}

TEST_F(CityLayoutFileTest, AMissingFileFallsBackToTheBuiltInLayoutWithAWarning) {
  // The folder exists and the file does not. That counts as a warning, whereas a file that is
  // present but bad is an error.
  CityLayout layout = LoadCityLayout((dir_ / "nowhere.json").string());
  EXPECT_EQ(layout.grid.blocks, BuiltInCityLayout().grid.blocks);
  auto lines = log_.Lines();
  // Must stop here if nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().type, LogType::Warning);
  EXPECT_TRUE(log_.Contains("city layout: cannot read"));
}

}  // namespace
}  // namespace cs
