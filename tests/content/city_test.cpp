#include "content/city/city.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/city/city_layout.h"
#include "content/city/city_population_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/traffic/pedestrian_path.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/traffic/traffic_lane.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/config.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class CityTest : public test::EngineFixture {
 protected:
  void TearDown() override {
    Resources::Clear();
    EngineFixture::TearDown();
  }

  // Loads a scene holding what `before` builds, then the city of `layout`.
  void LoadCity(const CityLayout& layout, std::function<void()> before = {}) {
    engine->SetBuildList({{"CityTest", [&layout, before](Scene& scene) {
                             if (before) before();
                             BuildCity(scene, layout);
                           }}});
    engine->LoadScene(0);
    // A few frames, so that the physics steps have taken every collider in.
    Step(3);
  }

  static std::vector<GameObject*> Named(std::string_view prefix) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().scenes())
      for (const auto& go : s->objects())
        if (go->name().starts_with(prefix)) out.push_back(go.get());
    return out;
  }

  // The first collider hit straight down from high above (x, z).
  static bool Down(float x, float z, RaycastHit& hit,
                   QueryTriggerInteraction q = QueryTriggerInteraction::Ignore) {
    return Physics::Raycast(Vector3(x, 200, z), Vector3::down(), hit, 400,
                            Physics::DefaultRaycastLayers, q);
  }

  const CityLayout& layout = BuiltInCityLayout();
  const CityGrid& grid = layout.grid;
};

TEST_F(CityTest, BuildsStreetsBuildingsWaterAndLandmarks) {
  LoadCity(layout, [] {
    GameObject::Create("Ground")->AddComponent<ShapeRenderer>();
    GameObject::Create("Player", Vector3(0, 1, 0));
    GameObject::Create("CharacterCamera", Vector3(0, 4, -8));
  });
  for (const char* path :
       {"City/Terrain", "City/Roads/Asphalt", "City/Block_2_2/Lawn", "City/Lake/Beach",
        "City/Railway", "City/Helipad", "City/Airstrip/RunwayStart", "City/PlayerStart",
        "City/Traffic", "City/Pedestrians"})
    EXPECT_NE(GameObject::Find(path), nullptr) << path;

  // The water: a trigger tagged and layered as water, its surface at the water level.
  GameObject* water = GameObject::Find("City/Lake/Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(GameObject::FindWithTag(kWaterTag), water);
  EXPECT_EQ(water->layer(), kCityWaterLayer);
  auto* trigger = water->GetComponent<BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  ASSERT_NE(water->GetComponent<WaterVolume>(), nullptr);
  EXPECT_NEAR(water->GetComponent<WaterVolume>()->surfaceHeight(), layout.lake.waterLevel, 1e-4f);
  Vector3 lo, hi;
  ASSERT_TRUE(trigger->GetBounds(lo, hi));
  EXPECT_NEAR(lo.y, -layout.lake.depth, 0.01f);
  EXPECT_NEAR(hi.y, layout.lake.waterLevel, 0.01f);
  EXPECT_NEAR(lo.x, layout.lake.min.x, 0.01f);
  EXPECT_NEAR(hi.z, layout.lake.max.y, 0.01f);

  // Buildings: solid, on their layer, of varied heights and colours, inside their blocks.
  std::vector<GameObject*> buildings = Named("Building");
  ASSERT_GT(buildings.size(), 60u);
  float lowest = 1e9f, highest = 0;
  std::set<std::pair<int, int>> colours;
  for (GameObject* b : buildings) {
    auto* box = b->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << b->name();
    EXPECT_EQ(b->layer(), kCityBuildingLayer);
    Vector3 bl, bh;
    ASSERT_TRUE(box->GetBounds(bl, bh));
    lowest = std::min(lowest, bh.y);
    highest = std::max(highest, bh.y);
    EXPECT_FLOAT_EQ(grid.SurfaceHeight(bl.x + 0.01f, bl.z + 0.01f), grid.kerbHeight) << b->name();
    EXPECT_FLOAT_EQ(grid.SurfaceHeight(bh.x - 0.01f, bh.z - 0.01f), grid.kerbHeight) << b->name();
    Color c = b->GetComponent<ShapeRenderer>()->color;
    colours.insert({static_cast<int>(c.r * 10), static_cast<int>(c.b * 10)});
  }
  EXPECT_LT(lowest, 20.0f);
  EXPECT_GT(highest, 45.0f);
  EXPECT_GE(colours.size(), 5u);

  // The player and its camera moved to the start; the placeholder ground is no longer drawn.
  const CityPlacement& start = layout.playerStart;
  EXPECT_EQ(GameObject::Find("Player")->transform()->position(), start.position);
  Vector3 behind = GameObject::Find("CharacterCamera")->transform()->position() - start.position;
  EXPECT_NEAR(behind.y, 3.0f, 1e-3f);
  EXPECT_NEAR((Quaternion::Inverse(Quaternion::Euler(0, start.heading, 0)) * behind).z, -8.0f,
              1e-3f);
  EXPECT_FALSE(GameObject::Find("Ground")->GetComponent<ShapeRenderer>()->visible);
}

TEST_F(CityTest, SurfacesAreSolidWhereTheyAreDrawn) {
  LoadCity(layout);
  RaycastHit hit;
  // A road and a pavement.
  ASSERT_TRUE(Down(grid.RoadX(1), grid.RoadZ(2) + 20, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
  EXPECT_EQ(hit.collider->layer(), kCityGroundLayer);
  Vector2 block = grid.BlockMin(0, 2);
  ASSERT_TRUE(Down(block.x + 1, block.y + 1, hit));
  EXPECT_NEAR(hit.point.y, grid.kerbHeight, 0.01f);

  // A building's roof.
  GameObject* building = Named("Building").front();
  Vector3 bl, bh;
  ASSERT_TRUE(building->GetComponent<BoxCollider>()->GetBounds(bl, bh));
  ASSERT_TRUE(Down((bl.x + bh.x) * 0.5f, (bl.z + bh.z) * 0.5f, hit));
  EXPECT_NEAR(hit.point.y, bh.y, 0.01f);
  EXPECT_EQ(hit.collider->layer(), kCityBuildingLayer);

  // The lake: water over a bed, and a beach that slopes down into it from the shore.
  const CityLake& lake = layout.lake;
  const float lx = (lake.min.x + lake.max.x) * 0.5f, lz = (lake.min.y + lake.max.y) * 0.5f + 50;
  ASSERT_TRUE(Down(lx, lz, hit));
  EXPECT_NEAR(hit.point.y, -lake.depth, 0.01f);
  ASSERT_TRUE(Down(lx, lz, hit, QueryTriggerInteraction::Collide));
  EXPECT_NEAR(hit.point.y, lake.waterLevel, 0.01f);
  EXPECT_EQ(hit.collider->gameObject()->name(), "Water");
  const float beachZ = (lake.min.y + lake.max.y) * 0.5f;
  float previous = 1.0f;
  for (float in : {1.0f, 4.0f, 8.0f, 12.0f}) {
    ASSERT_TRUE(Down(lake.max.x - in, beachZ, hit)) << in;
    EXPECT_LT(hit.point.y, previous) << in;
    EXPECT_GT(hit.point.y, -lake.depth) << in;
    previous = hit.point.y;
  }

  // The track bed and the open country round the city.
  ASSERT_TRUE(Down(0, layout.railway.front().y, hit));
  EXPECT_NEAR(hit.point.y, 0.3f, 0.01f);
  ASSERT_TRUE(Down(layout.airstrip.center.x, layout.airstrip.center.y, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
}

TEST_F(CityTest, TheNavigationMeshCoversStreetsAndPavementsButNotBuildings) {
  LoadCity(layout);
  NavMeshSystem& nav = engine->GetSystem<NavMeshSystem>();
  ASSERT_TRUE(nav.hasNavMesh());

  NavMeshHit hit;
  // On a road, on a pavement, in the park and in the car park.
  const Vector3 walkable[] = {
      {grid.RoadX(1), 0, grid.RoadZ(2) + 20},
      {grid.BlockMin(0, 2).x + 2, grid.kerbHeight, grid.BlockMin(0, 2).y + 2},
      {grid.BlockCenter(2, 2).x + 15, grid.kerbHeight, grid.BlockCenter(2, 2).y - 15},
      {grid.BlockCenter(1, 2).x, 0, grid.BlockCenter(1, 2).y},
  };
  for (Vector3 p : walkable) {
    EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas)) << p.x << ", " << p.z;
    EXPECT_NEAR(hit.position.y, p.y, 0.25f);
  }
  // Inside buildings, and on the lake, nothing.
  int inside = 0;
  for (GameObject* b : Named("Building")) {
    Vector3 bl, bh;
    ASSERT_TRUE(b->GetComponent<BoxCollider>()->GetBounds(bl, bh));
    if (bl.y > grid.kerbHeight + 0.5f) continue;  // an upper storey
    Vector3 middle((bl.x + bh.x) * 0.5f, grid.kerbHeight, (bl.z + bh.z) * 0.5f);
    EXPECT_FALSE(NavMesh::SamplePosition(middle, hit, 2.0f, NavMesh::AllAreas)) << b->name();
    ++inside;
  }
  EXPECT_GT(inside, 0);
  const CityLake& lake = layout.lake;
  EXPECT_FALSE(NavMesh::SamplePosition(
      Vector3((lake.min.x + lake.max.x) * 0.5f, lake.waterLevel, 0), hit, 5.0f, NavMesh::AllAreas));

  // A walk from one block's pavement over the road to the next block's.
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(layout.paths[0].points[0], layout.paths[3].points[2],
                                     NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

TEST_F(CityTest, ACharacterSwimsInTheLakeAndWadesOutUpTheBeach) {
  LoadCity(layout);
  const CityLake& lake = layout.lake;
  const float z = (lake.min.y + lake.max.y) * 0.5f;
  auto* swimmer = Build([&] {
    auto* go = GameObject::Create("Swimmer", Vector3(lake.max.x - 25, 1, z));
    auto* body = go->AddComponent<Rigidbody>();
    body->set_mass(70);
    body->set_freezeRotation(true);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->set_radius(0.4f);
    capsule->set_height(2.0f);
    go->AddComponent<ThirdPersonController>();
    return go->AddComponent<Swimming>();
  });
  StepSeconds(4);
  EXPECT_TRUE(swimmer->isSwimming);
  EXPECT_EQ(swimmer->water(), GameObject::Find("City/Lake/Water")->GetComponent<WaterVolume>());
  // Afloat: the feet hang the swimming depth under the surface, well clear of the bed.
  const float feet = swimmer->transform()->position().y - swimmer->feetOffset;
  EXPECT_NEAR(feet, lake.waterLevel - swimmer->swimDepth, 0.2f);

  // Towards the shore nearest the streets (east): out of the water and on along the ground.
  swimmer->GetComponent<ThirdPersonController>()->SetMoveInput(Vector2(1, 0), false);
  StepSeconds(20);
  EXPECT_FALSE(swimmer->isSwimming);
  Vector3 p = swimmer->transform()->position();
  EXPECT_GT(p.x, lake.max.x + 10);
  EXPECT_GT(p.y - swimmer->feetOffset, -0.05f);
  EXPECT_LT(p.y - swimmer->feetOffset, grid.kerbHeight + 0.05f);
}

// Stand-ins for the vehicle package's templates.
void RegisterTrafficTemplates() {
  Resources::Register("Vehicles/TrafficCar", [](GameObject& root) {
    root.AddComponent<Rigidbody>();
    root.AddComponent<BoxCollider>()->set_size(Vector3(2, 1.4f, 4.5f));
    root.AddComponent<TrafficCar>();
  });
  Resources::Register("Vehicles/Pedestrian",
                      [](GameObject& root) { root.AddComponent<Pedestrian>(); });
  Resources::Register("Vehicles/Mustang", [](GameObject&) {});
}

TEST_F(CityTest, PlacesTrafficAndPedestriansOnTheirRoutesAndSkipsMissingTemplates) {
  RegisterTrafficTemplates();
  LoadCity(layout);

  auto cars = Engine::Current().FindObjectsOfType<TrafficCar>();
  ASSERT_EQ(cars.size(), layout.trafficCars.size());
  for (size_t i = 0; i < cars.size(); ++i) {
    TrafficCar* car = cars[i];
    // Each car is a scene root, so its look-ahead skips only itself.
    EXPECT_EQ(car->transform()->parent(), nullptr);
    TrafficLane* lane = car->lane.get();
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->transform()->parent()->gameObject()->name(), "Traffic");
    // Facing the point it drives to.
    ASSERT_GE(car->targetPoint, 0);
    Vector3 to = lane->Point(car->targetPoint) - car->transform()->position();
    EXPECT_GT(Vector3::Dot(to.normalized(), car->transform()->forward()), 0.99f);
  }
  // Cars start where the layout says, in order.
  const CitySpawn& first = layout.trafficCars.front();
  bool found = false;
  for (TrafficCar* car : cars)
    found |= Vector3::Distance(car->transform()->position(),
                               layout.lanes[static_cast<size_t>(first.route)]
                                   .points[static_cast<size_t>(first.point)]) < 0.1f;
  EXPECT_TRUE(found);

  auto walkers = Engine::Current().FindObjectsOfType<Pedestrian>();
  ASSERT_EQ(walkers.size(), layout.pedestrians.size());
  for (Pedestrian* p : walkers) {
    ASSERT_NE(p->path.get(), nullptr);
    EXPECT_GE(p->targetPoint, 0);
    EXPECT_LT(p->targetPoint, p->path->count());
  }

  // One warning per missing template name, however often the layout uses it.
  std::set<std::string> missing;
  for (const CityPlacement& p : layout.parked)
    if (!Resources::Load(p.templateName)) missing.insert(p.templateName);
  ASSERT_FALSE(missing.empty());
  EXPECT_EQ(log.Count("city: no template"), static_cast<int>(missing.size()));
  for (const std::string& name : missing) EXPECT_EQ(log.Count("\"" + name + "\""), 1) << name;
  EXPECT_EQ(Named("Mustang(Clone)").size(), 1u);

  // The traffic drives off along its lanes.
  std::vector<Vector3> before;
  for (TrafficCar* car : cars) before.push_back(car->transform()->position());
  StepSeconds(2);
  int moved = 0;
  for (size_t i = 0; i < cars.size(); ++i)
    moved += Vector3::Distance(cars[i]->transform()->position(), before[i]) > 2.0f ? 1 : 0;
  EXPECT_EQ(moved, static_cast<int>(cars.size()));
}

TEST_F(CityTest, ThePopulationSettingPlacesFewerOrMoreOfEachKind) {
  RegisterTrafficTemplates();
  Config config;
  ASSERT_TRUE(config.ApplyOverride("city.population.trafficCars=5"));
  ASSERT_TRUE(config.ApplyOverride("city.population.pedestrians=100"));
  ASSERT_TRUE(config.ApplyOverride("city.population.parkedCars=" +
                                   std::to_string(layout.parked.size() * 3)));
  CityPopulationSettings::Current() = CityPopulationSettings::FromConfig(config);
  LoadCity(layout);
  CityPopulationSettings::Current() = CityPopulationSettings{};

  // Fewer than the layout lists: its first ones, where it puts them.
  auto cars = Engine::Current().FindObjectsOfType<TrafficCar>();
  ASSERT_EQ(cars.size(), 5u);
  const CitySpawn& first = layout.trafficCars.front();
  const Vector3 firstAt =
      layout.lanes[static_cast<size_t>(first.route)].points[static_cast<size_t>(first.point)];
  EXPECT_TRUE(std::any_of(cars.begin(), cars.end(), [&](TrafficCar* c) {
    return Vector3::Distance(c->transform()->position(), firstAt) < 0.1f;
  }));

  // More: spread along the paths, each facing the point it walks to, none on top of another.
  auto walkers = Engine::Current().FindObjectsOfType<Pedestrian>();
  ASSERT_EQ(walkers.size(), 100u);
  std::set<const PedestrianPath*> paths;
  for (size_t i = 0; i < walkers.size(); ++i) {
    Pedestrian* p = walkers[i];
    ASSERT_NE(p->path.get(), nullptr);
    paths.insert(p->path.get());
    ASSERT_GE(p->targetPoint, 0);
    ASSERT_LT(p->targetPoint, p->path->count());
    // Those that have just reached a corner are still turning to the next point.
    const int n = p->path->count();
    const Vector3 corner = p->path->points[static_cast<size_t>((p->targetPoint + n - 1) % n)];
    Vector3 to = p->path->points[static_cast<size_t>(p->targetPoint)] - p->transform()->position();
    to.y = 0;
    if (Vector3::Distance(corner, p->transform()->position()) > 1.0f) {
      EXPECT_GT(Vector3::Dot(to.normalized(), p->transform()->forward()), 0.99f);
    }
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Vector3::Distance(p->transform()->position(), walkers[j]->transform()->position()),
                1.0f);
  }
  EXPECT_EQ(paths.size(), layout.paths.size()) << "every path gets walkers";

  // Three times the parked vehicles: each spot's template three times, in a row.
  auto mustangs = Named("Mustang(Clone)");
  ASSERT_EQ(mustangs.size(), 3u);
  for (size_t i = 0; i < mustangs.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Vector3::Distance(mustangs[i]->transform()->position(),
                                  mustangs[j]->transform()->position()),
                5.0f);
}

TEST(CityPopulationSettingsTest, ReadsCountsAndHoldsThemToTheirRange) {
  Config config;
  EXPECT_EQ(CityPopulationSettings::FromConfig(config).trafficCars, -1) << "the layout's own";
  config.ApplyOverride("city.population.trafficCars=64");
  config.ApplyOverride("city.population.pedestrians=-40");
  config.ApplyOverride("city.population.parkedCars=1000000");
  CityPopulationSettings s = CityPopulationSettings::FromConfig(config);
  EXPECT_EQ(s.trafficCars, 64);
  EXPECT_EQ(s.pedestrians, -1);
  EXPECT_EQ(s.parkedCars, CityPopulationSettings::kMaxCount);
}

}  // namespace
}  // namespace cs
