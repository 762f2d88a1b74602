// Virtual cameras and the brain: which view is live, and the real camera taking its pose and
// lens.
#include "platform/packages/virtual_camera/virtual_camera.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/graphics/camera.h"
#include "platform/packages/virtual_camera/camera_brain.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// These tests check which VirtualCamera counts as live and how a real Camera with a CameraBrain
// follows it. Make builds views with a chosen priority and place, and the tests read the shared
// choice through the static VirtualCamera::Live(). The second test steps the engine so that the
// brain can copy the live view's pose and lens onto the Camera beside it.
class VirtualCameraTest : public EngineFixture {
 protected:
  VirtualCamera* Make(const char* name, int priority, Vector3 at) {
    return Build([&] {
      auto* v = GameObject::Create(name, at)->AddComponent<VirtualCamera>();
      v->priority = priority;
      return v;
    });
  }
};

TEST_F(VirtualCameraTest, TheHighestPriorityIsLiveAndTheLastShownWinsAmongEquals) {
  EXPECT_EQ(VirtualCamera::Live(), nullptr);
  VirtualCamera* low = Make("Low", 5, {});
  VirtualCamera* a = Make("A", 10, {});
  VirtualCamera* b = Make("B", 10, {});
  EXPECT_EQ(VirtualCamera::Live(), b);
  // Hiding and showing a view makes it the latest shown, so it overtakes b at the same priority 10
  // although b was created later.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(VirtualCamera::Live(), a) << "shown again last";
  a->gameObject()->SetActive(false);
  // Disabling the component takes a view out of the running just as deactivating its object does,
  // which leaves the view of priority 5.
  b->set_enabled(false);
  EXPECT_EQ(VirtualCamera::Live(), low);
  Destroy(low->gameObject());
  Step();
  EXPECT_EQ(VirtualCamera::Live(), nullptr);
}

TEST_F(VirtualCameraTest, TheBrainTakesTheLiveViewAndLensAndAFollowerTrailsItsTargetsHeading) {
  auto* camera = Build([] {
    auto* go = GameObject::Create("Main");
    go->AddComponent<Camera>();
    go->AddComponent<CameraBrain>();
    return go->GetComponent<Camera>();
  });
  Step();
  EXPECT_EQ(camera->transform()->position(), Vector3::zero()) << "no live view: left alone";

  auto* target = Build([] { return GameObject::Create("Boat", Vector3(10, 0, 20))->transform(); });
  VirtualCamera* v = Make("BoatView", 10, {});
  v->follow = target;
  v->fieldOfView = 85.0f;
  Step();
  // The target at (10, 0, 20) faces +Z, so the expected place is 10 units behind it and 4 above.
  EXPECT_LT(Vector3::Distance(camera->transform()->position(), Vector3(10, 4, 10)), 1e-3f)
      << "picked up at once, behind the target";
  EXPECT_FLOAT_EQ(camera->fieldOfView, 85.0f);

  // The target turns to face east and rolls: the view swings round behind it, level.
  target->set_rotation(Quaternion::Euler(0, 90, 25));
  StepSeconds(3.0);
  // Facing east, behind means towards -X: 10 - 10 = 0, with z still 20.
  EXPECT_LT(Vector3::Distance(camera->transform()->position(), Vector3(0, 4, 20)), 0.1f);
  Vector3 look =
      (target->position() + Vector3(0, v->lookHeight, 0)) - camera->transform()->position();
  EXPECT_LT(Vector3::Angle(camera->transform()->forward(), look), 0.5f);
  // A level camera has a horizontal right axis, so the target's 25 degree roll must not reach it.
  EXPECT_NEAR(Vector3::Dot(camera->transform()->right(), Vector3::up()), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace cs::test
