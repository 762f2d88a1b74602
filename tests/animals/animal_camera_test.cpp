// The orbit-and-follow camera: pulling in in front of scenery (never for its own target), the
// gradual return, the vertical limits, a new target's heading, and standing still without one.
#include "animals/animal_camera.h"

#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class AnimalCameraTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine->GetSystem<PhysicsWorld>();
    Build([&] {
      auto* go = GameObject::Create("AnimalCamera", Vector3(0, 3, -6));
      go->AddComponent<Camera>();
      cam = go->AddComponent<AnimalCamera>();
      auto* t = GameObject::Create("Target", Vector3(0, 0, 0));
      // The target's own body, bigger than the camera's distance: it must never block.
      t->AddComponent<BoxCollider>()->set_size(Vector3(1, 2, 20));
      target = t->transform();
    });
    Step();
  }

  // Distance from the follow point (the target) to the camera.
  float Distance() const {
    return Vector3::Distance(cam->transform()->position(), target->position());
  }

  AnimalCamera* cam = nullptr;
  Transform* target = nullptr;
};

TEST_F(AnimalCameraTest, PullsInFrontOfAWallAtOnceAndBackGradually) {
  cam->SetTarget(target);
  cam->UpdateWithInput(kDt, 0, {});
  EXPECT_NEAR(Distance(), cam->DefaultDistance, 0.01f) << "its own collider does not count";
  EXPECT_FALSE(cam->distanceIsObstructed());

  // A wall across the view behind the target, 3 units back along the camera's line.
  Vector3 back = -cam->transform()->forward();
  GameObject* wall = Build([&] {
    auto* w =
        GameObject::Create("Wall", target->position() + back * 3.0f, cam->transform()->rotation());
    w->AddComponent<BoxCollider>()->set_size(Vector3(10, 10, 0.5f));
    return w;
  });
  Step();
  cam->UpdateWithInput(kDt, 0, {});
  EXPECT_TRUE(cam->distanceIsObstructed());
  // In front of the wall's near face (2.75 back), less the cast's radius.
  EXPECT_NEAR(Distance(), 2.75f - cam->ObstructionCheckRadius, 0.05f);

  // Two frames later (the engine's own and this update) it is only on its way back.
  wall->SetActive(false);
  Step();
  cam->UpdateWithInput(kDt, 0, {});
  EXPECT_FALSE(cam->distanceIsObstructed());
  EXPECT_LT(Distance(), 4.0f) << "the way back takes time";
  for (int i = 0; i < 60; ++i) cam->UpdateWithInput(kDt, 0, {});
  EXPECT_NEAR(Distance(), cam->DefaultDistance, 0.01f);
}

TEST_F(AnimalCameraTest, VerticalAngleStaysWithinItsLimits) {
  struct Case {
    float input;
    bool invert;
    float angle;
  };
  // Pushing the axis up lowers the angle (the camera looks from below) unless inverted.
  for (Case c : {Case{1, false, -90}, Case{-1, false, 90}, Case{1, true, 90}}) {
    SCOPED_TRACE(c.input);
    cam->InvertY = c.invert;
    cam->SetTarget(target);
    for (int i = 0; i < 400; ++i) cam->UpdateWithInput(kDt, 0, {0, c.input, 0});
    EXPECT_FLOAT_EQ(cam->verticalAngle(), c.angle);
    float height = cam->transform()->position().y - target->position().y;
    if (c.angle < 0) {
      EXPECT_LT(height, -cam->DefaultDistance + 0.01f);
    } else {
      EXPECT_GT(height, cam->DefaultDistance - 0.01f);
    }
  }
}

TEST_F(AnimalCameraTest, ANewTargetTurnsTheCameraToItsHeadingAtOnce) {
  cam->SetTarget(target);
  cam->UpdateWithInput(kDt, 0, {});
  GameObject* other = Build(
      [] { return GameObject::Create("Other", Vector3(40, 0, 10), Quaternion::Euler(0, 90, 0)); });
  cam->SetTarget(other->transform());
  cam->UpdateWithInput(kDt, 0, {});
  Vector3 heading =
      Vector3::ProjectOnPlane(cam->transform()->forward(), Vector3::up()).normalized();
  EXPECT_NEAR(heading.x, 1.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(cam->transform()->position(), other->transform()->position()),
              cam->DefaultDistance, 0.01f);
  EXPECT_NEAR(cam->verticalAngle(), cam->DefaultVerticalAngle, 1e-4f);
}

TEST_F(AnimalCameraTest, WithoutATargetItStaysPut) {
  Vector3 before = cam->transform()->position();
  cam->UpdateWithInput(kDt, 1.0f, {1, 1, 0});
  Step(10);
  EXPECT_EQ(cam->transform()->position(), before);
}

TEST_F(AnimalCameraTest, SettingsOutOfRangeAreClamped) {
  cam->MinDistance = 2;
  cam->MaxDistance = 4;
  cam->DefaultDistance = 9;
  cam->DefaultVerticalAngle = 120;
  cam->ValidateSettings();
  EXPECT_FLOAT_EQ(cam->DefaultDistance, 4);
  EXPECT_FLOAT_EQ(cam->DefaultVerticalAngle, 90);
}

}  // namespace
}  // namespace cs::test
