// The tank's turret and running gear in the city's gameplay scene: the turret turns a degree a
// frame on the look stick, parked or driven; the road wheels take the driving wheel's turn in
// degrees and the shared track texture scrolls with it, or stays as it is without a renderer.
#include "vehicles/tank_rotator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "city_scene_fixture.h"
#include "platform/graphics/material.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "vehicles/tank.h"

namespace cs::test {
namespace {

class TankRotatorTest : public CitySceneFixture {
 protected:
  void SetUp() override {
    CitySceneFixture::SetUp();
    GameObject* root = GameObject::Find("Tank(Clone)");
    ASSERT_NE(root, nullptr);
    tank = root->GetComponent<Tank>();
    rotator = root->GetComponent<TankRotator>();
    ASSERT_NE(rotator, nullptr);
    ASSERT_TRUE(rotator->rotator && rotator->wheelModelSource && rotator->bodyRenderer);
    ASSERT_FALSE(rotator->wheelModels.empty());
    material = rotator->bodyRenderer->sharedMaterial.get();
    ASSERT_NE(material, nullptr);
  }
  float TurretYaw() const { return rotator->rotator->localEulerAngles().y; }
  // Drives the tank ahead for `seconds`.
  void DriveAhead(double seconds) {
    Board(tank->gameObject());
    TouchInput::SetAxis("Vertical", 1);
    StepSeconds(seconds);
    TouchInput::SetAxis("Vertical", 0);
  }
  void ExpectWheelsFollowTheSource() {
    const Vector3 source = rotator->wheelModelSource->localRotation() * Vector3::forward();
    for (const auto& w : rotator->wheelModels) {
      const Vector3 wheel = w->localRotation() * Vector3::forward();
      EXPECT_LT(Vector3::Distance(wheel, source), 1e-3f) << w->name();
    }
  }

  Tank* tank = nullptr;
  TankRotator* rotator = nullptr;
  Material* material = nullptr;
};

TEST_F(TankRotatorTest, TheTurretTurnsADegreeAFrameAtFullStickWhateverTheFrameTime) {
  const float start = TurretYaw();
  struct Case {
    float axis;
    int frames;
    double dt;
    float turned;
  };
  const Case cases[] = {
      {1.0f, 30, 1.0 / 60.0, 30.0f},
      {1.0f, 30, 1.0 / 20.0, 30.0f},
      {-0.5f, 40, 1.0 / 60.0, -20.0f},
  };
  float expected = start;
  // Parked: nobody drives the tank, and the turret still follows the stick.
  ASSERT_FALSE(tank->carController->canControl);
  for (const Case& c : cases) {
    TouchInput::SetAxis("Horizontal1", c.axis);
    Step(c.frames, c.dt);
    TouchInput::SetAxis("Horizontal1", 0);
    Step();
    expected += c.turned;
    EXPECT_NEAR(Mathf::DeltaAngle(TurretYaw(), expected), 0.0f, 0.01f) << c.axis << " " << c.dt;
  }
  EXPECT_FLOAT_EQ(rotator->horizontalValue, 0.0f);
}

TEST_F(TankRotatorTest, TheWheelsTakeTheDrivingWheelsTurnInDegreesAndTheTracksScrollWithIt) {
  // The full turn is read, past the quarter turns where Euler angles fold back.
  GameObject* probe = Build([] { return GameObject::Create("WheelProbe"); });
  for (float a : {0.0f, 30.0f, 135.0f, 200.0f, 359.0f}) {
    probe->transform()->set_localRotation(Quaternion::Euler(a, 0, 0));
    EXPECT_NEAR(Mathf::DeltaAngle(TankRotator::WheelTurn(*probe->transform()), a), 0.0f, 0.01f)
        << a;
  }
  const float turnBefore = TankRotator::WheelTurn(*rotator->wheelModelSource);
  DriveAhead(1.3);
  const float turn = TankRotator::WheelTurn(*rotator->wheelModelSource);
  EXPECT_GT(std::fabs(Mathf::DeltaAngle(turnBefore, turn)), 5.0f) << "the driving wheel turned";
  ExpectWheelsFollowTheSource();
  EXPECT_NEAR(material->mainTextureOffset().y, turn * 0.01f, 1e-4f);
  EXPECT_EQ(material->mainTextureOffset().x, 0.0f);
  // Both tracks hold the one material, so both scroll.
  int sharing = 0;
  for (ShapeRenderer* r : tank->GetComponentsInChildren<ShapeRenderer>())
    if (r->sharedMaterial.get() == material) ++sharing;
  EXPECT_GE(sharing, 2);
}

TEST_F(TankRotatorTest, WithoutATrackRendererTheWheelsStillTurnAndNoMaterialIsTouched) {
  rotator->bodyRenderer = nullptr;
  const Vector2 offset = material->mainTextureOffset();
  DriveAhead(1.3);
  ExpectWheelsFollowTheSource();
  EXPECT_EQ(material->mainTextureOffset(), offset);
}

}  // namespace
}  // namespace cs::test
