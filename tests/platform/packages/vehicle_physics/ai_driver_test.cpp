// The computer driver's follow-target mode on a small street corner and in an open yard:
// following a target round the corner, backing out of a wall or a parked car, standing off at
// the stop distance and asking the crew out, and which object it follows.
#include "platform/packages/vehicle_physics/ai_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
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

// Counts the car's knocks against walls.
class WallKnocks : public Behaviour {
 public:
  int knocks = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.collider && c.collider->gameObject()->name() == "Wall") ++knocks;
  }
};

WheelCollider* Wheel(GameObject* root, const char* name, Vector3 at, float radius) {
  auto* go = GameObject::Create(name, root->transform());
  go->transform()->set_localPosition(at);
  auto* w = go->AddComponent<WheelCollider>();
  w->set_radius(radius);
  w->set_suspensionDistance(0.2f);
  return w;
}

class AIDriverTest : public EngineFixture {
 protected:
  // A floor with walls that are solid and cut out of the navigation mesh; the mesh is built
  // when the scene has loaded.
  void Load(std::vector<std::pair<Vector3, Vector3>> walls) {
    engine->SetBuildList({{"Streets", [walls](Scene&) {
                             Engine::Current().GetSystem<NavMeshSystem>();
                             auto* floor = GameObject::Create("Floor", Vector3(0, -0.5f, 0));
                             floor->AddComponent<BoxCollider>()->set_size(Vector3(300, 1, 300));
                             floor->AddComponent<NavMeshSourceBox>()->set_size(
                                 Vector3(300, 1, 300));
                             for (auto [at, size] : walls) {
                               auto* wall = GameObject::Create("Wall", at);
                               wall->AddComponent<BoxCollider>()->set_size(size);
                               auto* nav = wall->AddComponent<NavMeshSourceBox>();
                               nav->set_size(size);
                               nav->set_walkable(false);
                             }
                           }}});
    engine->LoadScene(0);
    Step(3);
  }
  // An L of streets 16 m wide: north along x = 0 from the south edge, then east along z = 54.
  void LoadCorner() {
    Load({{Vector3(-39, 4, 0), Vector3(62, 8, 140)},   // west of the street
          {Vector3(39, 4, -11), Vector3(62, 8, 118)},  // the block inside the corner
          {Vector3(0, 4, 66), Vector3(140, 8, 12)}});  // north of the cross street
  }
  void LoadYard(std::vector<std::pair<Vector3, Vector3>> walls = {}) { Load(std::move(walls)); }

  // A car on four wheel colliders, engine running, with a computer driver and a crew that
  // records its calls.
  AIDriver* MakeChaser(Vector3 at, float heading = 0.0f) {
    return Build([&] {
      auto* root = GameObject::Create("Chaser", at, Quaternion::Euler(0, heading, 0));
      MakeCarBody(*root);
      auto* car = root->GetComponent<CarController>();
      car->canControl = true;
      car->StartEngineInstant();
      crew = root->AddComponent<RecordingCrew>();
      knocks = root->AddComponent<WallKnocks>();
      auto* driver = root->AddComponent<AIDriver>();
      driver->stopFollowDistance = 9;
      driver->detectionRadius = 150.0f;
      return driver;
    });
  }
  static void MakeCarBody(GameObject& root) {
    auto* body = root.AddComponent<Rigidbody>();
    body->set_mass(1400);
    body->set_centerOfMass(Vector3(0, 0.4f, 0));
    auto* shell = GameObject::Create("Body", root.transform());
    shell->transform()->set_localPosition(Vector3(0, 0.9f, 0));
    shell->AddComponent<BoxCollider>()->set_size(Vector3(1.9f, 0.9f, 4.5f));
    auto* car = root.AddComponent<CarController>();
    car->maxMotorTorque = 3800.0f;
    car->maxBrakeTorque = 4200.0f;
    car->frontLeftWheel = Wheel(&root, "FL", Vector3(-0.8f, 0.45f, 1.45f), 0.36f);
    car->frontRightWheel = Wheel(&root, "FR", Vector3(0.8f, 0.45f, 1.45f), 0.36f);
    car->rearLeftWheel = Wheel(&root, "RL", Vector3(-0.8f, 0.45f, -1.45f), 0.36f);
    car->rearRightWheel = Wheel(&root, "RR", Vector3(0.8f, 0.45f, -1.45f), 0.36f);
  }

  GameObject* MakeTarget(Vector3 at) {
    return Build([&] {
      auto* go = GameObject::Create("Runaway", at);
      go->set_tag("Player");
      return go;
    });
  }

  static float Speed(AIDriver* d) { return d->GetComponent<CarController>()->speed; }

  RecordingCrew* crew = nullptr;
  WallKnocks* knocks = nullptr;
};

// The target drives north up the street at 11 m/s, turns right at the junction and runs east
// along the cross street, where it stops. The chaser starts 40 m behind it.
TEST_F(AIDriverTest, FollowsAMovingTargetRoundACorner) {
  LoadCorner();
  const std::vector<Vector3> street = {Vector3(0, 1, -40), Vector3(0, 1, 54), Vector3(60, 1, 54)};
  GameObject* target = MakeTarget(street[0]);
  AIDriver* driver = MakeChaser(Vector3(0, 0, -80));

  size_t leg = 0;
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
    if (car.z > 46 && car.x > 15) turnedTheCorner = true;
  }
  EXPECT_EQ(driver->followed(), target->transform());
  EXPECT_TRUE(turnedTheCorner) << "the car is at " << driver->transform()->position().x << ", "
                               << driver->transform()->position().z;
  EXPECT_EQ(knocks->knocks, 0) << "the route keeps clear of the corner's walls";
  // It ends standing off the target, within the stop distance.
  EXPECT_NEAR(driver->transform()->position().z, 54.0f, 6.0f);
  EXPECT_LE(driver->distanceToTarget(), 9.0f);
  EXPECT_GE(driver->distanceToTarget(), 3.0f);
  EXPECT_LT(Mathf::Abs(Speed(driver)), 1.0f);
  EXPECT_FALSE(crew->calls.empty());
}

// Nose against something solid with the target beyond it: the car backs out, turns and goes
// round. The wall is cut out of the mesh, so the route goes round it; the parked car is not, so
// the driver only has its feelers and its bumper to go by.
TEST_F(AIDriverTest, ReversesOutWhenStuckAgainstAWallOrACar) {
  struct Case {
    const char* what;
    bool wall;
  };
  for (Case c : {Case{"a wall", true}, Case{"a parked car", false}}) {
    SCOPED_TRACE(c.what);
    if (c.wall) {
      LoadYard({{Vector3(0, 1.5f, 4.7f), Vector3(14, 3, 1)}});
    } else {
      LoadYard();
      // Across the chaser's way, on its handbrake.
      Build([] {
        auto* parked =
            GameObject::Create("Parked", Vector3(0, 0, 6.2f), Quaternion::Euler(0, 90, 0));
        MakeCarBody(*parked);
        parked->GetComponent<Rigidbody>()->set_mass(2500);
        return parked;
      });
    }
    MakeTarget(Vector3(0, 1, 30));
    AIDriver* driver = MakeChaser(Vector3(0, 0, 0));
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
  }
}

// Caught up: the crew is asked out only while the car is slow and within the whole-number stop
// distance, and never before the car has come that close.
TEST_F(AIDriverTest, StopsWithinTheStopDistanceAndOnlyThenAsksTheCrewOut) {
  LoadYard();
  GameObject* target = MakeTarget(Vector3(0, 1, 60));
  AIDriver* driver = MakeChaser(Vector3(0, 0, 0));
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
  AIDriver* driver = MakeChaser(Vector3(0, 0, 0));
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
