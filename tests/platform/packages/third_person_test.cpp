// The third-person character: locomotion, jumping and stamina, health and death, input lock,
// swimming, and the input, shooter, melee and footstep components.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/footstep.h"
#include "platform/packages/third_person/melee_manager.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/third_person/third_person_input.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// Records every hit delivered through the "ApplyDamage" message.
class DamageRecorder : public Behaviour {
 public:
  // Hits stay in delivery order until a test clears them, so one recorder can serve several phases
  // of a test.
  std::vector<CharacterDamage> hits;
  void Awake() override {
    RegisterHandler("ApplyDamage", [this](const std::any& a) {
      // The pointer form of any_cast yields null when the message carries another type, so such a
      // message is skipped instead of throwing.
      if (auto* d = std::any_cast<CharacterDamage>(&a)) hits.push_back(*d);
    });
  }
};

// Gives each test a fresh player, standing on flat ground, that carries the whole set of
// third-person components. Tests drive it through Input and TouchInput or by calling the
// controller directly, then step the engine and read the result back from the components.
class ThirdPersonTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Build([&] {
      // The box is 1 m thick and centred at y = -0.5, which puts its top face at y = 0. Heights in
      // the tests are measured from there.
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      ground->AddComponent<BoxCollider>()->set_size(Vector3(400, 1, 400));
      // The capsule below is 2 m high, so a body centred at y = 1 has its feet on the ground. That
      // is why the swimming test subtracts 1 from the position to get the feet.
      auto* go = GameObject::Create("Player", Vector3(0, 1, 0));
      body = go->AddComponent<Rigidbody>();
      body->set_mass(70);
      auto* capsule = go->AddComponent<CapsuleCollider>();
      capsule->set_radius(0.35f);
      capsule->set_height(2.0f);
      controller = go->AddComponent<ThirdPersonController>();
      input = go->AddComponent<ThirdPersonInput>();
      shooter = go->AddComponent<ShooterManager>();
      melee = go->AddComponent<MeleeManager>();
      footstep = go->AddComponent<Footstep>();
      footstep->audioSource = go->AddComponent<AudioSource>();
      swimming = go->AddComponent<Swimming>();
      return go;
    });
    // These frames let the body settle, because tests assume a grounded character from their first
    // line on.
    Step(10);
  }

  Vector3 Position() const { return body->position(); }
  // Advances the simulation and returns the net displacement divided by the time. Height is
  // dropped, so falling or floating up does not count as speed. A path that bends would read
  // slower than the character really moved.
  float GroundSpeedOver(double seconds) {
    Vector3 a = Position();
    StepSeconds(seconds);
    Vector3 b = Position();
    b.y = a.y;
    return Vector3::Distance(a, b) / static_cast<float>(seconds);
  }

  // SetUp fills these pointers from the built object; the fixture does not delete them.
  Rigidbody* body = nullptr;
  ThirdPersonController* controller = nullptr;
  ThirdPersonInput* input = nullptr;
  ShooterManager* shooter = nullptr;
  MeleeManager* melee = nullptr;
  Footstep* footstep = nullptr;
  Swimming* swimming = nullptr;
};

TEST_F(ThirdPersonTest, StickDeflectionWalksRunsAndTheSprintSpendsStamina) {
  EXPECT_TRUE(controller->isGrounded());
  struct Case {
    float stick;
    bool sprint;
    float speed;
  };
  for (Case c : {Case{0.35f, false, 1.0f}, Case{1.0f, false, 4.5f}, Case{1.0f, true, 6.5f}}) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick << " sprint " << c.sprint);
    TouchInput::SetAxis("Vertical", c.stick);
    Input::SetKey(KeyCode::LeftShift, c.sprint);
    // Each case starts with full stamina, so what an earlier case spent cannot affect the check
    // below.
    controller->currentStamina = controller->maxStamina;
    StepSeconds(1.0);  // up to speed
    EXPECT_NEAR(GroundSpeedOver(0.5), c.speed, 0.15f);
    EXPECT_EQ(controller->isSprinting(), c.sprint);
    if (c.sprint) {
      // By now the sprint has lasted 1.5 s: one second to get up to speed and half a second of
      // measuring.
      EXPECT_LT(controller->currentStamina, controller->maxStamina - 15.0f);
    }
  }
  // Out of stamina the sprint falls back to a run.
  controller->currentStamina = 0.0f;
  // The stick and the sprint key are still held from the last case, so only the empty stamina can
  // bring the speed down from 6.5 to 4.5 m/s.
  StepSeconds(0.5);
  EXPECT_FALSE(controller->isSprinting());
  EXPECT_NEAR(GroundSpeedOver(0.5), 4.5f, 0.3f);
  Input::SetKey(KeyCode::LeftShift, false);
  TouchInput::SetAxis("Vertical", 0.0f);
  StepSeconds(1.0);
  EXPECT_LT(controller->horizontalSpeed(), 0.1f);
}

TEST_F(ThirdPersonTest, MovementIsRelativeToTheCameraAndTheCharacterFacesIt) {
  auto* camera = Build([] {
    // The camera also looks 20 degrees down. Only its heading may steer the character, so the
    // pitch must not leak into the movement.
    return GameObject::Create("Camera", Vector3(0, 3, 0), Quaternion::Euler(20, 90, 0))
        ->transform();
  });
  controller->cameraTarget = camera;
  Vector3 start = Position();
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(1.5);
  TouchInput::SetAxis("Vertical", 0.0f);
  Vector3 moved = Position() - start;
  EXPECT_GT(moved.x, 3.0f) << "forward is the camera's heading, +X";
  EXPECT_NEAR(moved.z, 0.0f, 0.2f);
  EXPECT_NEAR(body->rotation().eulerAngles().y, 90.0f, 2.0f);
}

TEST_F(ThirdPersonTest, JumpingCostsStaminaUnlessSwitchedOff) {
  // Presses the button once and returns the greatest rise above the height at the moment of the
  // call. The 90 frames have to cover the landing too, since the next jump takes its base from
  // wherever the character is then.
  auto jumpPeak = [&] {
    float base = Position().y;
    TouchInput::PressButton("Jump");
    float peak = base;
    for (int i = 0; i < 90; ++i) {
      Step();
      peak = std::max(peak, Position().y);
    }
    return peak - base;
  };
  // Without recovery the stamina changes only by what a jump costs, so exact values can be
  // compared: 50 - 20 = 30, while 10 is less than the 20 needed.
  controller->staminaRecovery = 0.0f;
  controller->currentStamina = 50.0f;
  EXPECT_NEAR(jumpPeak(), controller->jumpHeight, 0.15f);
  EXPECT_FLOAT_EQ(controller->currentStamina, 30.0f);

  controller->currentStamina = 10.0f;
  EXPECT_LT(jumpPeak(), 0.05f) << "not enough stamina to jump";
  EXPECT_FLOAT_EQ(controller->currentStamina, 10.0f);

  // A free jump (out of a vehicle) goes up with too little stamina and spends none.
  float base = Position().y, peak = base;
  // This calls the controller directly, past the input component. The return value tells whether
  // the jump was accepted.
  EXPECT_TRUE(controller->Jump(false));
  for (int i = 0; i < 90; ++i) {
    Step();
    peak = std::max(peak, Position().y);
  }
  EXPECT_NEAR(peak - base, controller->jumpHeight, 0.15f);
  EXPECT_FLOAT_EQ(controller->currentStamina, 10.0f);

  // The switch covers the ordinary button jump, which was refused above with the same 10 points of
  // stamina.
  controller->jumpUsesStamina = false;
  EXPECT_NEAR(jumpPeak(), controller->jumpHeight, 0.15f);
  EXPECT_FLOAT_EQ(controller->currentStamina, 10.0f);
}

TEST_F(ThirdPersonTest, DamageIsRecordedAndDeathIsAnnouncedOnce) {
  int deaths = 0;
  std::vector<float> received;
  controller->onDead.AddListener([&] { ++deaths; });
  controller->onReceiveDamage.AddListener(
      [&](const CharacterDamage& d) { received.push_back(d.damageValue); });

  CharacterDamage shot;
  shot.damageValue = 30.0f;
  shot.senderType = 1;
  shot.damageType = "Bullet";
  controller->TakeDamage(shot);
  // Health starts at 100, so a hit of 30 leaves 70.
  EXPECT_FLOAT_EQ(controller->currentHealth, 70.0f);
  EXPECT_EQ(controller->lastDamage.senderType, 1);
  EXPECT_EQ(controller->lastDamage.damageType, "Bullet");

  shot.damageValue = 100.0f;
  shot.senderType = 4;
  // The first of these two hits takes 70 - 100, which stops at 0 rather than going to -30. The
  // second finds the character dead and must neither reach the listeners nor announce another
  // death.
  controller->TakeDamage(shot);
  controller->TakeDamage(shot);
  EXPECT_EQ(deaths, 1);
  // Listeners get the full damage of the fatal hit, 100, and not the 70 points of health that were
  // left.
  EXPECT_EQ(received, (std::vector<float>{30.0f, 100.0f})) << "the dead take no more hits";
  EXPECT_EQ(controller->lastDamage.senderType, 4);
  EXPECT_FLOAT_EQ(controller->currentHealth, 0.0f);
  EXPECT_TRUE(controller->isDead);
  EXPECT_TRUE(controller->inputLocked);
  EXPECT_TRUE(controller->isRagdolled());

  // The stick stays pushed until the end of the test, so the movement after the revival needs no
  // new input.
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(0.5);
  EXPECT_EQ(controller->moveInput().y, 0.0f) << "a dead character takes no input";

  // Reviving takes two steps here: the first call restores health, and the second releases the
  // input lock that death had set.
  controller->ResetHealth();
  controller->LockAllInput(false);
  EXPECT_FALSE(controller->isDead);
  EXPECT_FALSE(controller->isRagdolled());
  EXPECT_FLOAT_EQ(controller->currentHealth, controller->maxHealth);
  StepSeconds(1.0);
  EXPECT_GT(controller->horizontalSpeed(), 3.0f);
  EXPECT_NEAR(body->rotation().eulerAngles().x, 0.0f, 1.0f) << "back upright";
  TouchInput::SetAxis("Vertical", 0.0f);
}

TEST_F(ThirdPersonTest, LockedOrDisabledInputLeavesTheCharacterStanding) {
  // The stick is held forward throughout, so each change in speed below comes from the lock or
  // from the input component.
  TouchInput::SetAxis("Vertical", 1.0f);
  controller->LockAllInput(true);
  EXPECT_LT(GroundSpeedOver(0.5), 0.05f);
  controller->LockAllInput(false);
  // The half second includes the start from rest, so the limit lies well below the running speed
  // of 4.5 m/s.
  EXPECT_GT(GroundSpeedOver(0.5), 2.0f);

  input->set_enabled(false);
  StepSeconds(0.5);
  EXPECT_LT(controller->horizontalSpeed(), 0.1f);
  // The disabled component reports zero although the stick is still pushed, so the character does
  // not keep running on its last value.
  EXPECT_EQ(input->vertical(), 0.0f);
  input->set_enabled(true);
  TouchInput::SetAxis("Vertical", 0.0f);
}

TEST_F(ThirdPersonTest, DeepWaterIsSwumAndShallowWaterWalked) {
  Build([] {
    // A pool from z 5 to 45 whose surface is 2 m above the ground.
    auto* pool = GameObject::Create("Pool", Vector3(0, 1, 25));
    auto* box = pool->AddComponent<BoxCollider>();
    box->set_size(Vector3(20, 2, 40));
    // As a trigger the box lets the character pass into it instead of stopping it like a wall.
    box->set_isTrigger(true);
    // The offset counts from the pool's own centre at y = 1, so the surface lies at y = 2, level
    // with the top of the box.
    pool->AddComponent<WaterVolume>()->surfaceOffset = 1.0f;
    return pool;
  });
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(5.0);
  ASSERT_GT(Position().z, 8.0f);
  EXPECT_TRUE(swimming->isSwimming);
  // Gravity is off while swimming and has to come back on the far side, which is checked at the
  // end.
  EXPECT_FALSE(body->useGravity());
  // Floating: feet 1.3 m under the surface.
  EXPECT_NEAR(Position().y - 1.0f, 2.0f - swimming->swimDepth, 0.1f);
  float swimSpeed = GroundSpeedOver(1.0);
  EXPECT_NEAR(swimSpeed, swimming->swimSpeed, 0.2f);
  EXPECT_FALSE(controller->Jump()) << "no jumping while swimming";

  StepSeconds(20.0);
  // The pool ends at z = 45. One metre further on, the capsule with its radius of 0.35 m is wholly
  // outside it.
  ASSERT_GT(Position().z, 46.0f);
  EXPECT_FALSE(swimming->isSwimming) << "out of the water";
  EXPECT_TRUE(body->useGravity());
  TouchInput::SetAxis("Vertical", 0.0f);
}

TEST_F(ThirdPersonTest, TheShootButtonFiresTheGunOrSwingsAFist) {
  DamageRecorder* target = Build([] {
    auto* go = GameObject::Create("Target", Vector3(0, 1.4f, 6));
    go->AddComponent<BoxCollider>()->set_size(Vector3(1, 2, 1));
    return go->AddComponent<DamageRecorder>();
  });
  shooter->hasWeapon = true;
  shooter->damage = 25.0f;
  shooter->senderType = 0;
  TouchInput::SetButton("Shoot", true);
  // Shots fall at the press and about 0.25 s and 0.5 s later. The fourth would be due at 0.75 s,
  // so a frame more or less does not change the count.
  StepSeconds(0.6);
  TouchInput::SetButton("Shoot", false);
  Step();
  // Held for 0.6 s at one shot per 0.25 s.
  EXPECT_EQ(shooter->shotsFired(), 3);
  // A fatal assertion, because the lines below read the first element.
  ASSERT_EQ(target->hits.size(), 3u);
  EXPECT_EQ(target->hits[0].damageValue, 25.0f);
  EXPECT_EQ(target->hits[0].damageType, "Bullet");
  EXPECT_EQ(target->hits[0].sender.get(), controller->transform());

  // Without a gun the same button punches whatever is within reach.
  shooter->hasWeapon = false;
  target->hits.clear();
  // The box is 1 m deep, so its near face is now at z = 0.7, about 0.35 m in front of the player's
  // capsule.
  target->transform()->set_position(Vector3(0, 1, 1.2f));
  Step();
  // A single press, unlike the held button above, so exactly one attack is expected.
  TouchInput::PressButton("Shoot");
  Step(2);
  EXPECT_EQ(melee->attacks(), 1);
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_EQ(target->hits[0].damageType, "Melee");

  melee->set_enabled(false);
  TouchInput::PressButton("Shoot");
  Step(2);
  EXPECT_EQ(melee->attacks(), 1) << "a disabled melee component does nothing";
}

TEST_F(ThirdPersonTest, FootstepsSoundOncePerStride) {
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(1.0);
  int before = footstep->steps();
  // The distance is 9 m, and 9 / 0.8 = 11.25 strides. The tolerance of one covers a stride cut off
  // at either end of the window.
  StepSeconds(2.0);
  // 4.5 m/s for 2 s over strides of 0.8 m.
  EXPECT_NEAR(footstep->steps() - before, 11, 1);
  TouchInput::SetAxis("Vertical", 0.0f);
  // Steps taken while slowing down fall into this second and stay out of the count that follows.
  StepSeconds(1.0);
  before = footstep->steps();
  StepSeconds(1.0);
  EXPECT_EQ(footstep->steps(), before) << "silent while standing";
}

}  // namespace
}  // namespace cs::test
