// The rideable animals of the gameplay scene, ridden by the scene's own player: mounting and
// dismounting, the joystick and jump rules, the jump grace times, air control, and death.
#include "animals/controlable_animal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>

#include "animals/animal_camera.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "support/gameplay_scene_fixture.h"
#include "world/damage.h"

namespace cs::test {
namespace {

// Works on the horse and its motor, both looked up again in each SetUp because they belong to the
// opened scene.
class ControlableAnimalTest : public GameplaySceneFixture {
 protected:
  void SetUp() override {
    GameplaySceneFixture::SetUp();
    Open();
    horse = Named<ControlableAnimal>("Horse(Clone)");
    ASSERT_NE(horse, nullptr);
    motor = horse->Motor.get();
    ASSERT_NE(motor, nullptr);
    // The horse needs a moment to settle. The tests take standing on stable ground as their
    // starting point, since ground height and jump grace times are measured from it.
    StepSeconds(0.5);
    ASSERT_TRUE(motor->GroundingStatus.IsStableOnGround);
  }

  // The player's way on: stand at the animal's side, press the enter button.
  void StartMounting(ControlableAnimal* animal) {
    PlacePlayer(animal->doorPoint->position());
    Step(3);
    gc->OnDoorBtnClick();
  }
  void Mount(ControlableAnimal* animal) {
    StartMounting(animal);
    // Boarding runs over time, so control passes to the animal only after this wait. Tests that
    // need the moments in between call StartMounting instead.
    StepSeconds(1.4);
    ASSERT_TRUE(animal->activeControl);
  }
  int Jumps() const { return horse->animator->CountStateEntries("Jump"); }
  float PlanarSpeed() const {
    // Dropping the vertical part keeps falling and jumping out of the speed, so the same measure
    // serves on the ground and in the air.
    return Vector3::ProjectOnPlane(motor->BaseVelocity, Vector3::up()).magnitude();
  }
  // Lifts the ridden horse `height` above where it stands.
  void Lift(float height) {
    // The move goes through the motor, which drives the horse's position. The frame after it lets
    // the motor find that the ground is gone.
    motor->SetPosition(horse->transform()->position() + Vector3(0, height, 0));
    Step();
  }

  ControlableAnimal* horse = nullptr;
  KinematicCharacterMotor* motor = nullptr;
};

TEST_F(ControlableAnimalTest, MountsAndDismountsThroughTheBoardingSequences) {
  StartMounting(horse);
  Step();
  EXPECT_TRUE(horse->animator->GetBool("ActiveControl")) << "set as soon as mounting starts";
  EXPECT_FALSE(horse->activeControl);
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Character);
  StepSeconds(1.4);
  EXPECT_TRUE(horse->activeControl);
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Animal);
  EXPECT_EQ(gc->animalCamera->FollowNode.get(), horse->transform());
  EXPECT_EQ(gc->CurrentPlayerTransform(), horse->transform());
  EXPECT_EQ(player->transform()->parent(), horse->sitPoint.get());
  EXPECT_EQ(player->currentVehicle.get(), horse);

  gc->OnExitBtnClick();
  EXPECT_FALSE(horse->activeControl);
  EXPECT_FALSE(horse->animator->GetBool("ActiveControl"));
  EXPECT_EQ(player->currentVehicle.get(), nullptr) << "the animal lets go of itself at once";
  // Leaving has two stages: the animal's own flags and the player's vehicle are cleared in the
  // call itself, while the control mode, the parent and the player's place at the door point
  // follow at the end of the sequence.
  StepSeconds(1.2);
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Character);
  EXPECT_EQ(player->transform()->parent(), nullptr);
  EXPECT_LT(Vector3::Distance(player->transform()->position(), horse->doorPoint->position()),
            0.05f);
}

TEST_F(ControlableAnimalTest, ADismountAskedForWhileMountingIsIgnored) {
  StartMounting(horse);
  StepSeconds(0.5);
  // This falls in the middle of boarding. The later exit, asked for once the rider is seated, must
  // work normally, which shows that the ignored one left nothing behind that blocks it.
  gc->OnExitBtnClick();
  StepSeconds(1.0);
  EXPECT_TRUE(horse->activeControl);
  EXPECT_EQ(player->currentVehicle.get(), horse);
  gc->OnExitBtnClick();
  StepSeconds(1.2);
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Character);
  EXPECT_FALSE(horse->activeControl);
}

TEST_F(ControlableAnimalTest, DiagonalInputIsNoFasterThanStraight) {
  Mount(horse);
  struct Case {
    float h, v, length;
  };
  // Only lengths above 1 are cut: (1, 1) has length 1.41 and becomes 1, while (0.3, 0.4) keeps its
  // 0.5. Scaling every input to length 1 would fail the last case, as a half-pushed stick would
  // then give full speed.
  for (Case c : {Case{1, 0, 1}, Case{1, 1, 1}, Case{-1, -1, 1}, Case{0.3f, 0.4f, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
    TouchInput::SetAxis("Horizontal", c.h);
    TouchInput::SetAxis("Vertical", c.v);
    Step();
    EXPECT_NEAR(horse->moveInputVector().magnitude(), c.length, 1e-4f);
  }
  TouchInput::SetAxis("Horizontal", 1);
  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(1.0);
  EXPECT_NEAR(PlanarSpeed(), horse->MaxStableMoveSpeed, 0.2f);
}

TEST_F(ControlableAnimalTest, JumpsOnlyWhileSteered) {
  Mount(horse);
  const float ground = horse->transform()->position().y;
  TouchInput::PressButton("Jump");
  // The wait is twice the 0.15 s grace time, so this request has lapsed before the stick is pushed
  // and the one jump counted below comes from the second press.
  StepSeconds(0.3);
  EXPECT_EQ(Jumps(), 0) << "the stick is centred";
  EXPECT_NEAR(horse->transform()->position().y, ground, 0.02f);

  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(0.2);
  TouchInput::PressButton("Jump");
  StepSeconds(0.2);
  EXPECT_EQ(Jumps(), 1);
  EXPECT_GT(horse->transform()->position().y, ground + 1.0f);
}

TEST_F(ControlableAnimalTest, JumpGraceTimesBeforeAndAfterGround) {
  struct Case {
    const char* name;
    float height;      // lifted this high, falling from rest
    float pressAfter;  // seconds after the lift
    bool jumps;
  };
  // A 3 m drop takes 0.45 s at 30 m/s^2; both grace times are 0.15 s.
  const Case cases[] = {
      {"just after leaving the ground", 10.0f, 0.05f, true},
      {"long after leaving the ground", 10.0f, 0.4f, false},
      {"just before landing", 3.0f, 0.38f, true},
      {"too long before landing", 3.0f, 0.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case resets the count of jumps and puts the horse back on the ground.
    // SetUp also renews the horse and motor pointers.
    TearDown();
    SetUp();
    Mount(horse);
    // A slight push is enough to meet the rule that jumps need steering. With the stick centred
    // every case would end without a jump.
    TouchInput::SetAxis("Vertical", 0.2f);
    Step();
    Lift(c.height);
    // In the 3 m drop a press at 0.38 s comes 0.07 s before landing, within the grace time, and
    // one at 0.2 s comes 0.25 s before, outside it. The 10 m drop lasts about 0.8 s, so a press at
    // 0.4 s is too far from both the start and the landing.
    StepSeconds(c.pressAfter);
    TouchInput::PressButton("Jump");
    StepSeconds(0.5);
    EXPECT_EQ(Jumps(), c.jumps ? 1 : 0);
    EXPECT_FALSE(horse->jumpRequested()) << "a request never outlives its grace time";
  }
}

TEST_F(ControlableAnimalTest, TwoJumpsNeverChainInTheAir) {
  Mount(horse);
  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(0.3);
  TouchInput::PressButton("Jump");
  StepSeconds(0.2);
  ASSERT_EQ(Jumps(), 1);
  // Gravity alone makes the upward speed fall from frame to frame, so a second jump in the air
  // would show as a rise even if the animator missed it.
  float rising = motor->BaseVelocity.y;
  TouchInput::PressButton("Jump");
  Step();
  EXPECT_EQ(Jumps(), 1);
  EXPECT_LT(motor->BaseVelocity.y, rising);
  // The horse lands during this second. The count staying at 1 shows that the press made in the
  // air was not kept for the landing.
  StepSeconds(1.0);
  EXPECT_EQ(Jumps(), 1);
  ASSERT_TRUE(motor->GroundingStatus.IsStableOnGround);
  StepSeconds(0.1);
  TouchInput::PressButton("Jump");
  StepSeconds(0.1);
  EXPECT_EQ(Jumps(), 2) << "back on the ground the next jump works";
}

TEST_F(ControlableAnimalTest, AirControlIsCappedAtFifteenButKeepsGreaterSpeed) {
  Mount(horse);
  // High enough to stay airborne throughout: at 60 frames a second the roughly 170 frames below
  // last under 3 s, a fall of about 125 m at 30 m/s^2.
  Lift(150.0f);
  TouchInput::SetAxis("Vertical", 1);
  float fastest = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Step();
    fastest = std::max(fastest, PlanarSpeed());
  }
  EXPECT_LE(fastest, horse->MaxAirMoveSpeed + 1e-3f);
  // The lower bound shows that steering really brings the horse up to the cap. Without it, a horse
  // that hardly moved in the air would pass.
  EXPECT_GT(fastest, 14.0f);

  // Already faster than the cap: steering turns it but adds nothing.
  horse->AddVelocity(motor->CharacterForward * 15.0f);
  Step(2);
  float before = PlanarSpeed();
  ASSERT_GT(before, 25.0f);
  TouchInput::SetAxis("Vertical", 0);
  TouchInput::SetAxis("Horizontal", 1);
  for (int i = 0; i < 20; ++i) {
    Step();
    float now = PlanarSpeed();
    EXPECT_LE(now, before + 1e-3f);
    // Each frame is compared with the one before, not with the starting speed, so the speed may
    // drop but a rise after a drop is still caught.
    before = now;
  }
}

TEST_F(ControlableAnimalTest, DiesOnceAndLeavesTheScene) {
  auto* dog = Named<ControlableAnimal>("Dog(Clone)");
  ASSERT_NE(dog, nullptr);
  Ref<GameObject> body = dog->gameObject();
  GameObject* volume = dog->transform()->Find("EnterTrigger")->gameObject();
  dog->health = 10.0f;
  dog->ApplyDamage(15.0f);
  EXPECT_TRUE(dog->isDead());
  EXPECT_FLOAT_EQ(dog->health, -5.0f);
  EXPECT_FALSE(volume->activeSelf()) << "no more mounting";
  // Health keeps falling after death, from -5 to -15 and then to -20, while the death animation is
  // entered once and the removal still comes about 3 s after the first, fatal hit.
  dog->ApplyDamage(10.0f);
  // The weapons' way in.
  dog->gameObject()->SendMessage("ApplyDamage", std::any(5.0f));
  EXPECT_FLOAT_EQ(dog->health, -20.0f);
  Step();
  EXPECT_EQ(dog->animator->CountStateEntries("Die"), 1);
  StepSeconds(2.9);
  EXPECT_TRUE(body);
  StepSeconds(0.2);
  EXPECT_FALSE(body);
}

TEST_F(ControlableAnimalTest, KillingTheRiddenAnimalThrowsTheRiderOffWithBlastDamage) {
  Mount(horse);
  ThirdPersonController* body = player->thirdPersonController.get();
  ASSERT_NE(body, nullptr);
  horse->ApplyDamage(horse->health);
  // No frame passes between the fatal hit and these checks: the rider is released inside
  // ApplyDamage, without the timed dismounting sequence.
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Character);
  EXPECT_EQ(player->transform()->parent(), nullptr);
  EXPECT_EQ(gc->CurrentPlayerTransform(), player->transform());
  EXPECT_FLOAT_EQ(body->lastDamage.damageValue, 200.0f);
  EXPECT_EQ(SenderTypeOf(body->lastDamage), DamageSenderType::Blast);
  EXPECT_FALSE(horse->activeControl);
  // Off for good: the exit button finds nothing to leave.
  gc->OnExitBtnClick();
  EXPECT_FALSE(horse->isExiting);
}

}  // namespace
}  // namespace cs::test
