// Offering a vehicle: the enter button and its ad badge, the controller's interactable, the
// enter button's path into boarding, ad-gated vehicles and their placements.
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "vehicle_fixture.h"
#include "vehicles/boat.h"

namespace cs::test {
namespace {

class VehicleTriggerTest : public VehicleFixture {};

TEST_F(VehicleTriggerTest, EnterButtonAndBadgeFollowTheVehicleAndTheWater) {
  struct Case {
    const char* name;
    bool boat;
    bool swimming;
    bool adGated;
    bool button;
  };
  const Case cases[] = {
      {"car on foot", false, false, false, true},
      {"ad-gated car on foot", false, false, true, true},
      {"car while swimming", false, true, true, false},
      {"boat while swimming", true, true, false, true},
      {"ad-gated boat on foot", true, false, true, true},
  };
  // The flag is set by hand here, so the component must not clear it for want of water.
  swimming->set_enabled(false);
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Vehicle* vehicle = nullptr;
    Build([&] {
      rig.root = GameObject::Create(c.name, Vector3(x += 20.0f, 0, 30));
      vehicle = c.boat ? static_cast<Vehicle*>(rig.root->AddComponent<Boat>())
                       : static_cast<Vehicle*>(rig.root->AddComponent<Car>());
      Dress(rig, vehicle, false);
      return rig.root;
    });
    // A boat spends its first frames at the world origin, sampling its hull.
    if (c.boat) Step(5);
    vehicle->useAdToEnter = c.adGated;
    swimming->isSwimming = c.swimming;
    enterBtn->SetActive(!c.button);
    badge->SetActive(!c.adGated);

    WalkInto(rig);
    EXPECT_EQ(enterBtn->activeSelf(), c.button);
    EXPECT_EQ(badge->activeSelf(), c.adGated);
    EXPECT_TRUE(gc->iteractable == rig.trigger);

    // Each stay applies the rule again: climbing out of the water shows the button.
    swimming->isSwimming = false;
    Step(2);
    EXPECT_TRUE(enterBtn->activeSelf());

    character->transform()->set_position(Vector3(0, 1, 0));
    Step(3);
    EXPECT_FALSE(enterBtn->activeSelf());
  }
}

TEST_F(VehicleTriggerTest, TheControllerKeepsTheTriggerUntilReplacedOrDestroyed) {
  CarRig first = MakeCar("First", Vector3(20, 0, 0));
  CarRig second = MakeCar("Second", Vector3(-20, 0, 0));
  WalkInto(first);
  character->transform()->set_position(Vector3(0, 1, 0));
  Step(3);
  EXPECT_FALSE(enterBtn->activeSelf());
  EXPECT_TRUE(gc->iteractable == first.trigger) << "walking out does not forget it";

  WalkInto(second);
  EXPECT_TRUE(gc->iteractable == second.trigger);

  // Destroying a trigger that is not the current one leaves the button alone.
  Destroy(first.root);
  Step();
  EXPECT_TRUE(enterBtn->activeSelf());
  Destroy(second.root);
  Step();
  EXPECT_FALSE(gc->iteractable);
  EXPECT_FALSE(enterBtn->activeSelf());
}

TEST_F(VehicleTriggerTest, ContactsOtherThanThePlayerCharacterAreIgnored) {
  CarRig parked = MakeCar("Parked", Vector3(20, 0, 0));
  // A driven car carries the player tag but is not the character.
  Build([&] {
    auto* other = GameObject::Create("PlayerCar", parked.trigger->transform()->position());
    other->set_tag("Player");
    other->AddComponent<Rigidbody>()->set_useGravity(false);
    other->AddComponent<BoxCollider>()->set_size(Vector3(0.5f, 0.5f, 0.5f));
    return other;
  });
  enterBtn->SetActive(false);
  Step(3);
  EXPECT_FALSE(gc->iteractable);
  EXPECT_FALSE(enterBtn->activeSelf());
}

TEST_F(VehicleTriggerTest, TheEnterButtonBoardsTheOfferedVehicle) {
  CarRig rig = MakeCar("Coupe", Vector3(20, 0, 0));
  WalkInto(rig);
  gc->OnDoorBtnClick();
  EXPECT_TRUE(log.Contains("simple vehicle trigger"));
  EXPECT_FALSE(gc->iteractable) << "taken when the boarding starts";
  EXPECT_EQ(character->currentVehicle.get(), rig.car);
  EXPECT_TRUE(rig.car->isEntering);
  Wait(1.7);
  EXPECT_TRUE(rig.controller->canControl);
  EXPECT_FALSE(enterBtn->activeSelf()) << "no offer while riding";
}

TEST_F(VehicleTriggerTest, AnAdGatedVehicleAsksForAnAdNamedAfterItsTemplate) {
  auto* ads = Build([] {
    auto* go = GameObject::Create("AdController");
    return go->AddComponent<FakeAdController>();
  });
  CarRig rig = MakeCar("Ferrari(Clone)", Vector3(20, 0, 0));
  rig.car->useAdToEnter = true;
  WalkInto(rig);

  gc->OnDoorBtnClick();
  EXPECT_EQ(ads->CountShowAd(AdController::AdType::REWARDED, "Ferrari_Enter"), 1);
  EXPECT_FALSE(rig.car->isEntering) << "nothing happens without the reward";
  EXPECT_TRUE(gc->iteractable == rig.trigger);
  EXPECT_TRUE(rig.car->useAdToEnter);

  ads->DeliverReward();
  EXPECT_FALSE(gc->iteractable);
  EXPECT_FALSE(rig.car->useAdToEnter);
  EXPECT_TRUE(rig.car->isEntering);
  Wait(1.7);
  character->ExitVehicle();
  Wait(2.1);

  // Later boardings need no ad.
  WalkInto(rig);
  EXPECT_FALSE(badge->activeSelf());
  gc->OnDoorBtnClick();
  EXPECT_EQ(ads->CountShowAd(AdController::AdType::REWARDED, "Ferrari_Enter"), 1);
  EXPECT_TRUE(rig.car->isEntering);
}

TEST_F(VehicleTriggerTest, BoardingNothingLogsAnErrorAndExitingNothingOnlyDropsTheHands) {
  character->EnterVehicle();
  EXPECT_TRUE(log.Contains("current Vehicle or Traffic vehicle is null"));
  EXPECT_TRUE(thirdPerson->enabled()) << "the character keeps its own control";

  ik->ikActive = true;
  gc->OnExitBtnClick();
  EXPECT_FALSE(ik->ikActive);
  EXPECT_TRUE(OnFoot());
}

}  // namespace
}  // namespace cs::test
