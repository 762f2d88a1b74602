// The car's driving model on four wheel colliders, and the motorbike's on two.
#include "platform/packages/vehicle_physics/car_controller.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/packages/vehicle_physics/vehicle_physics_settings.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// Builds one wheel as a child of the vehicle root, with `at` in the root's local space. It has to
// run inside the same Build call as its vehicle, because the root must already exist.
WheelCollider* Wheel(GameObject* root, const char* name, Vector3 at, float radius) {
  auto* go = GameObject::Create(name, root->transform());
  go->transform()->set_localPosition(at);
  auto* w = go->AddComponent<WheelCollider>();
  w->set_radius(radius);
  w->set_suspensionDistance(0.2f);
  return w;
}

// Gives each driving test a flat ground and touch input, and leaves spawning the vehicle to the
// test. The settings instance outlives a single test, so TearDown clears the flag that SetUp
// raised.
class DrivingTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    VehiclePhysicsSettings::Instance()->mobileController = true;
    Build([] {
      // A 1 m thick slab centred at y = -0.5 has its top at y = 0, so vehicles spawn with their
      // root at ground level. It reaches 500 m each way, well beyond the distances driven here.
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      ground->AddComponent<BoxCollider>()->set_size(Vector3(1000, 1, 1000));
      return ground;
    });
  }
  void TearDown() override {
    VehiclePhysicsSettings::Instance()->mobileController = false;
    EngineFixture::TearDown();
  }

  CarController* MakeCar(Vector3 at) {
    return Build([&] {
      auto* root = GameObject::Create("Car", at);
      body = root->AddComponent<Rigidbody>();
      body->set_mass(1200);
      auto* shell = GameObject::Create("Body", root->transform());
      // The box spans y = 0.5 to 1.3 (0.9 plus or minus 0.4), which keeps the shell off the ground
      // and leaves the wheels to carry the car.
      shell->transform()->set_localPosition(Vector3(0, 0.9f, 0));
      shell->AddComponent<BoxCollider>()->set_size(Vector3(1.8f, 0.8f, 4.2f));
      auto* car = root->AddComponent<CarController>();
      car->frontLeftWheel = Wheel(root, "FL", Vector3(-0.8f, 0.45f, 1.35f), 0.35f);
      car->frontRightWheel = Wheel(root, "FR", Vector3(0.8f, 0.45f, 1.35f), 0.35f);
      car->rearLeftWheel = Wheel(root, "RL", Vector3(-0.8f, 0.45f, -1.35f), 0.35f);
      car->rearRightWheel = Wheel(root, "RR", Vector3(0.8f, 0.45f, -1.35f), 0.35f);
      // Lower than the shell's own centre at 0.9, which makes the car less prone to roll in turns.
      body->set_centerOfMass(Vector3(0, 0.4f, 0));
      return car;
    });
  }

  // Body of the vehicle built last; null until MakeCar or MakeBike runs, and replaced by each
  // further call.
  Rigidbody* body = nullptr;
};

TEST_F(DrivingTest, ThrottleDrivesOnlyWithARunningEngine) {
  CarController* car = MakeCar(Vector3(0, 0, 0));
  StepSeconds(1.0);
  car->canControl = true;
  // The axis keeps this value until it is set again, so full throttle is already held when the
  // engine starts below.
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(1.0);
  EXPECT_LT(body->position().z, 0.1f) << "engine off";

  car->StartEngine();
  EXPECT_TRUE(car->engineStarting);
  // The two waits bracket the cranking time: still starting after 0.9 s, running by 1.1 s.
  StepSeconds(0.9);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_LT(body->position().z, 0.1f) << "still cranking";
  StepSeconds(0.2);
  EXPECT_TRUE(car->engineRunning);

  StepSeconds(6.0);
  EXPECT_GT(body->position().z, 60.0f);
  EXPECT_NEAR(body->position().x, 0.0f, 0.5f) << "straight on";
  // Speed is in km/h, as the 3.6 factor below shows, so 60 is about 16.7 m/s. It is signed, while
  // the velocity's magnitude is not, so the two agree only when driving forward.
  EXPECT_GT(car->speed, 60.0f);
  EXPECT_NEAR(car->speed, body->velocity().magnitude() * 3.6f, 1.0f);
  EXPECT_EQ(car->brakeInput, 0.0f);

  // Pulling back while rolling forward brakes, then reverses once stopped.
  TouchInput::SetAxis("Vertical", -1.0f);
  Step(2);
  EXPECT_EQ(car->brakeInput, 1.0f);
  EXPECT_EQ(car->throttleInput, 0.0f);
  // Long enough to brake from over 60 km/h to a standstill and then pick up speed backwards.
  StepSeconds(6.0);
  EXPECT_EQ(car->direction, -1);
  EXPECT_LT(car->speed, -5.0f);
  TouchInput::SetAxis("Vertical", 0.0f);
}

TEST_F(DrivingTest, SteeringTurnsTheCarTheWayTheStickPoints) {
  for (float stick : {1.0f, -1.0f}) {
    SCOPED_TRACE(stick);
    // Each pass gets a fresh car, 40 m to the right or left of the origin, and MakeCar points
    // `body` at it.
    CarController* car = MakeCar(Vector3(stick * 40.0f, 0, 0));
    StepSeconds(0.5);
    car->canControl = true;
    car->StartEngineInstant();
    TouchInput::SetAxis("Vertical", 0.6f);
    StepSeconds(2.0);
    TouchInput::SetAxis("Horizontal", stick);
    StepSeconds(1.5);
    // Euler angles may come back as 0 to 360, so a left turn of 30 degrees can read 330;
    // DeltaAngle makes it -30. Multiplied by a stick of -1 that gives 30, so one threshold serves
    // both directions.
    float yaw = Mathf::DeltaAngle(0.0f, body->rotation().eulerAngles().y);
    EXPECT_GT(yaw * stick, 20.0f) << "positive steering turns right";
    TouchInput::SetAxis("Horizontal", 0.0f);
    TouchInput::SetAxis("Vertical", 0.0f);
    car->canControl = false;
    StepSeconds(3.0);
    EXPECT_LT(body->velocity().magnitude(), 0.5f) << "an undriven car holds its handbrake";
    Destroy(car->gameObject());
    // Gives the engine a frame to process the destruction before the next car is made.
    Step();
  }
}

TEST_F(DrivingTest, AnExternalDriverWritesTheInputsAndThePlayerStickIsIgnored) {
  CarController* car = MakeCar(Vector3(0, 0, 0));
  StepSeconds(0.5);
  car->externalController = true;
  car->canControl = true;
  // The car has just stood undriven, which holds the handbrake, so the external driver releases it
  // itself.
  car->handbrakeInput = 0.0f;
  car->StartEngineInstant();
  // Opposes the throttle written next: if the stick were read, it would replace the 0.5 and the
  // car would not go forward.
  TouchInput::SetAxis("Vertical", -1.0f);
  car->throttleInput = 0.5f;
  StepSeconds(2.0);
  EXPECT_EQ(car->throttleInput, 0.5f);
  EXPECT_GT(body->position().z, 3.0f);

  car->StopEngine();
  car->throttleInput = 0.0f;
  car->brakeInput = 1.0f;
  StepSeconds(3.0);
  EXPECT_LT(body->velocity().magnitude(), 0.3f);
  TouchInput::SetAxis("Vertical", 0.0f);
}

// Reuses the ground, the touch input flag and `body` for a two-wheeled vehicle.
class BikeTest : public DrivingTest {
 protected:
  BikeController* MakeBike(Vector3 at) {
    return Build([&] {
      auto* root = GameObject::Create("Bike", at);
      body = root->AddComponent<Rigidbody>();
      body->set_mass(220);
      auto* shell = GameObject::Create("Body", root->transform());
      shell->transform()->set_localPosition(Vector3(0, 0.8f, 0));
      shell->AddComponent<BoxCollider>()->set_size(Vector3(0.4f, 0.6f, 1.8f));
      auto* bike = root->AddComponent<BikeController>();
      bike->frontWheel = Wheel(root, "Front", Vector3(0, 0.45f, 0.75f), 0.33f);
      bike->rearWheel = Wheel(root, "Rear", Vector3(0, 0.45f, -0.75f), 0.33f);
      // The lean tilts this child, not the root, so the test can check an upright body and a
      // leaning model separately.
      bike->leanModel = shell->transform();
      bike->engineIdle = GameObject::Create("Idle", root->transform())->AddComponent<AudioSource>();
      bike->engineLow = GameObject::Create("Low", root->transform())->AddComponent<AudioSource>();
      bike->engineHigh = GameObject::Create("High", root->transform())->AddComponent<AudioSource>();
      for (AudioSource* s :
           {bike->engineIdle.get(), bike->engineLow.get(), bike->engineHigh.get()}) {
        // Keeps the sources silent at first, so that isPlaying in the test can be credited to
        // PlayEngineSounds.
        s->set_playOnAwake(false);
        s->set_clip(AudioClip::Create("BikeEngine", 2.0f));
      }
      body->set_centerOfMass(Vector3(0, 0.4f, 0));
      return bike;
    });
  }
};

TEST_F(BikeTest, TheBikeRidesUprightLeansIntoTurnsAndItsEngineSoundFollowsTheSpeed) {
  BikeController* bike = MakeBike(Vector3(0, 0, 0));
  StepSeconds(0.5);
  bike->PlayEngineSounds();
  EXPECT_TRUE(bike->engineIdle->isPlaying());
  EXPECT_TRUE(bike->engineLow->isPlaying());
  EXPECT_TRUE(bike->engineHigh->isPlaying());
  EXPECT_NEAR(bike->engineIdle->volume(), 1.0f, 0.01f);
  EXPECT_EQ(bike->engineHigh->volume(), 0.0f);

  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(2.0);
  EXPECT_LT(body->position().z, 0.1f) << "no control flag, no ride";

  // The stick is still fully forward, so the flag alone sets the bike moving; unlike the car, it
  // needs no engine start call.
  bike->canControl = true;
  StepSeconds(6.0);
  EXPECT_GT(body->position().z, 40.0f);
  // The sound has crossed over from standstill, where idle was at 1 and high at 0.
  EXPECT_GT(bike->engineHigh->volume(), 0.0f);
  EXPECT_LT(bike->engineIdle->volume(), 0.01f);

  TouchInput::SetAxis("Horizontal", 1.0f);
  StepSeconds(1.0);
  Vector3 euler = body->rotation().eulerAngles();
  EXPECT_GT(Mathf::DeltaAngle(0.0f, euler.y), 10.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(0.0f, euler.z), 0.0f, 0.5f) << "the body itself stays upright";
  // Leaning right is a negative turn about z, which Euler angles may give as 350 rather than -10,
  // hence DeltaAngle again.
  EXPECT_LT(Mathf::DeltaAngle(0.0f, bike->leanModel->localEulerAngles().z), -5.0f)
      << "the model leans into the turn";

  TouchInput::SetAxis("Horizontal", 0.0f);
  TouchInput::SetAxis("Vertical", 0.0f);
  bike->canControl = false;
  StepSeconds(4.0);
  EXPECT_LT(body->velocity().magnitude(), 0.5f);
}

}  // namespace
}  // namespace cs::test
