// The helicopter's flight model on a real rigid body over real ground: lift-off, climb, hover,
// turn and tilt, the ground rule, and the engine at rest.
#include "platform/packages/helicopter/helicopter_controller.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/packages/helicopter/helicopter_camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// Builds a fresh helicopter standing on flat ground for each test, with the controller's rotors,
// sound and launchers wired by hand. Tests steer through the touch axes, let time pass, then read
// the body and the controller.
class HelicopterTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Build([] {
      // Centred half its thickness below zero, so the top of the ground is at y = 0.
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      ground->AddComponent<BoxCollider>()->set_size(Vector3(2000, 1, 2000));
      return ground;
    });
    heli = Build([&] {
      auto* root = GameObject::Create("Heli", Vector3(0, 0.0f, 0));
      body = root->AddComponent<Rigidbody>();
      body->set_mass(1200);
      body->set_drag(0.25f);
      body->set_angularDrag(1.0f);
      auto* cabin = GameObject::Create("Cabin", root->transform());
      cabin->transform()->set_localPosition(Vector3(0, 1.4f, 0));
      cabin->AddComponent<BoxCollider>()->set_size(Vector3(2.0f, 1.6f, 4.5f));
      for (float x : {-0.9f, 0.9f}) {
        auto* skid = GameObject::Create("Skid", root->transform());
        // The skids are 0.1 tall and centred at 0.05, so their undersides are level with the root.
        // A standing helicopter therefore reads a height near 0, which the checks for y below 0.1
        // depend on.
        skid->transform()->set_localPosition(Vector3(x, 0.05f, 0));
        skid->AddComponent<BoxCollider>()->set_size(Vector3(0.15f, 0.1f, 3.0f));
      }
      body->set_centerOfMass(Vector3(0, 1.0f, 0));
      auto* c = root->AddComponent<HelicopterController>();
      c->mainRotor = GameObject::Create("MainRotor", root->transform())->transform();
      c->tailRotor = GameObject::Create("TailRotor", root->transform())->transform();
      auto* sound = GameObject::Create("Engine", root->transform())->AddComponent<AudioSource>();
      // With automatic play off, a playing source later on can only have been started by the
      // controller.
      sound->set_playOnAwake(false);
      sound->set_clip(AudioClip::Create("HeliEngine", 2.0f));
      c->engineSound = sound;
      for (const char* side : {"LeftPod", "RightPod"}) {
        auto* pod = GameObject::Create(side, root->transform());
        pod->SetActive(false);
        c->rocketLaunchers.push_back(pod);
      }
      return c;
    });
    StepSeconds(0.5);
  }
  void TearDown() override {
    // The axes are set through static calls and not on an object of the scene, so a stick left
    // pushed could steer the next test.
    for (const char* a : {"Horizontal", "Vertical", "Horizontal1", "Vertical1"})
      TouchInput::SetAxis(a, 0.0f);
    EngineFixture::TearDown();
  }

  // Folds the 0 to 360 yaw into -180 to 180, so a slight left turn reads -10 and not 350, and
  // checks near zero work on both sides.
  float Heading() const { return Mathf::DeltaAngle(0.0f, body->rotation().eulerAngles().y); }

  // Up to 50 units, then the stick centred until the climb has died away.
  void ClimbToFifty() {
    heli->SetControlActive(true);
    TouchInput::SetAxis("Vertical1", 1.0f);
    // Capped at 1500 steps of 0.02 s, or 30 s, so a helicopter that fails to climb ends the loop
    // instead of hanging the test; the caller has to check the height.
    for (int i = 0; i < 1500 && body->position().y < 50.0f; ++i) Step(1, 0.02);
    TouchInput::SetAxis("Vertical1", 0.0f);
    StepSeconds(4.0, 0.02);
  }

  HelicopterController* heli = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(HelicopterTest, ControlShowsTheLaunchersAndWithoutItTheStickDoesNothing) {
  // The stick is pushed before control is given, so a force of exactly 0 after two seconds shows
  // that input is not read without it.
  TouchInput::SetAxis("Vertical1", 1.0f);
  StepSeconds(2.0);
  EXPECT_EQ(heli->EngineForce, 0.0f);
  EXPECT_LT(body->position().y, 0.1f);
  for (const auto& pod : heli->rocketLaunchers) EXPECT_FALSE(pod->activeSelf());

  heli->SetControlActive(true);
  for (const auto& pod : heli->rocketLaunchers) EXPECT_TRUE(pod->activeSelf());
  heli->SetControlActive(false);
  EXPECT_FALSE(heli->controlActive);
  for (const auto& pod : heli->rocketLaunchers) EXPECT_FALSE(pod->activeSelf());
}

TEST_F(HelicopterTest, OnTheGroundTheEngineIdlesAndTurnAndTiltAreIgnored) {
  heli->SetControlActive(true);
  TouchInput::SetAxis("Horizontal1", 1.0f);
  TouchInput::SetAxis("Vertical", 1.0f);
  TouchInput::SetAxis("Horizontal", 1.0f);
  StepSeconds(3.0);
  EXPECT_TRUE(heli->isGrounded());
  EXPECT_NEAR(heli->EngineForce, heli->idleForce, 0.01f);
  EXPECT_LT(body->position().y, 0.1f) << "idling does not lift off";
  EXPECT_NEAR(Heading(), 0.0f, 0.5f);
  EXPECT_LT(Vector3::Angle(body->rotation() * Vector3::up(), Vector3::up()), 1.0f);
  // Height is left out, so this measures drift over the ground alone.
  EXPECT_LT(Vector3(body->position().x, 0, body->position().z).magnitude(), 0.05f);
}

TEST_F(HelicopterTest, ItClimbsOnTheStickAndHoldsItsHeightWhenTheStickIsCentred) {
  heli->SetControlActive(true);
  TouchInput::SetAxis("Vertical1", 1.0f);
  StepSeconds(1.5);
  EXPECT_GT(heli->EngineForce, heli->hoverForce);
  StepSeconds(4.0);
  EXPECT_FALSE(heli->isGrounded());
  EXPECT_GT(body->position().y, 15.0f);
  EXPECT_NEAR(body->velocity().y, heli->climbSpeed, 1.0f) << "climbs at its climb rate";

  TouchInput::SetAxis("Vertical1", 0.0f);
  StepSeconds(4.0);
  // Sampled after four seconds with the stick centred, once the climb has died away; the next five
  // seconds must hold this height.
  float hover = body->position().y;
  StepSeconds(5.0);
  EXPECT_NEAR(body->position().y, hover, 0.5f);
  EXPECT_NEAR(heli->EngineForce, heli->hoverForce, 0.5f) << "a level hover carries the weight";
  EXPECT_LT(Vector3(body->position().x, 0, body->position().z).magnitude(), 0.5f)
      << "a centred stick hovers on the spot";

  // Down to the ground and the engine idles again.
  TouchInput::SetAxis("Vertical1", -1.0f);
  StepSeconds(8.0);
  EXPECT_TRUE(heli->isGrounded());
  EXPECT_LT(body->position().y, 0.1f);
  TouchInput::SetAxis("Vertical1", 0.0f);
  StepSeconds(1.5);
  EXPECT_NEAR(heli->EngineForce, heli->idleForce, 0.01f);
}

TEST_F(HelicopterTest, InTheAirItTurnsAndFliesWhereTheStickTilts) {
  ClimbToFifty();
  ASSERT_GT(body->position().y, 49.0f);

  struct Case {
    const char* axis;
    float value;
    Vector3 way;  // the direction it should fly, in world space (starting at heading 0)
  };
  // The cases share one flight: each starts where the one before came to rest. The turn axis stays
  // untouched, so the heading remains near 0 and world directions can stand for the stick's.
  for (const Case& c :
       {Case{"Vertical", 1.0f, Vector3::forward()}, Case{"Horizontal", 1.0f, Vector3::right()},
        Case{"Vertical", -1.0f, Vector3::back()}}) {
    SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
    Vector3 start = body->position();
    TouchInput::SetAxis(c.axis, c.value);
    StepSeconds(6.0);
    TouchInput::SetAxis(c.axis, 0.0f);
    // Taken before the braking phase, so the coasting after the stick is released does not count
    // towards the 30 units.
    Vector3 moved = body->position() - start;
    EXPECT_GT(Vector3::Dot(moved, c.way), 30.0f);
    EXPECT_NEAR(body->position().y, start.y, 3.0f) << "the height holds in forward flight";
    StepSeconds(8.0);
    EXPECT_LT(body->velocity().magnitude(), 0.5f) << "a centred stick brakes to a hover";
    EXPECT_LT(Vector3::Angle(body->rotation() * Vector3::up(), Vector3::up()), 2.0f)
        << "and levels";
  }

  TouchInput::SetAxis("Horizontal1", 1.0f);
  StepSeconds(2.0);
  TouchInput::SetAxis("Horizontal1", 0.0f);
  float turned = Heading();
  EXPECT_GT(turned, 90.0f) << "positive turn input turns right";
  // The upper bound also keeps the reading clear of 180, where Heading() would jump to negative
  // values.
  EXPECT_LT(turned, 150.0f);
  StepSeconds(2.0);
  EXPECT_NEAR(Heading(), turned, 10.0f) << "the turn stops with the stick";
}

TEST_F(HelicopterTest, RotorsAndEngineSoundFollowTheEngineForceAndStopAtZero) {
  struct Case {
    float force, main, tail, pitch;
  };
  // The main rotor turns at 80 per unit of force up to 3000, the tail at 40 per unit, and the
  // pitch is force / 40 up to 1.2. At 40 the main rotor would reach 3200 and is held at 3000; at
  // 60 the pitch would be 1.5.
  for (const Case& c : {Case{10, 800, 400, 0.25f}, Case{40, 3000, 1600, 1.0f},
                        Case{60, 3000, 2400, 1.2f}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE(c.force);
    heli->EngineForce = c.force;
    // No step runs after the force is set, so the speeds and the pitch must follow from the
    // current force when they are read.
    EXPECT_FLOAT_EQ(heli->mainRotorSpeed(), c.main);
    EXPECT_FLOAT_EQ(heli->tailRotorSpeed(), c.tail);
    EXPECT_FLOAT_EQ(heli->enginePitch(), c.pitch);
  }

  heli->SetControlActive(true);
  StepSeconds(2.0);
  EXPECT_TRUE(heli->engineSound->isPlaying());
  EXPECT_NEAR(heli->engineSound->pitch(), heli->idleForce / 40.0f, 0.01f);
  Quaternion before = heli->mainRotor->localRotation();
  Step();
  EXPECT_GT(Quaternion::Angle(before, heli->mainRotor->localRotation()), 5.0f);

  heli->SetControlActive(false);
  // Giving up control comes first, so that the stick logic does not raise the force again.
  heli->EngineForce = 0.0f;
  // One step lets the controller act on the zero force before the rotations are sampled; after
  // that they must stay exactly equal.
  Step();
  before = heli->mainRotor->localRotation();
  Quaternion tail = heli->tailRotor->localRotation();
  StepSeconds(1.0);
  EXPECT_FALSE(heli->engineSound->isPlaying());
  EXPECT_EQ(heli->mainRotor->localRotation(), before);
  EXPECT_EQ(heli->tailRotor->localRotation(), tail);
  EXPECT_EQ(heli->EngineForce, 0.0f);
}

TEST_F(HelicopterTest, AnEngineAtRestInTheAirDropsTheHelicopter) {
  ClimbToFifty();
  heli->SetControlActive(false);
  heli->EngineForce = 0.0f;
  // A free fall from 50 units takes about 3.2 s and drag makes it somewhat longer, so six seconds
  // leave time to land and settle.
  StepSeconds(6.0);
  EXPECT_TRUE(heli->isGrounded());
  EXPECT_LT(body->position().y, 0.5f);
}

TEST_F(HelicopterTest, TheCameraPicksUpItsTargetAtOnceThenTrailsBehindIt) {
  auto* cam =
      Build([] { return GameObject::Create("HeliCamera")->AddComponent<HelicopterCamera>(); });
  cam->target = heli->transform();
  Step();
  // The heading is still 0, so behind is -z. One step must be enough to get there, without easing
  // in from where the camera was created.
  Vector3 behind = heli->transform()->position() + Vector3(0, cam->height, -cam->distance);
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), behind), 0.01f);

  ClimbToFifty();
  TouchInput::SetAxis("Horizontal1", 1.0f);
  StepSeconds(1.3);
  TouchInput::SetAxis("Horizontal1", 0.0f);
  StepSeconds(3.0);
  // It has swung round behind the new heading and looks at the helicopter.
  Vector3 back = heli->transform()->rotation() * Vector3::back();
  back.y = 0;
  Vector3 offset = cam->transform()->position() - heli->transform()->position();
  // With the height removed from both vectors the angle compares bearings only; the camera's
  // height would otherwise tilt the offset.
  offset.y = 0;
  EXPECT_LT(Vector3::Angle(offset, back), 5.0f);
  Vector3 look = heli->transform()->position() - cam->transform()->position();
  EXPECT_LT(Vector3::Angle(cam->transform()->forward(), look), 10.0f);
}

}  // namespace
}  // namespace cs::test
