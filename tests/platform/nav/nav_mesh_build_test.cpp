#include <cmath>
#include <vector>

#include "nav_fixture.h"

namespace cs {
namespace {

using NavMeshBuildTest = test::NavFixture;

TEST_F(NavMeshBuildTest, BuildingIsCutOutOfTheFloorAndSamplingFindsTheNearestPoint) {
  BuildTown();
  EXPECT_TRUE(nav().hasNavMesh());
  EXPECT_GT(nav().tileCount(), 0);

  struct Case {
    const char* what;
    Vector3 source;
    float maxDistance;
    bool found;
    Vector3 expected;  // when found
    float tolerance;
  };
  const Case cases[] = {
      // A closed box is hollow to a voxeliser: the floor under the building must not survive
      // as an island, and its roof is not a walkway.
      {"floor inside the building", {0, 0, 0}, 1.0f, false, {}, 0},
      {"inside the building near a wall", {4.5f, 0, 0}, 0.5f, false, {}, 0},
      {"on the roof", {0, 10.5f, 0}, 2.0f, false, {}, 0},
      {"above open floor", {0, 0.5f, 15}, 1.0f, true, {0, 0, 15}, 0.05f},
      // Walls keep the agent radius (0.5, two 0.3 m cells) off the mesh.
      {"beside the wall", {5.2f, 0, 0}, 1.0f, true, {5.6f, 0, 0}, 0.25f},
      {"off the floor's edge", {21, 0, 3}, 2.0f, true, {19.4f, 0, 3}, 0.25f},
      {"far from everything", {100, 0, 100}, 5.0f, false, {}, 0},
      {"within the search box but not the sphere", {21.6f, 2.5f, 0}, 3.0f, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    bool found = NavMesh::SamplePosition(c.source, hit, c.maxDistance, NavMesh::AllAreas);
    ASSERT_EQ(found, c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
      EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
      EXPECT_NEAR(hit.position.y, c.expected.y, 0.05f);
      EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
      EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.source), 1e-4f);
      EXPECT_LE(hit.distance, c.maxDistance);
      EXPECT_EQ(hit.mask, 1);
    } else {
      EXPECT_TRUE(std::isinf(hit.position.x) && std::isinf(hit.position.z));
      EXPECT_TRUE(std::isinf(hit.distance));
    }
  }
}

TEST_F(NavMeshBuildTest, PathsGoAroundTheBuilding) {
  BuildTown();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners().size(), 3u);
  EXPECT_NEAR(path.corners().front().x, -10, 0.01f);
  EXPECT_NEAR(path.corners().back().x, 10, 0.01f);
  // Round a 10 m block from 5 m away on either side: at least 2 x sqrt(5^2 + 5.6^2) + 11.
  EXPECT_GT(path.length(), 25.0f);
  EXPECT_LT(path.length(), 30.0f);
  for (size_t i = 1; i < path.corners().size(); ++i)
    for (float t = 0; t <= 1.0f; t += 0.05f) {
      Vector3 p = Vector3::Lerp(path.corners()[i - 1], path.corners()[i], t);
      // (Erosion rounds the corners a little: 0.45 rather than the agent's 0.5.)
      EXPECT_FALSE(InsideBuilding(p, 0.45f)) << p.x << ", " << p.z;
    }

  EXPECT_FALSE(NavMesh::CalculatePath({100, 0, 100}, {10, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners().empty());
}

TEST_F(NavMeshBuildTest, StepsUpToTheClimbHeightJoinAndHigherLedgesDoNot) {
  Build([] {
    Floor();
    Box("Pavement", {10, 0.075f, 0}, {10, 0.15f, 30}, true);  // kerb 0.15 m
    Box("Platform", {-10, 0.5f, 0}, {10, 1.0f, 30}, true);    // 1 m ledge
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({10, 0.5f, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0.15f, 0.11f);
  ASSERT_TRUE(NavMesh::SamplePosition({-10, 1.5f, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 1.0f, 0.11f);

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -17}, {10, 0.15f, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -17}, {-10, 1, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
  EXPECT_GT(Flat(path.corners().back(), {-10, 1, 0}), 4.0f);
}

TEST_F(NavMeshBuildTest, AreaMasksPickTheSurfacesQueriesMayUse) {
  const int park = 3;
  Build([&] {
    Floor();
    Box("Park", {10, 0.0f, 0}, {10, 0.2f, 10}, true, park);
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({10, 0.5f, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << park);
  // Without the park's bit the nearest point is the floor beyond its edge.
  ASSERT_TRUE(NavMesh::SamplePosition({10, 0.1f, 0}, hit, 10, ~(1 << park)));
  EXPECT_EQ(hit.mask, 1);
  EXPECT_GT(Flat(hit.position, {10, 0, 0}), 4.5f);
  EXPECT_FALSE(NavMesh::SamplePosition({-10, 0, 0}, hit, 2, 1 << park));
  EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
  EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
  EXPECT_EQ(NavMesh::GetAreaFromName("Lava"), -1);
}

// A costly area (a lawn across the way) is crossed only when going round it costs more.
TEST_F(NavMeshBuildTest, AreaCostsSendPathsRoundCostlySurfaces) {
  const int lawn = 3;
  Build([&] {
    Floor();
    // 12 m deep across the middle, leaving a 4 m lane along the floor's east edge.
    Box("Lawn", {-4, 0.0f, 0}, {32, 0.2f, 12}, true, lawn);
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  const Vector3 from(-4, 0, -15), to(-4, 0, 15);
  auto crossesLawn = [](const NavMeshPath& p) {
    const auto& c = p.corners();
    for (size_t i = 1; i < c.size(); ++i)
      for (float t = 0; t <= 1.0f; t += 0.05f) {
        Vector3 q = Vector3::Lerp(c[i - 1], c[i], t);
        if (q.x < 11.5f && q.z > -5.5f && q.z < 5.5f) return true;
      }
    return false;
  };
  NavMeshPath plain, dear, cheap;
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, plain));
  EXPECT_TRUE(crossesLawn(plain));
  EXPECT_NEAR(plain.length(), 30.0f, 0.5f);

  NavMeshQueryFilter filter;
  filter.SetAreaCost(lawn, 10.0f);
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, filter, dear));
  EXPECT_FALSE(crossesLawn(dear)) << "round by the lane";
  EXPECT_GT(dear.length(), 40.0f);

  // Twice the cost is still cheaper than the detour.
  filter.SetAreaCost(lawn, 2.0f);
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, filter, cheap));
  EXPECT_TRUE(crossesLawn(cheap));

  // Costs are clamped to at least 1 and out-of-range areas are ignored.
  filter.SetAreaCost(lawn, 0.1f);
  filter.SetAreaCost(99, 5.0f);
  EXPECT_EQ(filter.GetAreaCost(lawn), 1.0f);
  EXPECT_EQ(filter.GetAreaCost(99), 1.0f);
  // The mask still rules: without the lawn's bit there is only the lane.
  filter.areaMask = ~(1 << lawn);
  NavMeshPath masked;
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, filter, masked));
  EXPECT_FALSE(crossesLawn(masked));
}

TEST_F(NavMeshBuildTest, TriangleSourcesWalkTheirUpperSideOnly) {
  // Two 10 x 10 quads side by side: the first faces up (clockwise from above), the second down.
  Build([] {
    auto quad = [](const char* name, Vector3 pos, bool up) {
      auto* m = GameObject::Create(name, pos)->AddComponent<NavMeshSourceMesh>();
      m->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
      m->triangles = up ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
    };
    quad("Up", {0, 0, 0}, true);
    quad("Down", {20, 0, 0}, false);
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0.2f, 0}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({20, 0.2f, 0}, hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(NavMeshBuildTest, BrokenSourcesAreLeftOutWithAWarning) {
  const float nan = std::nanf("");
  Build([&] {
    Floor();
    auto* bad =
        GameObject::Create("BadIndices", Vector3{30, 0, 0})->AddComponent<NavMeshSourceMesh>();
    bad->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    bad->triangles = {0, 1, 2, 0, 2, 9, 3};  // one good triangle, one bad, one stray index
    auto* nanMesh =
        GameObject::Create("NanMesh", Vector3{50, 0, 0})->AddComponent<NavMeshSourceMesh>();
    nanMesh->vertices = {{-5, 0, -5}, {-5, nan, 5}, {5, 0, 5}};
    nanMesh->triangles = {0, 1, 2};
    Box("NanBox", {0, 0, 0}, {nan, 1, 1}, false);
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  EXPECT_TRUE(log.Contains("BadIndices"));
  EXPECT_TRUE(log.Contains("NanMesh"));
  EXPECT_TRUE(log.Contains("NanBox"));
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0.2f, 0}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({27, 0.2f, 3}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({33, 0.2f, -3}, hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(NavMeshBuildTest, RotatedAndScaledBoxesAreCutWhereTheyStand) {
  Build([] {
    Floor();
    // A 2 x 2 x 16 m wall turned 90 degrees lies along x; half its size, scaled twice.
    auto* wall = Box("Wall", {0, 1, 0}, {1, 1, 8}, false);
    wall->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    wall->transform()->set_localScale({2, 2, 2});
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({6, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 6}, hit, 0.5f, NavMesh::AllAreas));
  // Through its middle the way is round an end, 8 m off; past its end it is straight.
  EXPECT_GT(PathLength({0, 0, -5}, {0, 0, 5}), 19.0f);
  EXPECT_LT(PathLength({-12, 0, -5}, {-12, 0, 5}), 10.5f);
}

TEST_F(NavMeshBuildTest, NothingWalkableGivesNoMeshAndQueriesFindNothing) {
  Build([] { return Box("Building", {0, 5, 0}, {10, 10, 10}, false); });
  EXPECT_FALSE(nav().Rebuild());
  EXPECT_TRUE(log.Contains("no walkable source"));
  EXPECT_FALSE(nav().hasNavMesh());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, Mathf::Infinity, NavMesh::AllAreas));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
}

TEST_F(NavMeshBuildTest, SceneLoadsBuildTheMeshAndUnloadsDropIt) {
  engine->SetBuildList({
      {"Town",
       [](Scene&) {
         Floor();
         GameObject::Create("Walker", Vector3{5, 0, 5})->AddComponent<NavMeshAgent>();
       }},
      {"Empty", [](Scene&) {}},
  });
  ASSERT_TRUE(engine->LoadScene("Town"));
  Step(1);
  ASSERT_TRUE(nav().hasNavMesh());
  auto* agent = FindObjectOfType<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({-5, 0, -5}));

  ASSERT_TRUE(engine->LoadScene("Empty"));
  Step(1);
  EXPECT_FALSE(nav().hasNavMesh());
  EXPECT_EQ(nav().agentCount(), 0);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1, NavMesh::AllAreas));
}

TEST_F(NavMeshBuildTest, ObjectsBuiltOutsideASceneLoadGetAMeshOnFirstUse) {
  Build([] { return Floor(); });
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 1}, hit, 1, NavMesh::AllAreas));
}

}  // namespace
}  // namespace cs
