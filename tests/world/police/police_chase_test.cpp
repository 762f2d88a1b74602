// The chase in the real gameplay scene: two stars send police cars after the player, who drives
// off through the streets; they catch up, the officers get out, run after the player on foot
// and shoot; the player takes an empty police car, runs an officer over and drives away.
#include <gtest/gtest.h>

#include "police_units_fixture.h"
#include "world/damager.h"

namespace cs::test {
namespace {

class PoliceChaseTest : public PoliceUnitsFixture {};

TEST_F(PoliceChaseTest, TwoStarsBringAChaseThePlayerEndsInAStolenPoliceCar) {
  OpenGameplay();
  Ref<GameObject> mini = GameObject::Find("MiniCooper(Clone)");
  ASSERT_TRUE(mini);
  ASSERT_TRUE(BoardCar(mini));

  // Off south and east through the car park, out onto the road along its east side and left at
  // the junction south of it (the tank stands in the road west of it).
  ASSERT_TRUE(DriveThrough(
      {Vector3(-74, 0, -12), Vector3(-50, 0, -12), Vector3(-36, 0, -28), Vector3(-30, 0, -37)},
      0.5f, 30.0));

  // Two stars: police cars of kind 1 (two officers each) come round the player, who drives on
  // east along the road.
  police->AddCrime(11);
  Step();
  EXPECT_EQ(police->currentStars, 2);
  ASSERT_TRUE(StepUntil([&] { return police->listOfCars.size() >= 2; }, 1.0));
  ASSERT_TRUE(DriveThrough({Vector3(20, 0, -37)}, 0.5f, 30.0));
  // Brakes to a stop.
  auto* miniDrive = mini->GetComponent<CarController>();
  TouchInput::SetAxis("Vertical", -1.0f);
  ASSERT_TRUE(StepUntil([&] { return miniDrive->speed < 2.0f; }, 5.0));
  TouchInput::SetAxis("Vertical", 0.0f);
  ASSERT_TRUE(mini);
  const Vector3 stoppedAt = mini->transform()->position();
  EXPECT_GT(stoppedAt.x, 0.0f) << "the player got away from the car park";

  // The police catch up and let their crews out near the car.
  ASSERT_TRUE(StepUntil([&] { return !OfficersOnFoot().empty(); }, 40.0))
      << "no crew got out; the player is at " << stoppedAt.x << ", " << stoppedAt.z;
  // A car that stopped next to the player on the way out may have let its crew out back there
  // and been cleared away since: wait for one the crew left here.
  auto emptiedCar = [&]() -> PoliceCar* {
    for (const Ref<GameObject>& c : police->listOfCars)
      if (c && !c->GetComponent<PoliceCar>()->enabled()) return c->GetComponent<PoliceCar>();
    return nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return emptiedCar() != nullptr; }, 40.0))
      << "no police car was left by its crew; the player is at " << stoppedAt.x << ", "
      << stoppedAt.z;
  Ref<PoliceCar> emptied = emptiedCar();
  ASSERT_TRUE(emptied);
  EXPECT_LT(Vector3::Distance(emptied->transform()->position(), stoppedAt), 25.0f);

  // Out of the car, the player is shot at.
  Input::PressKey(KeyCode::R);
  ASSERT_TRUE(StepUntil([&] { return gc->CurrentControlMode() == ControlMode::Character; }, 3.0));
  ASSERT_TRUE(StepUntil([&] { return character->currentHealth < 100.0f; }, 20.0));
  EXPECT_EQ(SenderTypeOf(character->lastDamage), DamageSenderType::Police);
  ASSERT_FALSE(character->isDead);

  // Into the empty police car.
  ASSERT_TRUE(BoardCar(emptied->gameObject()));
  EXPECT_TRUE(emptied->gameObject()->CompareTag("Player"));

  // Down an officer with it: back off for a run-up, then drive at the nearest one. +3 crimes and
  // a pistol on the road.
  auto nearestOfficer = [&]() -> PoliceMan* {
    PoliceMan* best = nullptr;
    for (PoliceMan* m : OfficersOnFoot())
      if (!best ||
          Vector3::Distance(m->transform()->position(), emptied->transform()->position()) <
              Vector3::Distance(best->transform()->position(), emptied->transform()->position()))
        best = m;
    return best;
  };
  Ref<PoliceMan> victim = nearestOfficer();
  ASSERT_TRUE(victim);
  TouchInput::SetAxis("Horizontal", 0.0f);
  TouchInput::SetAxis("Vertical", -1.0f);
  StepUntil(
      [&] {
        return !victim || Vector3::Distance(victim->transform()->position(),
                                            emptied->transform()->position()) > 14.0f;
      },
      3.0);
  TouchInput::SetAxis("Vertical", 0.0f);
  ASSERT_TRUE(emptied);
  if (!victim || victim->isdead) victim = nearestOfficer();
  ASSERT_TRUE(victim);
  int crimesBefore = police->crimesDone;
  bool plusThree = false;
  const bool downed = StepUntil(
      [&] {
        PoliceMan* v = victim.get();
        if (!v) return false;
        if (v->isdead) {
          plusThree = police->crimesDone == crimesBefore + 3;
          return true;
        }
        crimesBefore = police->crimesDone;
        SteerTowards(v->transform()->position(), 1.0f);
        return false;
      },
      12.0);
  ASSERT_TRUE(downed);
  EXPECT_TRUE(plusThree);
  EXPECT_GE(CountNamed("PistolPickup(Clone)"), 1);

  // And away.
  const Vector3 from = emptied->transform()->position();
  TouchInput::SetAxis("Horizontal", 0.0f);
  TouchInput::SetAxis("Vertical", 1.0f);
  // Three officers keep shooting at the car: it only has to get clear before it is wrecked.
  StepUntil(
      [&] { return !emptied || Vector3::Distance(emptied->transform()->position(), from) > 15.0f; },
      4.0);
  TouchInput::SetAxis("Vertical", 0.0f);
  ASSERT_TRUE(emptied) << "the police car was shot to pieces before it got away";
  EXPECT_GT(Vector3::Distance(emptied->transform()->position(), from), 15.0f);
  EXPECT_EQ(gc->CurrentPlayerTransform(), emptied->transform());
  // The officers shot at the car while the player sat in it.
  EXPECT_LT(emptied->GetComponent<Damager>()->currentHP, 100.0f);
}

}  // namespace
}  // namespace cs::test
