// The weapon controller: launchers fired in turn or together.
#include "platform/packages/weapons/weapon_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/packages/weapons/launcher.h"
#include "weapons_fixture.h"

namespace cs::test {
namespace {

// The two pods sit 2 m either side of the helicopter and each has its own target 10 m ahead, so
// counting hits per target tells which pod fired.
class WeaponControllerTest : public WeaponsFixture {
 protected:
  void SetUp() override {
    WeaponsFixture::SetUp();
    controller = Build([&] {
      auto* heli = GameObject::Create("Heli", Vector3(0, 5, 0));
      auto* c = heli->AddComponent<WeaponController>();
      // Left is created first, so pods[0] is the left launcher and pods[1] the right; the tests
      // rely on that order for whose turn comes first.
      for (float x : {-2.0f, 2.0f}) {
        auto* pod = GameObject::Create(x < 0 ? "Left" : "Right", Vector3(x, 5, 0), Quaternion(),
                                       heli->transform());
        auto* l = pod->AddComponent<Launcher>();
        l->fireInterval = 0.5f;
        pods.push_back(l);
      }
      // Hidden pods still belong to the controller.
      pods[1]->gameObject()->SetActive(false);
      return c;
    });
    Build([&] {
      left = Box("LeftTarget", Vector3(-2, 5, 10));
      right = Box("RightTarget", Vector3(2, 5, 10));
      return left;
    });
    Step(2);
  }

  WeaponController* controller = nullptr;
  std::vector<Launcher*> pods;
  DamageTaker* left = nullptr;
  DamageTaker* right = nullptr;
};

TEST_F(WeaponControllerTest, AlternatingLaunchesGoLeftRightLeftAndKeepTheirTurn) {
  ASSERT_EQ(controller->launchers.size(), 2u);
  pods[1]->gameObject()->SetActive(true);
  // No time passes between the launches below, so with the 0.5 s interval the left pod would still
  // be waiting when its second turn came.
  pods[0]->fireInterval = pods[1]->fireInterval = 0.0f;

  EXPECT_TRUE(controller->LaunchAlternating());
  EXPECT_TRUE(controller->LaunchAlternating());
  EXPECT_TRUE(controller->LaunchAlternating());
  EXPECT_EQ(left->hits.size(), 2u);
  EXPECT_EQ(right->hits.size(), 1u);
  // Turns ran left, right, left, so index 1, the right pod, is next.
  EXPECT_EQ(controller->nextLauncher(), 1);

  // A side that cannot fire still uses up its turn, so the next press is the other side.
  pods[1]->gameObject()->SetActive(false);
  EXPECT_FALSE(controller->LaunchAlternating());
  EXPECT_TRUE(controller->LaunchAlternating());
  EXPECT_EQ(left->hits.size(), 3u);
  // Five requests were made and one failed; the count includes the refused one.
  EXPECT_EQ(controller->launchCount, 5);
}

TEST_F(WeaponControllerTest, LaunchAllFiresEveryReadyLauncher) {
  EXPECT_EQ(controller->LaunchAll(), 1) << "the right pod is hidden";
  pods[1]->gameObject()->SetActive(true);
  EXPECT_EQ(controller->LaunchAll(), 1) << "the left pod is between shots";
  // Longer than the 0.5 s interval, so both pods are ready again. The left has then fired in
  // salvos one and three, the right in two and three.
  StepSeconds(0.55);
  EXPECT_EQ(controller->LaunchAll(), 2);
  EXPECT_EQ(left->hits.size(), 2u);
  EXPECT_EQ(right->hits.size(), 2u);
}

TEST_F(WeaponControllerTest, AControllerWithoutLaunchersCountsRequestsAndFiresNothing) {
  auto* empty = Build([] { return GameObject::Create("Empty")->AddComponent<WeaponController>(); });
  EXPECT_FALSE(empty->LaunchAlternating());
  EXPECT_EQ(empty->LaunchAll(), 0);
  // One from each call, though neither had anything to fire.
  EXPECT_EQ(empty->launchCount, 2);
}

}  // namespace
}  // namespace cs::test
