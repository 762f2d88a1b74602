// Boarding and leaving: the base sequences' timings, what the character and the session
// controller look like at each end, and the busy guards of cars and bikes.
#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "vehicle_fixture.h"
#include "world/object_placer.h"

namespace cs::test {
namespace {

// Each test starts a boarding with FollowVehicle or a leaving with ExitVehicle on a rig built by
// the fixture, then steps the clock to just before and just after the moment something should
// change. Waits add up from that first request, so inserting a step or reordering calls shifts the
// later checks. Car and bike exits brake for half a second before the 1.5 s leaving sequence,
// while the base vehicle goes straight to leaving. Events are counted from the animator's
// parameter history, which tests clear when earlier ones would spoil the count.
class VehicleBoardingTest : public VehicleFixture {};

// A vehicle with only the base behaviour.
class PlainVehicle : public Vehicle {};

// The two times differ by the 1.1 s the driver needs to get out: 1.65 + 1.1 = 2.75.
TEST_F(VehicleBoardingTest, SeatedAfterTheDefaultTimingsWithAndWithoutADriver) {
  struct Case {
    bool driver;
    double seatedAt;
  };
  for (Case c : {Case{false, 1.65}, Case{true, 2.75}}) {
    SCOPED_TRACE(c.driver ? "with a driver" : "empty car");
    CarRig rig = MakeCar(c.driver ? "Taxi" : "Coupe", Vector3(10, 0, 10), c.driver);
    // Both cases share one character, so without this the second case would also count the first
    // one's CarEnter.
    animator->ClearParameterHistory();
    character->FollowVehicle(rig.car);

    EXPECT_TRUE(rig.car->isEntering);
    EXPECT_EQ(character->transform()->position(), rig.door->position())
        << "boarding starts at the door";
    EXPECT_EQ(animator->GetBool("KickPassenger"), c.driver);
    EXPECT_EQ(animator->CountParameterEvents("CarEnter"), 1);
    EXPECT_FALSE(thirdPerson->enabled());
    EXPECT_TRUE(playerBody->isKinematic());

    // Stops 0.05 s short, at 1.60 s or 2.70 s. The 0.1 s wait further down lands 0.05 s past the
    // mark, so the seating moment is pinned from both sides.
    Wait(c.seatedAt - 0.05);
    EXPECT_TRUE(rig.car->isEntering);
    EXPECT_EQ(character->transform()->parent(), nullptr);
    EXPECT_FALSE(gc->carCamera->gameObject()->activeSelf());

    Wait(0.1);
    EXPECT_FALSE(rig.car->isEntering);
    EXPECT_EQ(character->transform()->parent(), rig.seat);
    EXPECT_LT(Vector3::Distance(character->transform()->position(), rig.seat->position()), 1e-3f);
    EXPECT_TRUE(ik->ikActive);
    EXPECT_EQ(ik->IkPoints.leftHand.get(), rig.leftHand);
    EXPECT_EQ(ik->IkPoints.rightHand.get(), rig.rightHand);
    // The car's own sequence hands control over right after the seat is taken.
    EXPECT_TRUE(gc->carCamera->gameObject()->activeSelf());
    EXPECT_TRUE(rig.controller->canControl);
    EXPECT_TRUE(rig.controller->engineRunning);
    EXPECT_EQ(gc->currentPlayerTransform.get(), rig.root->transform());
    EXPECT_EQ(rig.body->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);

    // Back out for the next case.
    character->ExitVehicle();
    // Half a second of braking plus 1.5 s of leaving makes 2.0 s; the rest is margin.
    Wait(2.2);
    // Fatal, because the next case boards with the same character and needs it free and on foot.
    ASSERT_TRUE(OnFoot());
  }
}

TEST_F(VehicleBoardingTest, TheThrownOutDriverPlaysOutAndIsGoneTwoSecondsLater) {
  CarRig rig = MakeCar("Taxi", Vector3(10, 0, 10), true);
  Animator* driverAnimator = rig.driver->GetComponent<Animator>();
  character->FollowVehicle(rig.car);
  Wait(0.55);
  EXPECT_EQ(rig.driver->transform()->parent(), nullptr) << "detached, keeping its pose";
  EXPECT_EQ(driverAnimator->CountParameterEvents("Out"), 1);
  // Out at 0.5 s, 1.1 s to get out, then removed 2 s later: gone at 3.6 s.
  Wait(3.5 - 0.55);
  // At 3.5 s the car still refers to the driver, although he was detached long before. Detaching
  // does not clear the field; his removal does, which the check at 3.7 s sees.
  EXPECT_TRUE(rig.car->passenger);
  Wait(0.2);
  EXPECT_FALSE(rig.car->passenger);

  // The next boarding has no driver to throw out.
  character->ExitVehicle();
  Wait(2.2);
  character->FollowVehicle(rig.car);
  // A bool parameter holds its value until it is written again, so this boarding has to put false
  // over the true left by the first one.
  EXPECT_FALSE(animator->GetBool("KickPassenger"));
}

TEST_F(VehicleBoardingTest, BaseLeavingPutsThePlayerOnFootAfterOneAndAHalfSeconds) {
  Rig rig;
  PlainVehicle* vehicle = nullptr;
  Build([&] {
    rig.root = GameObject::Create("Cart", Vector3(-10, 0, 5));
    vehicle = rig.root->AddComponent<PlainVehicle>();
    Dress(rig, vehicle, false);
    return rig.root;
  });
  character->FollowVehicle(vehicle);
  Wait(1.7);
  ASSERT_EQ(character->transform()->parent(), rig.seat);
  // Switched off by hand so that the check at the end passes only if leaving turns it on again.
  gc->characterCamera->SetActive(false);

  animator->ClearParameterHistory();
  character->ExitVehicle();
  EXPECT_TRUE(vehicle->isExiting);
  EXPECT_FALSE(ik->ikActive) << "the hands let go as soon as the exit is asked for";
  EXPECT_EQ(animator->CountParameterEvents("CarExit"), 1);
  // The waits of 1.45 s and 0.1 s end at 1.45 s and 1.55 s, on either side of the 1.5 s leaving
  // time.
  Wait(1.45);
  EXPECT_FALSE(OnFoot());
  Wait(0.1);
  EXPECT_TRUE(OnFoot());
  EXPECT_FALSE(vehicle->isExiting);
  // Standing there under physics again.
  EXPECT_LT(Vector3::Distance(character->transform()->position(), rig.door->position()), 0.05f);
  // The door is turned by -90 degrees, far from where an angle wraps round, so the two yaws can be
  // compared by plain subtraction.
  EXPECT_NEAR(character->transform()->eulerAngles().y, rig.door->eulerAngles().y, 0.5f);
  EXPECT_TRUE(gc->characterCamera->activeSelf());
  EXPECT_EQ(gc->currentPlayerTransform.get(), character->transform());
}

TEST_F(VehicleBoardingTest, LeavingACarBrakesFirstAndLeavesNoDrag) {
  CarRig rig = MakeCar("Coupe", Vector3(10, 0, 10));
  // A drag other than zero at the start tells a reset to zero apart from a return to the old
  // value.
  rig.body->set_drag(0.3f);
  character->FollowVehicle(rig.car);
  Wait(1.7);
  ASSERT_TRUE(rig.controller->canControl);

  character->ExitVehicle();
  EXPECT_FALSE(rig.car->isExiting) << "the brake comes before the leaving sequence";
  // Halfway through the half-second brake. The next wait brings the total to 0.55 s, just after
  // the brake has ended and the leaving sequence has begun.
  Wait(0.25);
  EXPECT_GT(rig.body->drag(), 100.0f);
  Wait(0.3);
  EXPECT_TRUE(rig.car->isExiting);
  EXPECT_EQ(rig.body->drag(), 0.0f) << "not the 0.3 it had before boarding";
  EXPECT_FALSE(rig.controller->engineRunning);
  EXPECT_EQ(rig.body->collisionDetectionMode(), CollisionDetectionMode::Discrete);
  Wait(1.5);
  EXPECT_TRUE(OnFoot());
  EXPECT_FALSE(rig.controller->canControl);
  EXPECT_EQ(rig.body->drag(), 0.0f);
}

TEST_F(VehicleBoardingTest, RequestsDuringABoardingOrLeavingAreIgnored) {
  CarRig rig = MakeCar("Coupe", Vector3(10, 0, 10));
  character->FollowVehicle(rig.car);
  // Enter again and exit while boarding: neither starts anything.
  rig.car->Enter(character);
  character->ExitVehicle();
  // The history was not cleared, so this counts the first boarding and would show 2 if the
  // repeated Enter had got through.
  EXPECT_EQ(animator->CountParameterEvents("CarEnter"), 1);
  EXPECT_FALSE(Tweens::IsTweening(rig.body)) << "no brake while boarding";
  Wait(1.7);

  // Two exits within the half-second brake: two brakes run, the second leaving is ignored.
  animator->ClearParameterHistory();
  character->ExitVehicle();
  // The second brake starts 0.1 s after the first, so they end at 0.5 s and 0.6 s. The checks at
  // 0.55 s and 0.65 s see the first one start the leaving and the second one add no further
  // CarExit.
  Wait(0.1);
  character->ExitVehicle();
  Wait(0.45);
  EXPECT_TRUE(rig.car->isExiting);
  Wait(0.1);
  EXPECT_EQ(animator->CountParameterEvents("CarExit"), 1);
  Wait(1.5);
  EXPECT_TRUE(OnFoot());
  EXPECT_FALSE(rig.car->isExiting);
  EXPECT_EQ(animator->CountParameterEvents("CarExit"), 1);
}

TEST_F(VehicleBoardingTest, ExitDuringABikesBoardingStillTakesControlAwayUntilSeated) {
  BikeRig rig = MakeBike("Sport", Vector3(-10, 0, -10));
  rig.body->set_drag(0.2f);
  character->FollowVehicle(rig.bike);
  Wait(0.2);
  character->ExitVehicle();
  EXPECT_TRUE(Tweens::IsTweening(rig.body)) << "a bike brakes without a busy test";
  // The brake started at 0.2 s and ends at 0.7 s; this check is at 0.8 s, well before the seat is
  // taken at 1.65 s.
  Wait(0.6);
  EXPECT_FALSE(rig.bike->isExiting) << "the leaving is ignored while boarding";
  EXPECT_EQ(animator->CountParameterEvents("BikeExit"), 0);
  EXPECT_EQ(rig.body->drag(), 0.0f);
  EXPECT_FALSE(rig.controller->canControl);

  Wait(1.0);
  EXPECT_FALSE(rig.bike->isEntering);
  EXPECT_TRUE(rig.controller->canControl) << "seated: the bike is handed over after all";
  EXPECT_TRUE(gc->bikeCamera->gameObject()->activeSelf());
  EXPECT_EQ(gc->bikeCamera->target.get(), rig.root->transform());
}

TEST_F(VehicleBoardingTest, BoardingReportsItsEventAndReleasesThePlacer) {
  CarRig rig = MakeCar("Coupe", Vector3(10, 0, 10));
  ObjectPlacer* placer = Build([&] {
    auto* spot = GameObject::Create("Spot")->AddComponent<ObjectPlacer>();
    spot->currentVehicle = rig.root;
    return spot;
  });
  rig.car->objectPlacer = placer;
  rig.car->sendEventOnEnter = true;
  rig.car->eventNameOnEnter = "Coupe_Entered";

  character->FollowVehicle(rig.car);
  // Checked without a wait: the placer lets go and the event is logged inside the FollowVehicle
  // call, not when the seat is reached.
  EXPECT_FALSE(placer->currentVehicle);
  // The log holds the configured name with QX_ put in front.
  EXPECT_EQ(log.Count("QX_Coupe_Entered"), 1);
  Wait(1.7);
  character->ExitVehicle();
  // Past the 2.0 s of braking and leaving, so the busy guard no longer turns the next boarding
  // away.
  Wait(2.1);
  character->FollowVehicle(rig.car);
  EXPECT_EQ(log.Count("QX_Coupe_Entered"), 2) << "on every boarding";
}

TEST_F(VehicleBoardingTest, BrakeLightsFollowTheBrakeInputEvenWhileParked) {
  CarRig lit = MakeCar("Lit", Vector3(10, 0, 10));
  CarRig dark = MakeCar("Dark", Vector3(-10, 0, 10), false, false);
  lit.controller->externalController = true;
  dark.controller->externalController = true;
  // The 0.05 shows that a light touch is enough to switch the lamp on, and the zeros after
  // non-zero values show it going off again. The dark car runs the same frames to prove that a
  // missing lamp is tolerated.
  for (float brake : {0.0f, 0.6f, 1.0f, 0.0f, 0.05f, 0.0f}) {
    lit.controller->brakeInput = brake;
    dark.controller->brakeInput = brake;
    Step();
    EXPECT_EQ(lit.brakeLight->activeSelf(), brake > 0.0f) << "brake " << brake;
  }
  EXPECT_EQ(dark.car->brakeLight.get(), nullptr);
}

}  // namespace
}  // namespace cs::test
