// The computer driver's follow-target mode: chasing through the city's streets, backing out of
// walls and cars, standing off at the stop distance and asking the crew out.
#include "platform/packages/vehicle_physics/ai_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// What the driver told the car's crew, with the car's state at each request.
class RecordingCrew : public Behaviour, public ICarCrew {
 public:
  struct Call {
    float distance;
    float speed;
    bool reversing;
  };
  std::vector<Call> calls;
  void ExitCar() override {
    auto* driver = GetComponent<AIDriver>();
    auto* car = GetComponent<CarController>();
    calls.push_back({driver->distanceToTarget(), car->speed, driver->reversing()});
  }
};

// Counts the car's knocks against the city's buildings.
class BuildingKnocks : public Behaviour {
 public:
  int knocks = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.collider && c.collider->gameObject()->layer() == kCityBuildingLayer) ++knocks;
  }
};

class AIDriverTest : public EngineFixture {
 protected:
  void TearDown() override {
    Resources::Clear();
    EngineFixture::TearDown();
  }

  // The city's streets and buildings without its parked cars (which carry the tag "Player" as
  // every car the player may take does), so that the only thing to chase is the test's target;
  // with or without the traffic and the people on the pavements.
  void LoadCity(bool withTraffic = false) {
    engine->SetBuildList({{"City", [withTraffic](Scene& scene) {
                             CityLayout layout = BuiltInCityLayout();
                             layout.parked.clear();
                             if (!withTraffic) {
                               layout.trafficCars.clear();
                               layout.pedestrians.clear();
                             }
                             BuildCity(scene, layout);
                           }}});
    engine->LoadScene(0);
    Step(3);
  }

  // An open yard with a navigation floor.
  void LoadYard() {
    engine->SetBuildList({{"Yard", [](Scene&) {
                             Engine::Current().GetSystem<NavMeshSystem>();
                             auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
                             ground->AddComponent<BoxCollider>()->set_size(Vector3(200, 1, 200));
                             auto* nav = ground->AddComponent<NavMeshSourceBox>();
                             nav->set_size(Vector3(200, 1, 200));
                           }}});
    engine->LoadScene(0);
    Step(3);
  }

  // A drivable car of the game with a computer driver and a crew that records its calls.
  AIDriver* MakeChaser(Vector3 at, float heading) {
    RegisterVehicleTemplates();
    return Build([&] {
      GameObject* go =
          Instantiate(Resources::Load("Vehicles/Mustang"), at, Quaternion::Euler(0, heading, 0));
      // Not a car the player may take: the driver looks for "Player" and skips its own car
      // anyway, but nothing else in the world should take it for the target either.
      go->set_tag("Untagged");
      go->set_name("Chaser");
      auto* car = go->GetComponent<CarController>();
      car->canControl = true;
      car->StartEngineInstant();
      crew = go->AddComponent<RecordingCrew>();
      knocks = go->AddComponent<BuildingKnocks>();
      auto* driver = go->AddComponent<AIDriver>();
      driver->stopFollowDistance = 9;
      driver->detectionRadius = 150.0f;
      // The city's pavements cost more than its roads, so the route keeps to the road.
      driver->routeFilter.SetAreaCost(kCityPavementArea, 10.0f);
      return driver;
    });
  }

  GameObject* MakeTarget(Vector3 at) {
    return Build([&] {
      auto* go = GameObject::Create("Runaway", at);
      go->set_tag("Player");
      return go;
    });
  }

  // Solid, and cut out of the navigation mesh.
  GameObject* MakeWall(Vector3 at, Vector3 size) {
    return Build([&] {
      auto* go = GameObject::Create("Wall", at);
      go->AddComponent<BoxCollider>()->set_size(size);
      auto* nav = go->AddComponent<NavMeshSourceBox>();
      nav->set_size(size);
      nav->set_walkable(false);
      return go;
    });
  }

  static float Speed(AIDriver* d) { return d->GetComponent<CarController>()->speed; }

  RecordingCrew* crew = nullptr;
  BuildingKnocks* knocks = nullptr;
};

// The target drives north up the street west of block (1,1), turns right at the junction and
// runs east along the block's north side, where it stops. The chaser starts 40 m behind.
TEST_F(AIDriverTest, FollowsAMovingTargetRoundAStreetCorner) {
  LoadCity();
  const std::vector<Vector3> street = {Vector3(-107, 1, -80), Vector3(-107, 1, -37),
                                       Vector3(-30, 1, -37)};
  GameObject* target = MakeTarget(street[0]);
  AIDriver* driver = MakeChaser(Vector3(-107, 0, -120), 0.0f);

  // 11 m/s along the street, like a car driving away.
  size_t leg = 0;
  float closest = Mathf::Infinity;
  bool turnedTheCorner = false;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    Transform* t = target->transform();
    if (leg + 1 < street.size()) {
      Vector3 p = Vector3::MoveTowards(t->position(), street[leg + 1], 11.0f / 60.0f);
      t->set_position(p);
      if (p == street[leg + 1]) ++leg;
    }
    Step();
    Vector3 car = driver->transform()->position();
    if (car.z > -45 && car.x > -90) turnedTheCorner = true;
    if (turnedTheCorner) closest = Mathf::Min(closest, driver->distanceToTarget());
  }
  EXPECT_EQ(driver->followed(), target->transform());
  EXPECT_TRUE(turnedTheCorner) << "the car is at " << driver->transform()->position().x << ", "
                               << driver->transform()->position().z;
  EXPECT_EQ(knocks->knocks, 0) << "the route keeps clear of the corner's buildings";
  // It ends standing off the target, within the stop distance.
  Vector3 car = driver->transform()->position();
  EXPECT_NEAR(car.z, -37.0f, 5.0f);
  EXPECT_LE(driver->distanceToTarget(), 9.0f);
  EXPECT_GE(driver->distanceToTarget(), 3.0f);
  EXPECT_LT(Mathf::Abs(Speed(driver)), 1.0f);
  EXPECT_FALSE(crew->calls.empty());
}

// A longer run, with the city's traffic and walkers about: up the street west of block (1,1),
// east along its north side, south down its east side and west along its south side, at 13 m/s.
// The chaser keeps up through all three turns and stands off the target where it stops.
TEST_F(AIDriverTest, KeepsUpThroughTheTrafficRoundABlock) {
  LoadCity(/*withTraffic=*/true);
  const std::vector<Vector3> street = {Vector3(-108, 1, -110), Vector3(-108, 1, -37),
                                       Vector3(-37, 1, -37), Vector3(-37, 1, -108),
                                       Vector3(-90, 1, -108)};
  GameObject* target = MakeTarget(street[0]);
  AIDriver* driver = MakeChaser(Vector3(-108, 0, -150), 0.0f);
  size_t leg = 0;
  std::vector<bool> passed(street.size(), false);
  float farthest = 0.0f;
  for (int frame = 0; frame < 60 * 45; ++frame) {
    Transform* t = target->transform();
    if (leg + 1 < street.size()) {
      Vector3 p = Vector3::MoveTowards(t->position(), street[leg + 1], 13.0f / 60.0f);
      t->set_position(p);
      if (p == street[leg + 1]) ++leg;
    }
    Step();
    const Vector3 car = driver->transform()->position();
    for (size_t i = 1; i < street.size(); ++i)
      if (Vector3::Distance(Vector3(car.x, 1, car.z), street[i]) < 12.0f) passed[i] = true;
    if (frame > 60 * 10) farthest = Mathf::Max(farthest, driver->distanceToTarget());
  }
  EXPECT_EQ(driver->followed(), target->transform());
  for (size_t i = 1; i < street.size(); ++i) EXPECT_TRUE(passed[i]) << "corner " << i;
  EXPECT_LT(farthest, 60.0f) << "it never fell far behind";
  EXPECT_EQ(knocks->knocks, 0);
  EXPECT_LE(driver->distanceToTarget(), 9.0f);
  EXPECT_LT(Mathf::Abs(Speed(driver)), 1.0f);
}

// Nose against something solid with the target beyond it: the car backs out, turns and goes
// round.
TEST_F(AIDriverTest, ReversesOutWhenStuckAgainstAWallOrACar) {
  struct Case {
    const char* what;
    bool wall;
  };
  for (Case c : {Case{"a wall", true}, Case{"a parked car", false}}) {
    SCOPED_TRACE(c.what);
    LoadYard();
    if (c.wall) {
      MakeWall(Vector3(0, 1.5f, 4.5f), Vector3(14, 3, 1));
      engine->GetSystem<NavMeshSystem>().Rebuild();
    } else {
      // A heavy truck across the car's way, its handbrake on.
      RegisterVehicleTemplates();
      Build([] {
        return Instantiate(Resources::Load("Vehicles/Truck"), Vector3(0, 0, 6.5f),
                           Quaternion::Euler(0, 90, 0));
      })->set_tag("Untagged");
    }
    GameObject* target = MakeTarget(Vector3(0, 1, 30));
    AIDriver* driver = MakeChaser(Vector3(0, 0, 0), 0.0f);
    // Pushed against the obstacle from the start: nowhere to steer round it going forwards.
    StepSeconds(1.0);
    bool wasReversing = false;
    Vector3 stuckAt;
    float backedOff = 0.0f;
    for (int frame = 0; frame < 60 * 25 && driver->distanceToTarget() > 9.5f; ++frame) {
      Step();
      const Vector3 p = driver->transform()->position();
      if (driver->reversing() && !wasReversing) stuckAt = p;
      if (driver->reversing()) backedOff = Mathf::Max(backedOff, Vector3::Distance(p, stuckAt));
      wasReversing = driver->reversing();
    }
    EXPECT_GE(driver->reverseCount(), 1);
    EXPECT_GT(backedOff, 2.5f) << "it really backed off";
    EXPECT_LE(driver->distanceToTarget(), 9.5f) << "and then got round to the target";
    for (const RecordingCrew::Call& call : crew->calls) EXPECT_FALSE(call.reversing);
    (void)target;
  }
}

// Caught up: the crew is asked out only while the car is slow and within the whole-number stop
// distance, and never before the car has come that close.
TEST_F(AIDriverTest, StopsWithinTheStopDistanceAndOnlyThenAsksTheCrewOut) {
  LoadYard();
  GameObject* target = MakeTarget(Vector3(0, 1, 60));
  AIDriver* driver = MakeChaser(Vector3(0, 0, 0), 0.0f);
  float topSpeed = 0.0f;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Step();
    topSpeed = Mathf::Max(topSpeed, Speed(driver));
  }
  EXPECT_GT(topSpeed, 30.0f) << "it drove there, it did not creep";
  ASSERT_FALSE(crew->calls.empty());
  for (const RecordingCrew::Call& call : crew->calls) {
    EXPECT_LE(call.distance, 9.0f);
    EXPECT_LT(Mathf::Abs(call.speed), 5.0f);
    EXPECT_FALSE(call.reversing);
  }
  EXPECT_GE(driver->distanceToTarget(), 4.0f) << "it stopped short of the target";
  EXPECT_LT(Mathf::Abs(Speed(driver)), 1.0f);

  // The target drives off: no more requests while the car chases again, and they resume once it
  // has caught up and stopped.
  const size_t before = crew->calls.size();
  target->transform()->set_position(Vector3(40, 1, 60));
  StepSeconds(0.5);
  EXPECT_EQ(crew->calls.size(), before);
  StepSeconds(10.0);
  EXPECT_GT(crew->calls.size(), before);
  EXPECT_LE(driver->distanceToTarget(), 9.0f);
}

// Which object is chased: the nearest tagged one in range that the filter accepts; with none
// the car stands on its brakes.
TEST_F(AIDriverTest, ChasesTheNearestTaggedObjectInRangeThatTheFilterAccepts) {
  LoadYard();
  GameObject* near = MakeTarget(Vector3(-30, 1, 20));
  GameObject* far = MakeTarget(Vector3(40, 1, 40));
  far->set_name("Pursued");
  GameObject* untagged = MakeTarget(Vector3(5, 1, 5));
  untagged->set_tag("Untagged");
  AIDriver* driver = MakeChaser(Vector3(0, 0, 0), 0.0f);
  Step(2);
  EXPECT_EQ(driver->followed(), near->transform());

  driver->targetFilter = [](const GameObject& go) { return go.name() == "Pursued"; };
  StepSeconds(0.5);
  EXPECT_EQ(driver->followed(), far->transform());

  driver->detectionRadius = 30.0f;
  StepSeconds(0.5);
  EXPECT_EQ(driver->followed(), nullptr);
  StepSeconds(2.0);
  EXPECT_LT(Mathf::Abs(Speed(driver)), 1.0f);
  EXPECT_TRUE(crew->calls.empty());
}

}  // namespace
}  // namespace cs::test
