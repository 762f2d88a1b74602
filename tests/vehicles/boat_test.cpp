// The boats on the city's lake: the start-up that leaves a boat facing north where it was put,
// boarding from the jetty, driving on the touch stick (never astern), the camera's field of view
// and leaving into the water.
#include "vehicles/boat.h"

#include <gtest/gtest.h>

#include "content/vehicles/boat_templates.h"
#include "gameplay_city_fixture.h"
#include "platform/core/resources.h"
#include "platform/graphics/camera.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/virtual_camera/virtual_camera.h"
#include "platform/packages/water/boat_engine.h"
#include "platform/packages/water/buoyancy.h"

namespace cs::test {
namespace {

// Works on the boat the city places by the jetty. Driving tests go through BoardAndSit, then set
// the touch axes and step frames, and read the result from the body, the boat's camera and the
// session.
class BoatTest : public GameplayCityFixture {
 protected:
  void SetUp() override {
    GameplayCityFixture::SetUp();
    // A boat is kinematic until its start-up is done, and the first test shows that five frames
    // are enough. Boarding or driving before that would act on a body that physics does not move
    // yet.
    Step(5);
    GameObject* go = Find("Boat");
    ASSERT_NE(go, nullptr);
    boat = go->GetComponent<Boat>();
    body = go->GetComponent<Rigidbody>();
    ASSERT_TRUE(boat && body);
  }
  // Control passes as soon as Board returns; the extra 1.7 s lets the character finish climbing in
  // and sit down.
  void BoardAndSit() {
    Board(boat->gameObject(), kOnTheJetty);
    StepSeconds(1.7);
  }
  float Speed() const { return body->velocity().magnitude(); }

  // The boat's starboard door point, on the jetty's planks.
  static constexpr Vector3 kOnTheJetty{2.3f, 2.15f, -0.3f};
  Boat* boat = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(BoatTest, AfterStartUpABoatFacesNorthWhereItWasPutAndFloats) {
  const Vector3 at(-270.0f, -0.85f, -60.0f);
  GameObject* go = Instantiate(Resources::Load(kBoatTemplate), at, Quaternion::Euler(8, 70, -5));
  ASSERT_NE(go, nullptr);
  auto* rb = go->GetComponent<Rigidbody>();
  // Right after Instantiate physics cannot push the boat, so it keeps its place while it starts
  // up.
  EXPECT_TRUE(rb->isKinematic());
  Step(5);
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::Interpolate);
  // All three angles of (8, 70, -5) are dropped, the heading as well as the tilt, while the
  // position is kept.
  EXPECT_EQ(go->transform()->rotation(), Quaternion::identity());
  EXPECT_LT(Vector3::Distance(go->transform()->position(), at), 0.05f);
  EXPECT_TRUE(go->GetComponent<Buoyancy>()->initialized());
  EXPECT_FALSE(go->transform()->Find("BoatVirtualCamera")->gameObject()->activeSelf());
  EXPECT_FALSE(go->transform()->Find("Splash")->gameObject()->activeSelf());
  StepSeconds(6.0);
  // The sum is -0.85, the height at which the boat was put in, so six seconds afloat may neither
  // sink nor lift it by more than 0.1.
  EXPECT_NEAR(rb->position().y, -0.4f - 0.45f, 0.1f) << "rides with its keel under the surface";
  EXPECT_LT(Speed(), 0.2f);
}

TEST_F(BoatTest, BoardingFromTheJettyHandsTheBoatAndItsCameraOverAtOnce) {
  Board(boat->gameObject(), kOnTheJetty);
  // Checked before any frame has run: unlike the helicopter, the boat does not wait for its driver
  // to be seated.
  EXPECT_TRUE(boat->activeControl);
  EXPECT_TRUE(Active(gc->boatCamera));
  EXPECT_TRUE(Active(gc->boatUI));
  EXPECT_TRUE(boat->boatVirtualCamera->activeSelf());
  EXPECT_TRUE(boat->splashParticle->activeSelf());
  EXPECT_EQ(gc->CurrentControlMode(), ControlMode::Boat);
  EXPECT_EQ(VirtualCamera::Live(), boat->cam.get());
  // The session's camera picks up the live virtual camera's view during a frame, so one is needed
  // before the positions can agree.
  Step();
  // The session's boat camera takes the boat's own view.
  Transform* view = boat->cam->transform();
  EXPECT_LT(Vector3::Distance(gc->boatCamera->transform()->position(), view->position()), 1e-3f);
  StepSeconds(1.7);
  EXPECT_TRUE(player->gameObject()->activeSelf()) << "seated and visible";
  EXPECT_EQ(player->transform()->parent(), boat->sitPoint.get());
}

TEST_F(BoatTest, TheStickDrivesTheBoatAheadAndPullingItBackNeverGoesAstern) {
  BoardAndSit();
  const Vector3 start = body->position();
  TouchInput::SetAxis("Vertical", -1.0f);
  StepSeconds(2.0);
  EXPECT_LT(Vector3::Distance(body->position(), start), 0.3f);

  // Start-up left the boat facing north, so two seconds of left stick and three straight ahead
  // carry it towards -x.
  TouchInput::SetAxis("Vertical", 1.0f);
  TouchInput::SetAxis("Horizontal", -1.0f);
  StepSeconds(2.0);
  TouchInput::SetAxis("Horizontal", 0.0f);
  StepSeconds(3.0);
  TouchInput::SetAxis("Vertical", 0.0f);
  EXPECT_LT(body->position().x, start.x - 25.0f) << "turned out to port, westward";
  EXPECT_GT(boat->engine->VelocityMag(), 10.0f);
  EXPECT_GT(boat->cam->fieldOfView, 80.0f) << "the view widens with speed";
}

TEST_F(BoatTest, TheFieldOfViewWidensFromEightyAtRestToAHundredAtTwoHundred) {
  struct Case {
    float speed, fov;
  };
  // The curve is a smooth step over 0 to 200, not a straight line: at 50, t = 0.25 gives 0.25 x
  // 0.25 x (3 - 0.5) = 0.15625, and 80 + 20 x 0.15625 = 83.125. The case at 400 checks the upper
  // clamp.
  for (const Case& c : {Case{0, 80}, Case{50, 83.125f}, Case{100, 90}, Case{150, 96.875f},
                        Case{200, 100}, Case{400, 100}}) {
    SCOPED_TRACE(c.speed);
    EXPECT_NEAR(Boat::TargetFieldOfView(c.speed), c.fov, 1e-3f);
  }
  // Forces the widest view on a boat at rest that nobody has boarded; it must ease back to 80 by
  // itself.
  boat->cam->fieldOfView = 100.0f;
  StepSeconds(3.0);
  EXPECT_NEAR(boat->cam->fieldOfView, 80.0f, 0.1f) << "settles back at rest";
}

TEST_F(BoatTest, LeavingTakesControlAtOnceAndTheCameraAndSplashWhenTheCharacterIsOut) {
  BoardAndSit();
  // Drives clear of the jetty first, so that the character gets out over water. The test never
  // centres Vertical, so the boat's slowing down at the end has to come from leaving, not from the
  // test releasing the stick.
  TouchInput::SetAxis("Vertical", 1.0f);
  TouchInput::SetAxis("Horizontal", -1.0f);
  StepSeconds(2.0);
  TouchInput::SetAxis("Horizontal", 0.0f);
  StepSeconds(2.0);
  Leave();
  EXPECT_FALSE(boat->activeControl);
  StepSeconds(1.4);
  // The camera and splash outlast control: still on at 1.4 s, off by 1.6 s, when the character is
  // out.
  EXPECT_TRUE(boat->boatVirtualCamera->activeSelf());
  EXPECT_TRUE(boat->splashParticle->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(boat->boatVirtualCamera->activeSelf());
  EXPECT_FALSE(boat->splashParticle->activeSelf());
  EXPECT_TRUE(Active(gc->characterCamera));
  EXPECT_FALSE(Active(gc->boatCamera));
  StepSeconds(1.0);
  EXPECT_TRUE(player->GetComponent<Swimming>()->isSwimming) << "over the side, into the lake";
  EXPECT_GT(Speed(), 0.5f) << "the empty boat coasts on, slowing";
  StepSeconds(10.0);
  EXPECT_LT(Speed(), 0.5f);
}

}  // namespace
}  // namespace cs::test
