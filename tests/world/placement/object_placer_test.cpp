// Parking spots in the gameplay scene: a vehicle as the player comes within 190, one per
// approach, its entry event, and the clean-up of vehicles far away and out of every camera's
// view.
#include "world/object_placer.h"

#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "support/gameplay_scene_fixture.h"
#include "vehicles/vehicle.h"
#include "world/destroy_after_distance.h"

namespace cs::test {
namespace {

class ObjectPlacerTest : public GameplaySceneFixture {
 protected:
  void SetUp() override {
    GameplaySceneFixture::SetUp();
    Open();
  }

  // A spot of the scene's kind, in the car park south of the player's start.
  ObjectPlacer* Spot(VehicleType type, bool sendEvent, Vector3 at = Vector3(-60, 0, -5)) {
    return Build([&] {
      auto* p = GameObject::Create("TestSpot", at)->AddComponent<ObjectPlacer>();
      p->vehicleName = type;
      p->sendEvent = sendEvent;
      p->eventName = "Test_Spot_Enter";
      return p;
    });
  }
  // Moves whatever the player is now (the character, or the vehicle it sits in).
  void MovePlayerTo(Vector3 p) { gc->CurrentPlayerTransform()->set_position(p); }
};

TEST_F(ObjectPlacerTest, PlacesItsVehicleWithin190AndNotBeyond) {
  struct Case {
    float distance;
    bool placed;
  };
  for (Case c : {Case{189.0f, true}, Case{191.0f, false}}) {
    SCOPED_TRACE(c.distance);
    TearDown();
    SetUp();
    // North up the car park's column to the ring road, level with the spot.
    const Vector3 spot(-60, 1, -5);
    PlacePlayer(spot + Vector3(0, 0, c.distance));
    Step();
    ObjectPlacer* placer = Spot(VehicleType::ATV, false, spot);
    StepSeconds(1.5);
    EXPECT_EQ(static_cast<bool>(placer->currentVehicle), c.placed);
    EXPECT_EQ(placer->playerIsNearCar, c.placed);
  }
}

TEST_F(ObjectPlacerTest, OneVehiclePerApproach) {
  ObjectPlacer* placer = Spot(VehicleType::MiniCooper, false);
  Step();
  Ref<GameObject> first = placer->currentVehicle;
  ASSERT_TRUE(first);
  auto* vehicle = first->GetComponent<Vehicle>();
  EXPECT_TRUE(vehicle->useAdToEnter);
  EXPECT_EQ(vehicle->objectPlacer.get(), placer);
  EXPECT_TRUE(first->GetComponentInChildren<DestroyAfterDistance>(true));

  // Taken (no ad controller in this build: the ad's reward comes at once) and driven away.
  player->FollowVehicle(vehicle);
  StepSeconds(2.0);
  ASSERT_EQ(gc->CurrentControlMode(), ControlMode::Car);
  EXPECT_FALSE(placer->currentVehicle);
  EXPECT_FALSE(vehicle->useAdToEnter) << "the ad is watched once";
  const Vector3 home = first->transform()->position();
  for (float away : {150.0f, 0.0f}) {
    MovePlayerTo(Vector3(home.x, home.y + 1, home.z + away));
    StepSeconds(2.0);
    EXPECT_FALSE(placer->currentVehicle) << away;
  }
  // Out of range and back: a new one.
  MovePlayerTo(Vector3(home.x, home.y + 1, home.z + 195));
  StepSeconds(2.0);
  EXPECT_FALSE(placer->currentVehicle);
  MovePlayerTo(Vector3(home.x + 12, home.y + 1, home.z));
  StepSeconds(2.0);
  ASSERT_TRUE(placer->currentVehicle);
  EXPECT_FALSE(placer->currentVehicle == first);
  EXPECT_TRUE(first) << "the taken one is the player's";
}

TEST_F(ObjectPlacerTest, AVehicleLeftStandingIsNotDuplicated) {
  ObjectPlacer* placer = Spot(VehicleType::ATV, false);
  Step();
  Ref<GameObject> first = placer->currentVehicle;
  ASSERT_TRUE(first);
  PlacePlayer(Vector3(-60, 1, 180));
  StepSeconds(2.0);
  PlacePlayer(Vector3(-60, 1, -10));
  StepSeconds(2.0);
  EXPECT_TRUE(placer->currentVehicle == first);
}

TEST_F(ObjectPlacerTest, TheEntryEventIsTheSpotsToGive) {
  for (bool send : {true, false}) {
    SCOPED_TRACE(send);
    ObjectPlacer* placer = Spot(send ? VehicleType::Mustang : VehicleType::Ferrari, send);
    Step();
    ASSERT_TRUE(placer->currentVehicle);
    auto* vehicle = placer->currentVehicle->GetComponent<Vehicle>();
    EXPECT_EQ(vehicle->sendEventOnEnter, send);
    EXPECT_EQ(vehicle->eventNameOnEnter, send ? "Test_Spot_Enter" : "");
  }
}

TEST_F(ObjectPlacerTest, FarVehiclesGoOnlyWhenNoCameraSeesThem) {
  ObjectPlacer* placer = Spot(VehicleType::ATV, false, Vector3(-60, 0, -20));
  Step();
  Ref<GameObject> parked = placer->currentVehicle;
  ASSERT_TRUE(parked);
  // Up at the ring road, 204 away, looking north (away from the car park).
  PlacePlayer(Vector3(-60, 1, 184));
  // A camera that keeps the vehicle in view.
  GameObject* watcher = Build([&] {
    auto* go = GameObject::Create("Watcher", Vector3(-60, 20, 40));
    go->transform()->LookAt(parked->transform()->position());
    go->AddComponent<Camera>();
    return go;
  });
  StepSeconds(4.0);
  EXPECT_TRUE(parked) << "seen, however far away";
  watcher->SetActive(false);
  StepSeconds(2.1);
  // Untouched, so kept switched off for the next spot of its type rather than destroyed.
  EXPECT_FALSE(parked && parked->activeInHierarchy());
  EXPECT_TRUE(log.Contains("removed: out of sight"));
  EXPECT_FALSE(placer->currentVehicle);
}

}  // namespace
}  // namespace cs::test
