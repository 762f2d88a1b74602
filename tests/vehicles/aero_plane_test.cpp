// The aeroplane's flight model on the game's own aeroplane (its template) over open ground, and
// the aeroplane on the city's runway boarded, flown and left by the player.
#include "vehicles/aero_plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/vehicles/aero_plane_template.h"
#include "content/vehicles/aircraft_and_boats.h"
#include "gameplay_city_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/resources.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "support/engine_fixture.h"
#include "vehicles/aero_plane_camera.h"

namespace cs::test {
namespace {

// The aeroplane template on a 2 km square of ground whose top is at height 0, flown (mass 1,
// under control) without a session; inputs are the touch axes, as in the game.
class AeroPlaneModelTest : public EngineFixture {
 protected:
  // Parks the template on the ground, lets it settle and takes control with no session or pilot.
  // The fatal assertions make gtest skip the test body when the template does not load.
  void SetUp() override {
    EngineFixture::SetUp();
    // Registration has to come before the Resources::Load below that asks for the template.
    RegisterAircraftAndBoatTemplates();
    Build([] {
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      // The box is 1 thick and centred at -0.5, so its top lies at 0 and world height equals
      // height over the ground. It reaches 1000 each way from the origin.
      ground->AddComponent<BoxCollider>()->set_size(Vector3(2000, 1, 2000));
      return ground;
    });
    GameObject* go = Instantiate(Resources::Load(kAeroPlaneTemplate), Vector3::zero());
    ASSERT_NE(go, nullptr);
    plane = go->GetComponent<AeroPlane>();
    body = go->GetComponent<Rigidbody>();
    // One second for the parked aeroplane to come to rest on its wheels before control changes its
    // mass.
    StepSeconds(1.0);
    plane->Enter(nullptr);
    plane->ActiveControl(nullptr);
    ASSERT_EQ(body->mass(), AeroPlane::kFlownMass);
  }
  // The touch axes are static and outlive the engine, so a stick left over here would steer the
  // next test's aeroplane.
  void TearDown() override {
    for (const char* a : {"Horizontal", "Vertical", "Horizontal1", "Vertical1"})
      TouchInput::SetAxis(a, 0.0f);
    EngineFixture::TearDown();
  }

  // Puts the aeroplane at `at`, turned by `euler`, flying nose first at `speed`.
  void Fly(Vector3 at, Vector3 euler, float speed, bool gravity = false) {
    // The pose goes to both the body and the transform, so neither still holds the old place when
    // the next step runs. Turning and speed from an earlier case are wiped as well, but the
    // throttle and the touch axes stay as they were.
    Quaternion q = Quaternion::Euler(euler);
    body->set_useGravity(gravity);
    body->set_position(at);
    body->set_rotation(q);
    body->transform()->SetPositionAndRotation(at, q);
    body->set_velocity(q * Vector3(0, 0, speed));
    body->set_angularVelocity(Vector3::zero());
  }
  // One physics step and no more.
  void PhysicsStep() { Step(1, 0.02); }

  AeroPlane* plane = nullptr;
  Rigidbody* body = nullptr;
};

// The expected values fit 0.002 x v x v x (1 - v / 300). At 200 that is 80 x 1/3 = 26.667, and at
// 250 it is 125 x 1/6 = 20.833. The 350 case shows that the fading factor stops at zero instead of
// turning into a downward push.
TEST_F(AeroPlaneModelTest, LiftPerUnitAeroFactorPeaksAt200AndFadesToNothingAt300) {
  struct Case {
    float speed, lift;
  };
  for (const Case& c : {Case{100, 13.333f}, Case{150, 22.5f}, Case{200, 26.667f},
                        Case{250, 20.833f}, Case{300, 0.0f}, Case{350, 0.0f}}) {
    SCOPED_TRACE(c.speed);
    // Gravity is off, so after one step from level flight the vertical speed comes from lift
    // alone.
    Fly(Vector3(0, 500, 0), Vector3::zero(), c.speed);
    PhysicsStep();
    EXPECT_FLOAT_EQ(plane->ForwardSpeed(), c.speed);
    EXPECT_NEAR(plane->AeroFactor(), 1.0f, 1e-5f);
    // v += a dt, then the drag scales the whole velocity by 1 / (1 + drag dt).
    float lift = body->velocity().y * (1.0f + body->drag() * 0.02f) / 0.02f;
    EXPECT_NEAR(lift, c.lift, 0.05f);
  }
}

TEST_F(AeroPlaneModelTest, PullingTheThrottleFullyBackAlsoPutsOnTheAirBrakesTriplingTheDrag) {
  struct Case {
    float vertical;
    bool brakes;
  };
  // The cases at -0.6 and -0.5 bracket the point where the brakes come on: half back is still
  // plain throttle.
  for (const Case& c : {Case{-1.0f, true}, Case{-0.6f, true}, Case{-0.5f, false}, Case{0.0f, false},
                        Case{1.0f, false}}) {
    SCOPED_TRACE(c.vertical);
    Fly(Vector3(0, 500, 0), Vector3::zero(), 120.0f);
    TouchInput::SetAxis("Vertical", c.vertical);
    PhysicsStep();
    EXPECT_EQ(plane->AirBrakes(), c.brakes);
    // Drag grows with speed, and the brakes multiply the sum, not just the fixed part.
    float plain = plane->OriginalDrag() + 120.0f * plane->m_DragIncreaseFactor;
    EXPECT_NEAR(body->drag(), plain * (c.brakes ? 3.0f : 1.0f), 2e-3f);
  }
}

TEST_F(AeroPlaneModelTest, TheThrottleOpensInThreeAndAThirdSecondsToFullEnginePower) {
  TouchInput::SetAxis("Vertical", 1.0f);
  // At full stick the throttle gains 0.3 a second, so 50 steps of 0.02 s give 0.3, and power
  // follows in proportion.
  StepSeconds(1.0, 0.02);
  EXPECT_NEAR(plane->Throttle(), 0.3f, 0.01f);
  EXPECT_NEAR(plane->EnginePower(), 12.0f, 0.4f);
  // 3.4 s in all would add up to 1.02, so the exact comparison with 1 also checks the upper clamp.
  StepSeconds(2.4, 0.02);
  EXPECT_FLOAT_EQ(plane->Throttle(), 1.0f);
  EXPECT_FLOAT_EQ(plane->EnginePower(), plane->MaxEnginePower());
  // The rate scales with the stick: -0.3 x 0.3 a second takes 0.09 off in one second, from 1 to
  // 0.91. The stick is not far enough back to bring on the air brakes.
  TouchInput::SetAxis("Vertical", -0.3f);
  StepSeconds(1.0, 0.02);
  EXPECT_NEAR(plane->Throttle(), 0.91f, 0.01f) << "closes at the same rate";
}

TEST_F(AeroPlaneModelTest, AtStandstillOnlyTheNoseWheelSteersAndTheSurfacesShowTheStick) {
  TouchInput::SetAxis("Horizontal1", 1.0f);
  TouchInput::SetAxis("Vertical1", 1.0f);
  TouchInput::SetAxis("Horizontal", -1.0f);
  TouchInput::SetAxis("Vertical", 0.5f);
  PhysicsStep();
  EXPECT_FLOAT_EQ(plane->ForwardSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(plane->frontWheelCollider->steerAngle(), -plane->groundSteerAngle);
  for (const auto& w : plane->wheelColliders)
    EXPECT_FLOAT_EQ(w->motorTorque(), plane->groundSpeed * 0.5f);
  // Comparing the angle between rotations avoids trouble with Euler angles, where different
  // triples can mean the same turn.
  EXPECT_NEAR(Quaternion::Angle(plane->pitchWing->localRotation(), Quaternion::Euler(18, 0, 0)),
              0.0f, 0.1f);
  EXPECT_NEAR(Quaternion::Angle(plane->yawWing->localRotation(), Quaternion::Euler(0, 15, 0)), 0.0f,
              0.1f);
  // No torque at standstill: full stick does not tip or roll the aeroplane on its wheels.
  TouchInput::SetAxis("Vertical", 0.0f);
  // Only the throttle was centred; the other three axes stay at full deflection for this second.
  StepSeconds(1.0);
  Vector3 up = body->rotation() * Vector3::up();
  EXPECT_LT(Vector3::Angle(up, Vector3::up()), 1.0f);
}

TEST_F(AeroPlaneModelTest, ACentredStickInABankRollsBackToLevelWithTheNoseHeldUp) {
  // Right wing 30 degrees down.
  Fly(Vector3(0, 500, 0), Vector3(0, 0, -30), 120.0f);
  PhysicsStep();
  // With the bank at 0.5236 rad and its sine 0.5, the expected roll input is -0.5236 x 0.2 =
  // -0.105 and the pitch input -0.5 x 0.5 x 0.5 = -0.125.
  const float bank = 30.0f * Mathf::Deg2Rad;
  EXPECT_NEAR(plane->RollAngle(), bank, 1e-3f);
  EXPECT_NEAR(plane->PitchAngle(), 0.0f, 1e-3f);
  EXPECT_NEAR(plane->BankedTurnAmount(), std::sin(bank), 1e-3f);
  EXPECT_NEAR(plane->RollInput(), -bank * 0.2f, 1e-3f);
  EXPECT_NEAR(plane->PitchInput(), -std::sin(bank) * std::sin(bank) * 0.5f, 1e-3f) << "nose up";
  StepSeconds(5.0, 0.02);
  // Two checks after five seconds: the bank has at least halved, below 0.26 rad, and its sign is
  // unchanged, so levelling does not overshoot. The last check allows 0.05 rad, about 3 degrees,
  // after twenty seconds.
  EXPECT_LT(std::abs(plane->RollAngle()), bank * 0.5f) << "rolling back";
  EXPECT_GT(plane->RollAngle(), 0.0f) << "without rolling past level";
  StepSeconds(15.0, 0.02);
  EXPECT_LT(std::abs(plane->RollAngle()), 0.05f) << "wings level again";
}

TEST_F(AeroPlaneModelTest, AltitudeIsTheHeightOverTheGroundOrTheWorldHeightWithNothingBelow) {
  // The first step takes the aeroplane there; the probe of the second sees it.
  Fly(Vector3(0, 50, 0), Vector3::zero(), 0.0f);
  PhysicsStep();
  PhysicsStep();
  EXPECT_NEAR(plane->Altitude(), 50.0f, 0.05f);
  // The ground ends at x = 1000, so at 5000 a probe straight down finds nothing.
  Fly(Vector3(5000, 80, 0), Vector3::zero(), 0.0f);
  PhysicsStep();
  PhysicsStep();
  EXPECT_NEAR(plane->Altitude(), 80.0f, 0.05f) << "nothing below: the world height";
}

TEST_F(AeroPlaneModelTest, TheFollowCameraKeepsItsOwnOrientationAndTrailsItsTarget) {
  auto* cam = Build([] { return GameObject::Create("Chase")->AddComponent<AeroPlaneCamera>(); });
  cam->target = plane->transform();
  cam->positionOffset = Vector3(0, 5, -20);
  // In this offset x is the yaw and y the pitch, which is why (30, 95, 0) ends up as Euler(80, 30,
  // 0) below. The limit is written back into the field.
  cam->rotationOffset = Vector3(30, 95, 0);  // pitch beyond 80 is held at 80
  Fly(Vector3(0, 300, 0), Vector3(0, 90, 0), 0.0f);
  // The camera closes in on its place over time, hence the three seconds and the half-metre
  // tolerance.
  StepSeconds(3.0);
  EXPECT_FLOAT_EQ(cam->rotationOffset.y, 80.0f);
  EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), Quaternion::Euler(80, 30, 0)), 0.1f);
  // The position offset turns with the target although the orientation does not: (0, 5, -20)
  // turned by 90 degrees is (-20, 5, 0), still behind the tail.
  Vector3 wanted =
      plane->transform()->position() + Quaternion::Euler(0, 90, 0) * Vector3(0, 5, -20);
  EXPECT_LT(Vector3::Distance(cam->transform()->position(), wanted), 0.5f);
}

// --- in the city, with the player ---

class AeroPlaneFlightTest : public GameplayCityFixture {
 protected:
  void SetUp() override {
    GameplayCityFixture::SetUp();
    GameObject* go = Find("AeroPlane");
    ASSERT_NE(go, nullptr);
    plane = go->GetComponent<AeroPlane>();
    body = go->GetComponent<Rigidbody>();
    rig = gc->aeroPlaneCamera.get();
    ASSERT_NE(rig, nullptr);
  }

  AeroPlane* plane = nullptr;
  Rigidbody* body = nullptr;
  GameObject* rig = nullptr;
};

TEST_F(AeroPlaneFlightTest, BoardingHidesThePilotMountsTheCameraRigAndLightensTheAeroPlane) {
  EXPECT_EQ(body->mass(), AeroPlane::kParkedMass);
  EXPECT_FALSE(plane->engineSound->gameObject()->activeSelf());
  Board(plane->gameObject(), Vector3(-1.8f, 1.2f, 2.4f));
  // No frame runs between the button press in Board and these checks, so the whole hand-over must
  // happen inside that call.
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_TRUE(plane->activeControl);
  EXPECT_TRUE(Active(gc->aeroPlaneUI));
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_EQ(rig->transform()->parent(), plane->cameraParent.get());
  EXPECT_EQ(rig->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(body->mass(), AeroPlane::kFlownMass);
  EXPECT_TRUE(plane->engineSound->gameObject()->activeSelf());
  EXPECT_EQ(gc->CurrentPlayerTransform(), plane->transform());
}

TEST_F(AeroPlaneFlightTest, TakesOffFromTheRunwayAndLeftInFlightFliesOnBrakingUntilItIsParked) {
  Board(plane->gameObject(), Vector3(-1.8f, 1.2f, 2.4f));
  // Taken before the run starts; the take-off run goes along +z.
  const float runwayEnd = plane->transform()->position().z + 460.0f;
  TouchInput::SetAxis("Vertical", 1.0f);
  StepSeconds(6.5);
  EXPECT_GT(plane->Altitude(), 3.0f) << "airborne";
  EXPECT_LT(plane->transform()->position().z, runwayEnd) << "before the end of the runway";
  // No frame runs between this and Leave, so the centred stick never reaches the wheels. They keep
  // the torque of full throttle, groundSpeed x 1, which is checked below.
  TouchInput::SetAxis("Vertical", 0.0f);

  Leave();
  EXPECT_FALSE(plane->activeControl);
  EXPECT_FALSE(plane->engineSound->gameObject()->activeSelf());
  float throttle = plane->Throttle();
  StepSeconds(1.0);
  EXPECT_LT(plane->Throttle(), throttle - 0.25f) << "the throttle winds down";
  // The stick is centred, so brakes and falling throttle come from the aeroplane having no pilot,
  // not from input.
  EXPECT_TRUE(plane->AirBrakes());
  EXPECT_GT(plane->ForwardSpeed(), 40.0f) << "still flying";
  for (const auto& w : plane->wheelColliders)
    EXPECT_FLOAT_EQ(w->motorTorque(), plane->groundSpeed) << "the wheels keep the last values";
  EXPECT_FALSE(player->gameObject()->activeSelf());

  // The pilot is still hidden after 1.0 s and out after 1.6 s, so the delayed part of leaving
  // falls between the two. Until then the aeroplane keeps its flying mass.
  StepSeconds(0.6);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(Active(gc->aeroPlaneUI));
  EXPECT_EQ(body->mass(), AeroPlane::kParkedMass);
  EXPECT_EQ(rig->transform()->parent(), nullptr) << "the rig is the session's again";
  EXPECT_TRUE(Active(gc->characterCamera));
}

}  // namespace
}  // namespace cs::test
