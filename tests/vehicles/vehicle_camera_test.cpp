// A car's own framing of the car camera, and the smoothed follower.
#include <gtest/gtest.h>

#include "platform/packages/vehicle_physics/car_camera.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"
#include "support/engine_fixture.h"
#include "vehicles/camera_config.h"
#include "vehicles/follow_target.h"

namespace cs::test {
namespace {

// These tests check three separate steps of camera work by stepping frames and comparing
// positions. A CameraConfig copies its numbers to the car camera while its car is the active
// player vehicle, CarCamera places itself from those numbers, and FollowTarget closes part of its
// gap on the fixed step. The config finds the camera in one frame and writes in the next, so the
// number of steps between checks matters.
class VehicleCameraTest : public EngineFixture {};

TEST_F(VehicleCameraTest, TheDrivenCarFramesTheCameraAndTheNextCarWithoutConfigKeepsIt) {
  CarCamera* camera = nullptr;
  CarController* framed = nullptr;
  CarController* plain = nullptr;
  CameraConfig* config = nullptr;
  Build([&] {
    framed = GameObject::Create("Framed", Vector3(0, 0, 0))->AddComponent<CarController>();
    config = framed->gameObject()->AddComponent<CameraConfig>();
    // The only config value set here; it comes back as TPSPitch. The expected offset of (0, 0.5,
    // 5) therefore rests on the config's default height and distance, and changing those defaults
    // breaks this test.
    config->angle = 10.0f;
    plain = GameObject::Create("Plain", Vector3(20, 0, 0))->AddComponent<CarController>();
    auto* camObject = GameObject::Create("CarCamera");
    // Switched off before the component is added, so the config's search finds nothing during the
    // first two frames.
    camObject->SetActive(false);
    camera = camObject->AddComponent<CarCamera>();
    return camera;
  });
  const Vector3 before = camera->TPSOffset;
  Step(2);
  EXPECT_FALSE(config->carCamera) << "no camera exists yet";

  // The camera shows up (the car switch activates it) and the framed car is driven.
  camera->gameObject()->SetActive(true);
  VehicleSceneManager::Instance()->SetActivePlayerVehicle(framed);
  camera->SetTarget(framed);
  Step();
  EXPECT_EQ(config->carCamera.get(), camera) << "found this frame";
  EXPECT_EQ(camera->TPSOffset, before) << "written from the next frame on";
  for (int frame = 0; frame < 3; ++frame) {
    // Spoiling the values before each step proves that the config writes them every frame and not
    // just once when it finds the camera.
    camera->TPSOffset = Vector3(9, 9, 9);
    camera->TPSPitch = 45.0f;
    Step();
    EXPECT_EQ(camera->TPSOffset, Vector3(0, 0.5f, 5));
    EXPECT_EQ(camera->TPSPitch, 10.0f);
  }

  // The plain car has no CameraConfig, so nothing overwrites the camera and the previous car's
  // framing stays. Nothing resets it on a change of car.
  VehicleSceneManager::Instance()->SetActivePlayerVehicle(plain);
  camera->SetTarget(plain);
  Step(3);
  EXPECT_EQ(camera->TPSOffset, Vector3(0, 0.5f, 5));
  EXPECT_EQ(camera->TPSPitch, 10.0f);
}

TEST_F(VehicleCameraTest, TheCarCameraSitsBehindAndAboveItsTarget) {
  CarCamera* camera = nullptr;
  CarController* car = nullptr;
  Build([&] {
    car = GameObject::Create("Car", Vector3(5, 0, 5), Quaternion::Euler(0, 90, 0))
              ->AddComponent<CarController>();
    camera = GameObject::Create("CarCamera")->AddComponent<CarCamera>();
    camera->TPSOffset = Vector3(0, 1, 6);
    camera->pivotHeight = 1;
    camera->TPSPitch = 8;
    camera->SetTarget(car);
    return camera;
  });
  Step();
  // Heading +X: behind is -X.
  Vector3 p = camera->transform()->position();
  // The car stands at (5, 0, 5) facing +X, so 6 m behind is x = 5 - 6 = -1. The height is the
  // pivot's 1 plus the offset's 1, which gives 2. The 8 degrees of pitch tilt the view only and do
  // not move the camera.
  EXPECT_NEAR(p.x, -1.0f, 1e-3f);
  EXPECT_NEAR(p.y, 2.0f, 1e-3f);
  EXPECT_NEAR(p.z, 5.0f, 1e-3f);
  EXPECT_NEAR(camera->transform()->eulerAngles().x, 8.0f, 0.01f);
}

TEST_F(VehicleCameraTest, FollowTargetClosesAShareOfTheGapEachStep) {
  struct Case {
    float step;
    float share;
  };
  // The share is five times the step, capped at 1: 0.02 gives 0.1, 0.2 gives exactly 1, and 0.25
  // would give 1.25. Without the cap the last case would overshoot the target.
  for (Case c : {Case{0.02f, 0.1f}, Case{0.2f, 1.0f}, Case{0.25f, 1.0f}}) {
    SCOPED_TRACE(c.step);
    // Kept equal to the frame length passed to Step, so that one frame holds one fixed step.
    engine->mutableTime().fixedDeltaTime = c.step;
    FollowTarget* follower = nullptr;
    Transform* target = nullptr;
    Build([&] {
      target = GameObject::Create("Target", Vector3(10, 0, 0))->transform();
      follower = GameObject::Create("Follower", Vector3(0, 0, 0))->AddComponent<FollowTarget>();
      follower->target = target;
      follower->offset = Vector3(0, 2, 0);
      return follower;
    });
    // Exactly one fixed step.
    Step(1, c.step);
    // With a share of 0.1 the follower goes from the origin to (1, 0.2, 0).
    Vector3 expected = Vector3(10, 2, 0) * c.share;
    EXPECT_LT(Vector3::Distance(follower->transform()->position(), expected), 1e-4f);

    // The offset stays in world space when the target turns.
    target->set_rotation(Quaternion::Euler(0, 90, 0));
    follower->transform()->set_position(Vector3(10, 2, 0));
    Step(1, c.step);
    EXPECT_LT(Vector3::Distance(follower->transform()->position(), Vector3(10, 2, 0)), 1e-4f);
    // Both objects go before the next case builds its own pair.
    Destroy(follower->gameObject());
    Destroy(target->gameObject());
    Step(1, c.step);
  }
}

TEST_F(VehicleCameraTest, FollowTargetWithoutATargetStaysPut) {
  auto* follower = Build([] {
    return GameObject::Create("Follower", Vector3(3, 4, 5))->AddComponent<FollowTarget>();
  });
  Step(10);
  // Away from the origin, so a follower that treated a missing target as (0, 0, 0) would be seen
  // moving.
  EXPECT_EQ(follower->transform()->position(), Vector3(3, 4, 5));
}

}  // namespace
}  // namespace cs::test
