// The vehicle and pedestrian templates, driven the way the player would: every drivable one
// stands on its wheels, a car is boarded, driven 100 m, left and brakes to a stop, a traffic
// car is taken over, and the gameplay scene's character reports its death to the session.
#include "content/vehicles/vehicle_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "content/city/city.h"
#include "content/scenes/build_list.h"
#include "platform/audio/audio_source.h"
#include "platform/core/resources.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/input/input.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/vehicle_physics/vehicle_physics_settings.h"
#include "platform/physics/rigidbody.h"
#include "vehicle_fixture.h"
#include "vehicles/camera_config.h"
#include "vehicles/traffic_vehicle_trigger.h"

namespace cs::test {
namespace {

// These tests spawn the shipped templates into the fixture's world, or load the whole gameplay
// scene, and let physics, input and traffic run for seconds at a time. Player actions go in
// through the session controller's button handlers and the touch axes, and results are read from
// bodies, cameras and components. Vehicles are given time to settle before they are used, and
// boarding and leaving need the same waits as in the boarding tests. The scene tests further down
// use the plain engine fixture, because the scene brings its own character and session controller.
class VehicleTemplatesTest : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    RegisterVehicleTemplates();
    // The tests press the pedals through TouchInput axes, so the vehicles have to take their input
    // from the mobile controls.
    VehiclePhysicsSettings::Instance()->mobileController = true;
  }
  void TearDown() override {
    // The settings object is shared, so the flag is put back for tests that run later and expect
    // the default.
    VehiclePhysicsSettings::Instance()->mobileController = false;
    VehicleFixture::TearDown();
  }
  GameObject* Spawn(const std::string& path, Vector3 at, float heading = 0.0f) {
    TemplateRef t = Resources::Load(path);
    // A fatal assertion cannot be used in a function that returns a value, so a missing template
    // is reported with its path and the call carries on.
    EXPECT_TRUE(t) << path;
    return Instantiate(t, at, Quaternion::Euler(0, heading, 0));
  }
};

TEST_F(VehicleTemplatesTest, EveryDrivableTemplateStandsOnItsWheelsAndOffersItself) {
  std::vector<std::string> all = DrivableCarTemplates();
  all.insert(all.end(), BikeTemplates().begin(), BikeTemplates().end());
  ASSERT_GE(all.size(), 10u);
  // One row, 10 m apart and 60 m away from the character: ten vehicles take x = -90 to 0. The
  // twentieth would stand at x = 100, right on the edge of the ground.
  float x = -90.0f;
  std::vector<GameObject*> spawned;
  for (const std::string& path : all) {
    spawned.push_back(Spawn(path, Vector3(x, 0, 60)));
    x += 10.0f;
  }
  // Time for the suspension to take the weight; the speed and tilt limits below would fail on a
  // vehicle still bouncing.
  StepSeconds(2.0);
  for (GameObject* go : spawned) {
    SCOPED_TRACE(go->name());
    EXPECT_TRUE(go->CompareTag("Player"));
    EXPECT_EQ(go->layer(), kPlayerVehicleLayer);
    auto* vehicle = go->GetComponent<Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->sitPoint);
    EXPECT_TRUE(vehicle->doorPoint);
    ASSERT_NE(go->transform()->Find("EnterTrigger"), nullptr);
    // The trigger must point back to the vehicle it hangs on, or pressing enter would board
    // nothing or another one.
    EXPECT_EQ(go->transform()->Find("EnterTrigger")->GetComponent<VehicleTrigger>()->vehicle.get(),
              vehicle);
    auto* body = go->GetComponent<Rigidbody>();
    EXPECT_NEAR(body->position().y, 0.0f, 0.08f) << "resting on its suspension";
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    EXPECT_LT(Quaternion::Angle(body->rotation(), Quaternion::identity()), 1.0f);
  }
}

TEST_F(VehicleTemplatesTest, BoardDriveAHundredMetresLeaveAndTheCarBrakesToAStop) {
  // Facing +Z from z = -60, the 100 m run ends near z = 40 and leaves 60 m of ground for braking.
  GameObject* mustang = Spawn("Vehicles/Mustang", Vector3(0, 0, -60));
  auto* car = mustang->GetComponent<Car>();
  auto* body = mustang->GetComponent<Rigidbody>();
  StepSeconds(1.0);
  // Walk to the driver's side and press enter.
  character->transform()->set_position(car->doorPoint->position());
  // The character was moved by hand, so physics needs some steps to notice that it is inside the
  // entry volume.
  Step(3);
  ASSERT_TRUE(enterBtn->activeSelf());
  gc->OnDoorBtnClick();
  // An empty car is boarded in 1.65 s.
  Wait(1.7);
  ASSERT_TRUE(car->carController->canControl);
  ASSERT_TRUE(car->carController->engineRunning);
  EXPECT_EQ(gc->carCamera->cameraTarget.playerVehicle.get(), car->carController.get());
  // One more frame for the car's CameraConfig to write its framing, since it does not write in the
  // frame in which it finds the camera.
  Step();
  auto* framing = mustang->GetComponent<CameraConfig>();
  EXPECT_EQ(gc->carCamera->TPSOffset, Vector3(0, framing->TPSHeight, framing->TPSDistance));

  const Vector3 start = body->position();
  TouchInput::SetAxis("Vertical", 1.0f);
  int frames = 0;
  // The limit of 1200 frames, or 20 s, keeps a car that will not move from hanging the test. The
  // distance is asserted afterwards, because the loop may have ended on the limit.
  while (Vector3::Distance(body->position(), start) < 100.0f && frames < 60 * 20) {
    Step();
    ++frames;
  }
  TouchInput::SetAxis("Vertical", 0.0f);
  ASSERT_GE(Vector3::Distance(body->position(), start), 100.0f);
  // 720 frames of 1/60 s.
  EXPECT_LT(frames, 60 * 12) << "a sports car covers 100 m in well under 12 s";
  EXPECT_NEAR(body->position().x, start.x, 1.5f) << "straight down the road";
  EXPECT_EQ(character->transform()->parent(), car->sitPoint.get()) << "the driver rides along";
  const float speed = body->velocity().magnitude();
  // Makes the braking check below meaningful: a car that was barely rolling would pass it without
  // any brake.
  EXPECT_GT(speed, 15.0f);

  gc->OnExitBtnClick();
  // Just after the half-second brake. The next wait brings the total to 2.05 s, past the end of
  // the leaving sequence at 2.0 s.
  Wait(0.55);
  EXPECT_LT(body->velocity().magnitude(), 1.0f) << "braked from " << speed << " m/s in 0.5 s";
  Wait(1.5);
  EXPECT_TRUE(OnFoot());
  EXPECT_EQ(body->drag(), 0.0f);
  EXPECT_FALSE(car->carController->engineRunning);
  // Looser than the 0.05 m used for a parked vehicle, as this one was moving when the exit was
  // asked for.
  EXPECT_LT(Vector3::Distance(character->transform()->position(), car->doorPoint->position()),
            0.2f);
  const Vector3 parked = body->position();
  Wait(2.0);
  EXPECT_LT(Vector3::Distance(body->position(), parked), 0.1f) << "the handbrake holds it";
}

TEST_F(VehicleTemplatesTest, ABikeIsRiddenAndLeft) {
  GameObject* go = Spawn("Vehicles/CBRBike", Vector3(-20, 0, 10));
  auto* bike = go->GetComponent<Bike>();
  auto* body = go->GetComponent<Rigidbody>();
  StepSeconds(1.0);
  character->transform()->set_position(bike->doorPoint->position());
  Step(3);
  gc->OnDoorBtnClick();
  Wait(1.7);
  ASSERT_TRUE(bike->bikeController->canControl);
  EXPECT_TRUE(bike->bikeController->engineIdle->isPlaying());
  TouchInput::SetAxis("Vertical", 1.0f);
  Wait(4.0);
  TouchInput::SetAxis("Vertical", 0.0f);
  // It started at z = 10, so this asks for more than 20 m in 4 s.
  EXPECT_GT(body->position().z, 30.0f);
  gc->OnExitBtnClick();
  // Braking and leaving take 2.0 s together, so the rider is on foot by now.
  Wait(2.1);
  EXPECT_TRUE(OnFoot());
  EXPECT_FALSE(bike->bikeController->canControl);
  EXPECT_LT(body->velocity().magnitude(), 0.5f);
}

TEST_F(VehicleTemplatesTest, ATrafficCarStopsForThePlayerAndIsTakenOverAtItsPose) {
  auto* lane = Build([] {
    auto* l = GameObject::Create("Lane")->AddComponent<TrafficLane>();
    // The lane runs along +Z at x = 30. The car starts at its first point and meets the player 40
    // m further on, so it has to stop long before the lane ends.
    l->points = {Vector3(30, 0, -60), Vector3(30, 0, 90)};
    l->loop = false;
    return l;
  });
  GameObject* traffic = Spawn(kTrafficCarTemplate, Vector3(30, 0, -60));
  traffic->GetComponent<TrafficCar>()->lane = lane;
  // The player stands in the road ahead.
  character->transform()->set_position(Vector3(30, 1, -20));
  StepSeconds(12.0);
  auto* driver = traffic->GetComponent<TrafficCar>();
  EXPECT_TRUE(driver->blocked());
  ASSERT_TRUE(enterBtn->activeSelf()) << "close enough to be offered the car";
  // Pose and paint are read before the button is pressed, because that call switches the traffic
  // car off and puts a drivable copy in its place.
  const Vector3 at = traffic->transform()->position();
  const Quaternion facing = traffic->transform()->rotation();
  const Color paint = traffic->transform()->Find("Body")->GetComponent<ShapeRenderer>()->color;

  gc->OnDoorBtnClick();
  // Switched off and not destroyed, so the pointer can still be read here.
  EXPECT_FALSE(traffic->activeSelf());
  // The copy is made inside the button handler, so the test has no pointer to it and looks it up
  // by the name that Instantiate gives.
  GameObject* copy = GameObject::Find("Sedan(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_LT(Vector3::Distance(copy->transform()->position(), at), 1e-3f);
  EXPECT_LT(Quaternion::Angle(copy->transform()->rotation(), facing), 0.01f);
  EXPECT_EQ(copy->transform()->Find("Body")->GetComponent<ShapeRenderer>()->color, paint);
  auto* car = copy->GetComponent<Car>();
  ASSERT_TRUE(car->passenger);
  EXPECT_TRUE(car->passenger->activeSelf()) << "its driver is at the wheel";
  // The copy has a driver to throw out, so seating takes 2.75 s and not 1.65 s.
  Wait(2.8);
  EXPECT_TRUE(car->carController->canControl);
  EXPECT_EQ(character->transform()->parent(), car->sitPoint.get());
}

TEST_F(VehicleTemplatesTest, APedestrianTemplateWalksItsPath) {
  auto* path = Build([] {
    auto* p = GameObject::Create("Path")->AddComponent<PedestrianPath>();
    p->points = {Vector3(-30, 0, -30), Vector3(-30, 0, -10)};
    return p;
  });
  GameObject* walker = Spawn(kPedestrianTemplate, path->points[0]);
  auto* p = walker->GetComponent<Pedestrian>();
  p->path = path;
  // The walker already stands on point 0, so it is sent straight to point 1.
  p->targetPoint = 1;
  StepSeconds(5.0);
  // The limit is z = -24. From the start at z = -30 that is more than 6 m in 5 s, or over 1.2 m/s.
  EXPECT_GT(walker->transform()->position().z, -28.0f + 4.0f);
}

// The real gameplay scene: the character's death reaches the session controller.
class GameplaySceneTest : public EngineFixture {};

TEST_F(GameplaySceneTest, ThePlayersDeathStartsTheSessionsDeathSequence) {
  // The scene is loaded by name, so the list that defines it has to be in place first.
  engine->SetBuildList(BuildList());
  engine->LoadScene(kGamePlaySceneName);
  Step(2);
  auto* gc = GameController::Instance.get();
  ASSERT_NE(gc, nullptr);
  // This fixture does not register the vehicle templates itself, so the check makes sure they can
  // be loaded once the scene is up.
  ASSERT_TRUE(Resources::Load("Vehicles/Mustang"));
  VehicleInteraction* player = gc->vehicleInteraction.get();
  ASSERT_NE(player, nullptr);
  ThirdPersonController* character = player->thirdPersonController.get();
  ASSERT_NE(character, nullptr);
  // Shows that the panel was hidden before the blow, so its appearance below is the result of the
  // damage.
  EXPECT_FALSE(gc->failPanel->activeSelf());

  CharacterDamage blast;
  blast.damageValue = 500.0f;
  blast.senderType = 3;
  character->TakeDamage(blast);
  // No frame is stepped after TakeDamage: the death reaches the session controller inside that
  // call, which shows the panel, hides the HUD and slows time at once.
  EXPECT_TRUE(gc->failPanel->activeSelf());
  EXPECT_FALSE(gc->HUD->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
}

TEST_F(GameplaySceneTest, TheCitysTrafficDrivesAndItsPedestriansWalk) {
  engine->SetBuildList(BuildList());
  engine->LoadScene(kGamePlaySceneName);
  Step(2);
  std::vector<TrafficCar*> cars = FindObjectsOfType<TrafficCar>();
  std::vector<Pedestrian*> walkers = FindObjectsOfType<Pedestrian>();
  // The city is built with both: a city without them is a fault, not a reason to skip.
  ASSERT_FALSE(cars.empty()) << "the gameplay scene places no traffic cars";
  ASSERT_FALSE(walkers.empty()) << "the gameplay scene places no pedestrians";
  // Filled in the same order as cars and walkers, so one index pairs an actor with its starting
  // point in the loops below.
  std::vector<Vector3> carsAt, walkersAt;
  for (TrafficCar* c : cars) carsAt.push_back(c->transform()->position());
  for (Pedestrian* p : walkers) walkersAt.push_back(p->transform()->position());
  StepSeconds(10.0);
  int driving = 0, walking = 0;
  // Measures the straight line from start to end and not the way travelled, so an actor that turns
  // back counts for less. The limits are low: 20 m in 10 s is 2 m/s for a car, and 3 m is 0.3 m/s
  // for a walker.
  for (size_t i = 0; i < cars.size(); ++i)
    if (Vector3::Distance(cars[i]->transform()->position(), carsAt[i]) > 20.0f) ++driving;
  for (size_t i = 0; i < walkers.size(); ++i)
    if (Vector3::Distance(walkers[i]->transform()->position(), walkersAt[i]) > 3.0f) ++walking;
  // Most of them, at least: some may be held up by others.
  EXPECT_GE(driving * 2, static_cast<int>(cars.size()));
  EXPECT_GE(walking * 2, static_cast<int>(walkers.size()));
}

// Records the layers of whatever stays in its trigger.
class StayRecorder : public Behaviour {
 public:
  // Called again for as long as a collider stays inside, so the same layer appears many times.
  // Only which layers occur matters, not how often.
  void OnTriggerStay(Collider* other) override { layers.push_back(other->gameObject()->layer()); }
  std::vector<int> layers;
};

TEST_F(GameplaySceneTest, TheCitysParkedCarsSleepAndTheTrafficsEntryVolumesMissTheRoad) {
  engine->SetBuildList(BuildList());
  engine->LoadScene(kGamePlaySceneName);
  Step(2);
  std::vector<TrafficCar*> cars = FindObjectsOfType<TrafficCar>();
  ASSERT_FALSE(cars.empty());
  std::vector<StayRecorder*> recorders;
  for (TrafficCar* c : cars) {
    Transform* volume = c->transform()->Find("EnterTrigger");
    // Fatal, since the lines below read the volume's object.
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->gameObject()->layer(), kVehicleEntryLayer);
    // Put on the volume's own object, where the trigger callbacks arrive.
    recorders.push_back(volume->gameObject()->AddComponent<StayRecorder>());
  }
  StepSeconds(6.0);
  for (StayRecorder* r : recorders)
    for (int layer : r->layers) {
      // While the cars drive, their entry volumes may touch neither the ground, nor buildings, nor
      // one another. Such contacts would be reported step after step for all of the traffic.
      EXPECT_NE(layer, kCityGroundLayer);
      EXPECT_NE(layer, kCityBuildingLayer);
      EXPECT_NE(layer, kVehicleEntryLayer);
    }
  // Nobody drives the parked cars: once settled they sleep, and their wheels stop casting.
  int parked = 0, sleeping = 0;
  for (CarController* car : FindObjectsOfType<CarController>()) {
    Rigidbody* body = car->GetComponent<Rigidbody>();
    // Leaves out cars without a body, which have no sleep state, and a car under control, which is
    // not parked.
    if (!body || car->canControl) continue;
    ++parked;
    sleeping += body->IsSleeping() ? 1 : 0;
  }
  ASSERT_GT(parked, 0);
  // Three quarters without a division: of 10 parked cars, 8 must sleep, as 7 * 4 = 28 falls short
  // of 30. The rest may still be settling or have been nudged awake.
  EXPECT_GE(sleeping * 4, parked * 3) << sleeping << " of " << parked << " parked cars sleep";
}

}  // namespace
}  // namespace cs::test
