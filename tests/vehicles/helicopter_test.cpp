// The helicopter on the city's helipad, boarded and left by the real player: when flight control
// begins, the alternating rocket pods, the jump out and the shut-down.
#include "vehicles/helicopter.h"

#include <gtest/gtest.h>

#include "gameplay_city_fixture.h"
#include "platform/packages/helicopter/helicopter_camera.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/packages/weapons/projectile.h"
#include "world/police_system.h"

namespace cs::test {
namespace {

// Uses the helicopter where the city places it, with its two rocket pods. Control passes late on
// both sides: it begins once the pilot is seated and ends once he is out, so the tests step time
// after each button press before they check.
class HelicopterBoardingTest : public GameplayCityFixture {
 protected:
  void SetUp() override {
    GameplayCityFixture::SetUp();
    heli = Find("Helicopter");
    ASSERT_NE(heli, nullptr);
    controller = heli->GetComponent<HelicopterController>();
    ASSERT_NE(controller, nullptr);
    left = heli->transform()->Find("RocketPodLeft")->gameObject();
    right = heli->transform()->Find("RocketPodRight")->gameObject();
    ASSERT_TRUE(left && right);
  }
  // 1.8 s is 108 frames, just past the point, at most 106 frames after the button press, by which
  // control has begun.
  void BoardAndSit() {
    Board(heli, kBeside);
    StepSeconds(1.8);
    ASSERT_TRUE(controller->controlActive);
  }

  // Inside the boarding volume, beside the pilot's door.
  static constexpr Vector3 kBeside{-2.2f, 1.2f, 0.6f};
  GameObject* heli = nullptr;
  HelicopterController* controller = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
};

TEST_F(HelicopterBoardingTest, FlightControlBeginsOnlyOnceThePilotIsSeated) {
  EXPECT_FALSE(left->activeSelf()) << "parked: launchers hidden";
  EXPECT_EQ(controller->EngineForce, 0.0f);
  Board(heli, kBeside);
  Step();
  EXPECT_FALSE(controller->controlActive) << "not when the button is pressed";
  // Brackets the moment of hand-over: 1 + 90 frames after the button there is no control yet, and
  // 15 frames later, at about 1.77 s, there is. A change to the boarding time has to stay inside
  // this window or the numbers here must move with it.
  StepSeconds(1.5);
  EXPECT_FALSE(controller->controlActive);
  EXPECT_FALSE(Active(gc->heliCamera));
  EXPECT_FALSE(left->activeSelf());

  StepSeconds(0.25);
  EXPECT_TRUE(controller->controlActive);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_TRUE(right->activeSelf());
  EXPECT_TRUE(Active(gc->heliCamera));
  EXPECT_EQ(gc->heliCamera->target.get(), heli->transform());
  EXPECT_TRUE(Active(gc->HeliUI));
  EXPECT_FALSE(Active(gc->characterCamera));
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Helicopter);
  EXPECT_EQ(gc->CurrentPlayerTransform(), heli->transform());
  // The check applies only when the session has a police system; its target has to follow the
  // player into the vehicle.
  if (PoliceSystem* police = gc->policeSystem.get()) {
    EXPECT_EQ(police->target.get(), heli->transform());
  }
  // The pilot stays visible in the seat.
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_EQ(player->transform()->parent(), Find("Helicopter/Seat")->transform());
  StepSeconds(1.0);
  EXPECT_NEAR(controller->EngineForce, controller->idleForce, 0.5f) << "the rotors spin up";
}

TEST_F(HelicopterBoardingTest, TheFireButtonLaunchesRocketsLeftAndRightInTurn) {
  BoardAndSit();
  Launcher* l = left->GetComponent<Launcher>();
  Launcher* r = right->GetComponent<Launcher>();
  gc->LaunchHelicopterWeapon();
  EXPECT_EQ(l->launches(), 1);
  EXPECT_EQ(r->launches(), 0);
  // The second press comes one frame later and goes to the other pod, while the first pod's count
  // stays at 1.
  Step();
  gc->LaunchHelicopterWeapon();
  EXPECT_EQ(l->launches(), 1);
  EXPECT_EQ(r->launches(), 1);
  StepSeconds(0.3);
  gc->LaunchHelicopterWeapon();
  EXPECT_EQ(l->launches(), 2);
  ASSERT_NE(l->lastProjectile(), nullptr);
  Projectile* rocket = l->lastProjectile()->GetComponent<Projectile>();
  ASSERT_NE(rocket, nullptr);
  // The dot product is the part of the rocket's velocity along the helicopter's nose, so a fast
  // rocket flying sideways would fail.
  EXPECT_GT(Vector3::Dot(rocket->velocity(), heli->transform()->forward()), 50.0f)
      << "the rockets fly ahead";
}

TEST_F(HelicopterBoardingTest, LeavingKeepsControlForTheClimbOutThenJumpsAndShutsDown) {
  struct Case {
    const char* name;
    bool airborne;
  };
  // Both cases run in turn on the same helicopter, so each pass must end with it landed and
  // stopped. Board teleports the character, so it does not matter where the last pass left him.
  for (const Case& c : {Case{"on the pad", false}, Case{"hovering", true}}) {
    SCOPED_TRACE(c.name);
    BoardAndSit();
    if (c.airborne) {
      TouchInput::SetAxis("Vertical1", 1.0f);
      // Climbs for 2.5 s, then hovers for a second with the stick centred, and makes sure of the
      // height before leaving.
      StepSeconds(2.5);
      TouchInput::SetAxis("Vertical1", 0.0f);
      StepSeconds(1.0);
      ASSERT_GT(heli->transform()->position().y, 8.0f);
    }
    Leave();
    StepSeconds(1.4);
    // Here control outlasts the exit button by over 1.4 s, whereas the boat gives it up at once.
    EXPECT_TRUE(controller->controlActive) << "control stays on while the pilot climbs out";
    EXPECT_TRUE(left->activeSelf());

    StepSeconds(0.2);
    EXPECT_TRUE(Active(gc->characterCamera));
    EXPECT_FALSE(Active(gc->heliCamera));
    EXPECT_FALSE(controller->controlActive);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_EQ(controller->EngineForce, 0.0f);
    EXPECT_EQ(player->transform()->parent(), nullptr);

    auto* feet = player->GetComponent<ThirdPersonController>();
    float start = player->transform()->position().y;
    float peak = start;
    bool jumped = false;
    // Samples a whole second frame by frame, because a jump can begin and end between two later
    // checks. The peak is kept relative to the height at which the character was let go.
    for (int i = 0; i < 60; ++i) {
      Step();
      peak = std::max(peak, player->transform()->position().y);
      jumped = jumped || feet->isJumping();
    }
    // In the air the character starts high up and falls, so only the case on the pad has ground to
    // jump from.
    if (!c.airborne) {
      EXPECT_TRUE(jumped) << "the character jumps once it is on foot";
      EXPECT_GT(peak - start, 0.8f);
    }
    // Down on the pad with a stopped engine, so the next boarding starts from rest.
    StepSeconds(4.0);
    // A helicopter left hovering above 8 has had five seconds to come down by now.
    EXPECT_LT(heli->transform()->position().y, 0.5f);
    EXPECT_EQ(controller->EngineForce, 0.0f);
    StepSeconds(1.0);
  }
}

}  // namespace
}  // namespace cs::test
