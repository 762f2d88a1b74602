// Vehicles cleared away untouched are kept and placed again, in the real gameplay scene: the
// same object comes back at the next spot of its type, whole and at rest; a damaged one is
// destroyed as before; and no more than a few are kept per type.
#include "world/placed_vehicle_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/rigidbody.h"
#include "support/gameplay_scene_fixture.h"
#include "vehicles/vehicle.h"
#include "world/damager.h"
#include "world/object_placer.h"

namespace cs::test {
namespace {

class PlacedVehiclePoolTest : public GameplaySceneFixture {
 protected:
  void SetUp() override {
    GameplaySceneFixture::SetUp();
    Open();
  }

  // Spots in the car park south of the player's start.
  ObjectPlacer* Spot(VehicleType type, Vector3 at, bool sendEvent = false) {
    return Build([&] {
      auto* p = GameObject::Create("TestSpot", at)->AddComponent<ObjectPlacer>();
      p->vehicleName = type;
      p->sendEvent = sendEvent;
      p->eventName = "Test_Spot_Enter";
      return p;
    });
  }
  // Up at the ring road, more than 200 away from the car park, looking away from it: every
  // vehicle there is cleared within two checks.
  void GoFar() {
    PlacePlayer(Vector3(-60, 1, 184));
    StepSeconds(2.1);
  }
  void ComeBack() {
    PlacePlayer(Vector3(-60, 1, -10));
    StepSeconds(2.1);
  }
};

TEST_F(PlacedVehiclePoolTest, AnUntouchedVehicleIsKeptAndPlacedAgainWholeAndAtRest) {
  ObjectPlacer* first = Spot(VehicleType::ATV, Vector3(-60, 0, -20), true);
  Step();
  Ref<GameObject> vehicle = first->currentVehicle;
  ASSERT_TRUE(vehicle);
  GoFar();
  ASSERT_TRUE(vehicle) << "kept, not destroyed";
  EXPECT_FALSE(vehicle->activeSelf());
  EXPECT_FALSE(first->currentVehicle);
  EXPECT_EQ(PlacedVehiclePool::Count(VehicleType::ATV), 1);
  EXPECT_TRUE(log.Contains("removed: out of sight"));

  // A second spot of the same type, turned the other way, takes it; the first spot then builds
  // a new one.
  ObjectPlacer* second = Build([&] {
    ObjectPlacer* p = Spot(VehicleType::ATV, Vector3(-52, 0, -20));
    p->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    return p;
  });
  Destroy(first->gameObject());
  ComeBack();
  ASSERT_TRUE(second->currentVehicle == vehicle);
  EXPECT_EQ(PlacedVehiclePool::Count(VehicleType::ATV), 0);
  EXPECT_TRUE(vehicle->activeInHierarchy());
  EXPECT_LT(Vector3::Distance(vehicle->transform()->position(), Vector3(-52, 0, -20)), 0.5f);
  EXPECT_GT(Vector3::Dot(vehicle->transform()->forward(), Vector3(1, 0, 0)), 0.95f);
  auto* body = vehicle->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_LT(body->velocity().magnitude(), 0.5f);
  auto* v = vehicle->GetComponent<Vehicle>();
  EXPECT_EQ(v->objectPlacer.get(), second);
  EXPECT_TRUE(v->useAdToEnter);
  EXPECT_FALSE(v->sendEventOnEnter) << "the new spot sends no event";
  EXPECT_EQ(v->eventNameOnEnter, "");

  // Cleared away again by its new spot's clean-up, which runs once more.
  GoFar();
  EXPECT_FALSE(vehicle->activeSelf());
  EXPECT_EQ(PlacedVehiclePool::Count(VehicleType::ATV), 1);
}

TEST_F(PlacedVehiclePoolTest, ADamagedVehicleIsDestroyedNotKept) {
  ObjectPlacer* spot = Spot(VehicleType::MiniCooper, Vector3(-60, 0, -20));
  Step();
  Ref<GameObject> vehicle = spot->currentVehicle;
  ASSERT_TRUE(vehicle);
  auto* health = vehicle->GetComponentInChildren<Damager>(true);
  ASSERT_NE(health, nullptr);
  health->ApplyDamage(10.0f);
  GoFar();
  EXPECT_FALSE(vehicle);
  EXPECT_EQ(PlacedVehiclePool::Count(VehicleType::MiniCooper), 0);
  ComeBack();
  ASSERT_TRUE(spot->currentVehicle);
  EXPECT_FALSE(spot->currentVehicle == vehicle);
}

TEST_F(PlacedVehiclePoolTest, OnlyAFewAreKeptPerType) {
  std::vector<ObjectPlacer*> spots;
  for (int i = 0; i < PlacedVehiclePool::kPerType + 2; ++i)
    spots.push_back(Spot(VehicleType::ATV, Vector3(-64.0f + 4.0f * i, 0, -20)));
  Step();
  std::vector<Ref<GameObject>> placed;
  for (ObjectPlacer* s : spots) {
    ASSERT_TRUE(s->currentVehicle);
    placed.push_back(s->currentVehicle);
  }
  GoFar();
  int kept = 0;
  for (Ref<GameObject>& v : placed) kept += v ? 1 : 0;
  EXPECT_EQ(kept, PlacedVehiclePool::kPerType);
  EXPECT_EQ(PlacedVehiclePool::Count(VehicleType::ATV), PlacedVehiclePool::kPerType);

  // Back again: the kept ones are reused, the rest built anew; nothing is left over.
  ComeBack();
  int reused = 0;
  for (ObjectPlacer* s : spots) {
    ASSERT_TRUE(s->currentVehicle);
    for (Ref<GameObject>& v : placed) reused += (v && s->currentVehicle == v) ? 1 : 0;
  }
  EXPECT_EQ(reused, PlacedVehiclePool::kPerType);
  EXPECT_EQ(PlacedVehiclePool::Count(VehicleType::ATV), 0);
}

}  // namespace
}  // namespace cs::test
