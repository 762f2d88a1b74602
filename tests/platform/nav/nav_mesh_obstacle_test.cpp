#include <cmath>

#include "nav_fixture.h"

namespace cs {
namespace {

class NavMeshObstacleTest : public test::NavFixture {
 protected:
  // A carving 2 x 2 x 12 m wall across the floor's middle, lying along z when yaw is 0.
  NavMeshObstacle* Wall(float yaw = 0.0f, bool on = true) {
    return Build([&] {
      auto* go = GameObject::Create("Barrier", {0, 1, 0}, Quaternion::Euler(0, yaw, 0));
      auto* o = go->AddComponent<NavMeshObstacle>();
      o->set_shape(NavMeshObstacleShape::Box);
      o->set_size({2, 2, 12});
      o->set_carving(true);
      o->set_enabled(on);
      return o;
    });
  }
};

TEST_F(NavMeshObstacleTest, SwitchingACarvingObstacleChangesTheRoute) {
  BuildOpenFloor();
  auto* wall = Wall(0, false);
  Step(1);
  const Vector3 a{-8, 0, 0}, b{8, 0, 0};
  EXPECT_NEAR(PathLength(a, b), 16.0f, 0.1f);

  wall->set_enabled(true);
  Step(1);  // the mesh is re-cut in the navigation update
  EXPECT_TRUE(wall->isCarved());
  // Round a 12 m wall grown by the agent radius: 2 x sqrt(8^2 + 6.5^2) ~ 20.6.
  float around = PathLength(a, b);
  EXPECT_GT(around, 20.0f);
  EXPECT_LT(around, 22.5f);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, NavMesh::AllAreas));

  wall->set_enabled(false);
  EXPECT_FALSE(wall->isCarved());
  Step(1);
  EXPECT_NEAR(PathLength(a, b), 16.0f, 0.1f);
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f, NavMesh::AllAreas));

  // Switching its object off works the same way.
  wall->set_enabled(true);
  Step(1);
  EXPECT_GT(PathLength(a, b), 20.0f);
  wall->gameObject()->SetActive(false);
  Step(1);
  EXPECT_NEAR(PathLength(a, b), 16.0f, 0.1f);
}

TEST_F(NavMeshObstacleTest, AWalkingAgentTakesTheNewRouteRoundAnObstacle) {
  BuildOpenFloor();
  auto* wall = Wall(0, false);
  auto* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  StepSeconds(1);
  wall->set_enabled(true);
  bool arrived = StepUntil(
      [&] {
        Vector3 p = agent->transform()->position();
        EXPECT_FALSE(std::fabs(p.x) < 1.3f && std::fabs(p.z) < 6.3f) << p.x << ", " << p.z;
        return agent->remainingDistance() < 0.1f;
      },
      20.0);
  EXPECT_TRUE(arrived);
  EXPECT_LT(Flat(agent->transform()->position(), {15, 0, 0}), 0.15f);
}

TEST_F(NavMeshObstacleTest, TurnedObstaclesAreCutTurned) {
  // The wall turned 45 degrees (clockwise from above) runs from (-x, -z) to (+x, +z).
  BuildOpenFloor();
  Wall(45);
  Step(1);
  float across = PathLength({-8, 0, 8}, {8, 0, -8});
  float along = PathLength({-8, 0, -8}, {8, 0, 8});
  EXPECT_GT(across, 25.0f);
  EXPECT_LT(along, 24.0f);
}

TEST_F(NavMeshObstacleTest, MovedObstaclesAreCutAgainWhereTheyStand) {
  BuildOpenFloor();
  auto* pillar = Build([] {
    auto* o = GameObject::Create("Pillar", {0, 1, 0})->AddComponent<NavMeshObstacle>();
    o->set_radius(1.0f);
    o->set_carving(true);
    return o;
  });
  Step(1);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
  pillar->transform()->set_position({10, 1, 10});
  Step(1);
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, hit, 0.5f, NavMesh::AllAreas));
  // A shift below the move threshold leaves the cut alone.
  pillar->transform()->set_position({10.05f, 1, 10});
  Step(1);
  EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 10}, hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(NavMeshObstacleTest, NonCarvingObstaclesAreSteeredAroundWithoutCuttingTheMesh) {
  BuildOpenFloor();
  auto* post = Build([] {
    auto* o = GameObject::Create("Post", {0, 1, 0.2f})->AddComponent<NavMeshObstacle>();
    o->set_radius(1.0f);
    return o;
  });
  Step(1);
  EXPECT_FALSE(post->isCarved());
  EXPECT_NEAR(PathLength({-8, 0, 0}, {8, 0, 0}), 16.0f, 0.1f);

  auto* agent = Agent({-8, 0, 0});
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  float closest = 100;
  bool arrived = StepUntil(
      [&] {
        closest = std::min(closest, Flat(agent->transform()->position(), {0, 0, 0.2f}));
        return agent->remainingDistance() < 0.1f;
      },
      15.0);
  EXPECT_TRUE(arrived);
  EXPECT_GT(closest, 1.2f);  // post radius 1 plus most of the agent's 0.5
}

}  // namespace
}  // namespace cs
