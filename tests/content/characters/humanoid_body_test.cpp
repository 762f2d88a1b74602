// The humanoid body on the gameplay scene's own player: it steps in time with where the player
// goes, sits inside every car with its head under the roof and its hands on the wheel (the
// follow camera staying outside the car all the way in), and goes limp when the player dies.
#include "content/characters/humanoid_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/build_list.h"
#include "content/vehicles/vehicle_templates.h"
#include "game/game_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/resources.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/humanoid_rig.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {
namespace {

// Puts the player into the real gameplay scene and borrows pointers to the controller, the player
// and its rig. The scene owns all three, so they are good only until the base class tears the
// engine down.
class HumanoidBodyTest : public GameScenesFixture {
 protected:
  // The base set-up comes first because it provides the engine. A failed ASSERT in here makes
  // GoogleTest skip the test body, so the tests use gc, player and rig without checking them
  // again.
  void SetUp() override {
    GameScenesFixture::SetUp();
    engine->LoadScene(kGamePlaySceneName);
    Step(2);
    gc = GameController::Instance.get();
    ASSERT_NE(gc, nullptr);
    player = gc->vehicleInteraction.get();
    ASSERT_NE(player, nullptr);
    rig = player->GetComponent<HumanoidRig>();
    ASSERT_NE(rig, nullptr) << "the player wears the humanoid body";
  }
  void TearDown() override {
    // The axis is set through a static call and outlives the test's own variables. Clearing it
    // here also covers a walking test that stopped at a failed check with the stick still pushed.
    TouchInput::SetAxis("Vertical", 0.0f);
    GameScenesFixture::TearDown();
  }

  // The highest point of the head's parts (face, hair, ears), world space: how far each
  // ellipsoid or box reaches up along its own turned axes.
  float HeadTop() const {
    float top = -1e9f;
    for (ShapeRenderer* s :
         rig->bone(HumanoidBone::Head)->gameObject()->GetComponentsInChildren<ShapeRenderer>()) {
      const Transform* t = s->transform();
      // Half sizes in world units along the part's own axes, before its rotation is applied.
      const Vector3 half = Vector3::Scale(Vector3::Scale(t->lossyScale(), s->size),
                                          ShapeRenderer::UnitHalfExtents(s->primitive));
      // How much height each turned half axis adds. The sign depends only on which end is looked
      // at, so both formulas below drop it.
      const float ux = (t->rotation() * Vector3::right()).y * half.x;
      const float uy = (t->rotation() * Vector3::up()).y * half.y;
      const float uz = (t->rotation() * Vector3::forward()).y * half.z;
      // A box reaches highest at a corner, so its shares add up; an ellipsoid's topmost point is
      // the root of their squares. With shares of 0.07, 0.14 and 0 the box reaches 0.21 and the
      // ellipsoid about 0.157.
      const float reach = s->primitive == PrimitiveType::Box
                              ? std::abs(ux) + std::abs(uy) + std::abs(uz)
                              : std::sqrt(ux * ux + uy * uy + uz * uz);
      top = std::max(top, t->TransformPoint(s->center).y + reach);
    }
    return top;
  }
  // Takes the sole as 8 cm under the foot bone at scale 1, straight down in the world, whatever
  // the tilt of the foot.
  float FootHeight(HumanoidBone foot) const {
    return rig->bone(foot)->position().y - 0.08f * rig->bone(foot)->lossyScale().y;
  }

  GameController* gc = nullptr;
  VehicleInteraction* player = nullptr;
  HumanoidRig* rig = nullptr;
};

TEST_F(HumanoidBodyTest, ThePlayerStandsWalksAndRunsInStepWithItsSpeed) {
  // The player's origin is taken to be 1 m above its soles. The height is read once, before any
  // movement, and every later check is measured from it.
  const float ground = player->transform()->position().y - 1.0f;
  StepSeconds(0.5);
  EXPECT_EQ(rig->pose(), HumanoidPose::Stand);
  EXPECT_NEAR(FootHeight(HumanoidBone::LeftFoot), ground, 0.05f);
  EXPECT_GT(HeadTop(), ground + 1.7f);

  // Walking, a foot is always down; running, both may leave the ground between strides.
  struct Case {
    float input;
    HumanoidPose pose;
    // How far above the ground the lower of the two feet may rise.
    float flight;
  };
  // The stick is not released between the cases, so the second one speeds up from a walk into a
  // run.
  for (Case c : {Case{0.35f, HumanoidPose::Walk, 0.08f}, Case{1.0f, HumanoidPose::Run, 0.25f}}) {
    SCOPED_TRACE(c.input);
    TouchInput::SetAxis("Vertical", c.input);
    // Time for the speed and the pose to settle before the stride is sampled.
    StepSeconds(0.6);
    EXPECT_EQ(rig->pose(), c.pose);
    // Over two seconds the feet take turns in front, and one of them is always on the ground.
    int swaps = 0;
    float lowest = 1e9f, highestLow = -1e9f;
    bool leftAhead = false;
    for (int frame = 0; frame < 120; ++frame) {
      Step();
      Transform* me = player->transform();
      // In the player's own space z points forward, so comparing the two feet works whichever way
      // the player is heading.
      const float l = me->InverseTransformPoint(rig->bone(HumanoidBone::LeftFoot)->position()).z;
      const float r = me->InverseTransformPoint(rig->bone(HumanoidBone::RightFoot)->position()).z;
      // The first frame has no earlier side to compare with, so counting starts at the second.
      if (frame > 0 && (l > r) != leftAhead) ++swaps;
      leftAhead = l > r;
      // The lower foot tells both things: its minimum shows a foot sinking into the ground, its
      // maximum shows how high the whole body leaves it.
      const float low =
          std::min(FootHeight(HumanoidBone::LeftFoot), FootHeight(HumanoidBone::RightFoot));
      lowest = std::min(lowest, low);
      highestLow = std::max(highestLow, low);
    }
    EXPECT_GE(swaps, 3);
    EXPECT_GT(lowest, ground - 0.12f);
    EXPECT_LT(highestLow, ground + c.flight);
  }
  TouchInput::SetAxis("Vertical", 0.0f);
  StepSeconds(1.5);
  EXPECT_EQ(rig->pose(), HumanoidPose::Stand);
}

TEST_F(HumanoidBodyTest, SeatedInEveryCarTheHeadStaysUnderTheRoofAndTheHandsOnTheWheel) {
  Transform* me = player->transform();
  // Counts the cars whose roof was really measured. Those without a Cabin child skip that check,
  // and the minimum at the end keeps the test from passing with hardly any roof looked at.
  int checked = 0;
  for (const std::string& path : DrivableCarTemplates()) {
    SCOPED_TRACE(path);
    const Vector3 at = me->position();
    // Each car is placed 2.2 m along x from where the player stands now, since leaving the
    // previous car has moved it.
    GameObject* car = Instantiate(Resources::Load(path), Vector3(at.x + 2.2f, 0.0f, at.z),
                                  Quaternion::identity());
    ASSERT_NE(car, nullptr);
    Vehicle* vehicle = car->GetComponent<Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    StepSeconds(0.5);
    ASSERT_TRUE(gc->enterBtn->activeSelf()) << "the car next to the player offers itself";
    gc->OnDoorBtnClick();
    // All the way in, the view is never inside the car.
    Transform* view = gc->characterCamera->transform();
    int inside = 0;
    // Being parented to the seat marks the end of getting in. The limit of 600 frames, ten
    // seconds, turns a stuck entry into a failure at the ASSERT below instead of an endless loop.
    for (int i = 0; i < 600 && me->parent() != vehicle->sitPoint.get(); ++i) {
      Step();
      std::array<Collider*, 8> found{};
      // Only the first n entries are filled. Triggers are passed over because they are zones, not
      // bodywork.
      const int n = Physics::OverlapSphereNonAlloc(view->position(), 0.1f, found);
      for (int k = 0; k < n; ++k)
        if (found[static_cast<size_t>(k)]->transform()->IsChildOf(car->transform()) &&
            !found[static_cast<size_t>(k)]->isTrigger())
          ++inside;
    }
    EXPECT_EQ(inside, 0) << "frames with the camera inside the car";
    ASSERT_EQ(me->parent(), vehicle->sitPoint.get());
    StepSeconds(0.5);
    EXPECT_EQ(rig->pose(), HumanoidPose::Seated);

    if (Transform* cabin = car->transform()->Find("Cabin")) {
      auto* roof = cabin->gameObject()->GetComponent<ShapeRenderer>();
      // The cabin's position is its middle, so half its height is added: a cabin 0.6 m high
      // centred at 1.1 m has its top at 1.4 m, and the head must stay below 1.38 m.
      const float roofTop = cabin->position().y + roof->size.y * 0.5f;
      EXPECT_LT(HeadTop(), roofTop - 0.02f);
      EXPECT_GT(HeadTop(), vehicle->sitPoint->position().y + 0.3f) << "sitting up";
      ++checked;
    }
    // A car may leave a hand point unset, and that hand is then not checked.
    for (auto [hand, goal] : {std::pair{HumanoidBone::LeftHand, vehicle->iKPoints.leftHand},
                              std::pair{HumanoidBone::RightHand, vehicle->iKPoints.rightHand}})
      if (Transform* g = goal.get()) {
        EXPECT_LT(Vector3::Distance(rig->bone(hand)->position(), g->position()), 0.06f);
      }

    gc->OnExitBtnClick();
    // Getting out is over once the player has no parent; the same frame limit applies.
    for (int i = 0; i < 600 && me->parent(); ++i) Step();
    ASSERT_EQ(me->parent(), nullptr);
    StepSeconds(0.5);
    EXPECT_NE(rig->pose(), HumanoidPose::Seated);
    // The old car has to go before the next is placed beside the player, or the two could overlap
    // and the door button could belong to either.
    Destroy(car);
    Step();
  }
  EXPECT_GE(checked, 10);
}

TEST_F(HumanoidBodyTest, DeathLeavesTheBodyLimpOnTheGround) {
  ThirdPersonController* character = player->thirdPersonController.get();
  ASSERT_NE(character, nullptr);
  // Read before the hit, while the player still stands upright; after the fall its origin no
  // longer tells where the ground is.
  const float ground = player->transform()->position().y - 1.0f;
  CharacterDamage hit;
  // One blow large enough to kill outright.
  hit.damageValue = 500.0f;
  character->TakeDamage(hit);
  StepSeconds(3.0);
  EXPECT_EQ(rig->pose(), HumanoidPose::Dead);
  // Lying down: the head is near the ground, nothing is under it.
  EXPECT_LT(HeadTop(), ground + 0.7f);
  // Parts from both ends of the body, so one that has dropped through the floor at either end is
  // noticed. The message adds the player's height and tilt.
  for (HumanoidBone b : {HumanoidBone::Head, HumanoidBone::LeftHand, HumanoidBone::RightFoot})
    EXPECT_GT(rig->bone(b)->position().y, ground - 0.1f)
        << static_cast<int>(b) << " player at " << player->transform()->position().y << " up "
        << player->transform()->up().y;
}

}  // namespace
}  // namespace cs::test
