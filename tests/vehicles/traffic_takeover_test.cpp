// Taking over a car of the traffic: the traffic car is replaced by a drivable copy of its
// template at the same pose, whose driver is thrown out before the player sits down.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/packages/traffic/traffic_car.h"
#include "vehicle_fixture.h"
#include "vehicles/traffic_vehicle_trigger.h"

namespace cs::test {
namespace {

// Puts the character beside a traffic car, presses the door button and checks what has taken the
// car's place. SetUp makes the drivable template, MakeTrafficCar builds a car whose trigger points
// to it, and the press goes through gc, which must have noticed the trigger first. One test
// follows the takeover until the player has control; the other removes the template and expects
// nothing to change.
class TrafficTakeoverTest : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    drivable = MakeTemplate("Sedan", [this](GameObject& root) {
      CarRig rig;
      rig.root = &root;
      rig.controller = root.AddComponent<CarController>();
      rig.car = root.AddComponent<Car>();
      rig.car->carController = rig.controller;
      Dress(rig, rig.car, true);
      // Has to follow Dress, as the driver is not set before it. The template's driver is switched
      // off, so the KickPassenger check below also shows that the takeover gives the copy a driver
      // to throw out.
      rig.driver->SetActive(false);
    });
  }

  // A traffic car standing on the road (no lane), offering itself through its trigger.
  TrafficVehicleTrigger* MakeTrafficCar(Vector3 at, float heading) {
    // Keeps the car in `traffic` and returns its trigger, so a test can reach both; a second call
    // would overwrite `traffic`.
    return Build([&] {
      traffic = GameObject::Create("TrafficSedan", at, Quaternion::Euler(0, heading, 0));
      traffic->AddComponent<Rigidbody>();
      traffic->AddComponent<TrafficCar>();
      auto* shell = GameObject::Create("Body", traffic->transform());
      shell->transform()->set_localPosition(Vector3(0, 0.75f, 0));
      shell->AddComponent<BoxCollider>()->set_size(Vector3(1.8f, 1.5f, 4.2f));
      auto* door = GameObject::Create("Door", traffic->transform());
      door->transform()->set_localPosition(Vector3(-1.6f, 1, 0.2f));
      auto* volume = GameObject::Create("EnterTrigger", traffic->transform());
      volume->transform()->set_localPosition(Vector3(-2, 1, 0));
      auto* box = volume->AddComponent<BoxCollider>();
      // Spans x from -3 to -1, while the solid body ends at -0.9, so a character placed at the
      // volume's centre does not start inside the car.
      box->set_size(Vector3(2, 2, 4));
      box->set_isTrigger(true);
      auto* trigger = volume->AddComponent<TrafficVehicleTrigger>();
      trigger->originalCar = drivable;
      // The trigger sits on a child object, so it is handed the root, the object that has to
      // disappear.
      trigger->parent = traffic->transform();
      trigger->doorPoint = door->transform();
      return trigger;
    });
  }

  TemplateRef drivable;
  GameObject* traffic = nullptr;
};

TEST_F(TrafficTakeoverTest, ThePlayerEndsUpInANewCarWhereTheTrafficCarWas) {
  const Vector3 at(30, 0, -12);
  TrafficVehicleTrigger* trigger = MakeTrafficCar(at, 90);
  character->transform()->set_position(trigger->transform()->position());
  // The overlap is found while stepping, and the door button needs gc->iteractable to be set by
  // then.
  Step(3);
  ASSERT_TRUE(gc->iteractable == trigger);

  gc->OnDoorBtnClick();
  EXPECT_TRUE(log.Contains("traffic vehicle trigger"));
  // Hidden, not destroyed, so `traffic` can still be read at the end of the test.
  EXPECT_FALSE(traffic->activeSelf());
  EXPECT_FALSE(gc->iteractable);
  EXPECT_FALSE(character->trafficVehicle);

  GameObject* copy = GameObject::Find("Sedan(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->position(), at);
  // The heading of 90 would expose a copy left at the default rotation.
  EXPECT_NEAR(Quaternion::Angle(copy->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.0f,
              0.01f);
  auto* car = copy->GetComponent<Car>();
  EXPECT_EQ(character->currentVehicle.get(), car);
  EXPECT_TRUE(car->isEntering);
  EXPECT_TRUE(animator->GetBool("KickPassenger")) << "the copy comes with its driver";

  // The two waits bracket the end of the sequence, throwing out the driver included: still
  // entering at 2.7 s, seated by 2.8 s.
  Wait(2.7);
  EXPECT_TRUE(car->isEntering);
  Wait(0.1);
  EXPECT_FALSE(car->isEntering);
  EXPECT_EQ(character->transform()->parent(), car->sitPoint.get());
  EXPECT_TRUE(car->carController->canControl);
  EXPECT_FALSE(traffic->activeSelf());
}

TEST_F(TrafficTakeoverTest, WithoutATemplateTheTrafficCarStaysAndNothingIsBoarded) {
  TrafficVehicleTrigger* trigger = MakeTrafficCar(Vector3(30, 0, -12), 0);
  // Cleared before the character comes near, so the trigger is still offered but has nothing to
  // copy.
  trigger->originalCar = nullptr;
  character->transform()->set_position(trigger->transform()->position());
  Step(3);
  gc->OnDoorBtnClick();
  EXPECT_TRUE(log.Contains("current Vehicle or Traffic vehicle is null"));
  EXPECT_TRUE(traffic->activeSelf());
  EXPECT_TRUE(OnFoot());
}

}  // namespace
}  // namespace cs::test
