#include <cmath>
#include <vector>

#include "nav_fixture.h"

namespace cs {
namespace {

using NavMeshAgentTest = test::NavFixture;

TEST_F(NavMeshAgentTest, WalksAroundTheBuildingAndStopsWithinStoppingDistance) {
  BuildTown();
  auto* agent = Agent({-10, 0, 0}, 1.5f);
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));  // nothing asked yet
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  // Planned during the next navigation update.
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));

  Step(1);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  float remaining = agent->remainingDistance();
  EXPECT_GT(remaining, 24.0f);
  EXPECT_LT(remaining, 30.0f);

  // Remaining distance shrinks as the agent walks, and it never cuts through the building.
  const Vector3 target{10, 0, 0};
  bool arrived = StepUntil(
      [&] {
        Vector3 p = agent->transform()->position();
        EXPECT_FALSE(InsideBuilding(p, 0.5f)) << p.x << ", " << p.z;
        float now = agent->remainingDistance();
        EXPECT_LE(now, remaining + 0.02f);
        remaining = now;
        return Vector3::Distance(p, target) <= 1.5f && agent->velocity().magnitude() < 0.01f;
      },
      20.0);
  ASSERT_TRUE(arrived);
  // It stays put, within the stopping distance, and keeps its path.
  Vector3 stopped = agent->transform()->position();
  StepSeconds(2);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), stopped), 0.01f);
  EXPECT_LE(Vector3::Distance(stopped, target), 1.5f);
  EXPECT_LE(agent->remainingDistance(), 1.5f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->destination().x, 10, 0.01f);
  // It faced the way it walked: the last leg runs towards +x and -z.
  Vector3 fwd = agent->transform()->forward();
  EXPECT_GT(fwd.x, 0.3f);
  EXPECT_LT(fwd.z, 0.0f);
}

TEST_F(NavMeshAgentTest, WithoutStoppingDistanceItReachesTheDestination) {
  BuildOpenFloor();
  auto* agent = Agent({-5, 0, 0});
  agent->set_speed(5);
  ASSERT_TRUE(agent->SetDestination({5, 0, 3}));
  ASSERT_TRUE(StepUntil([&] { return agent->remainingDistance() <= 0.1f; }, 6.0));
  StepSeconds(1);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {5, 0, 3}), 0.1f);
  EXPECT_LT(agent->velocity().magnitude(), 0.01f);
}

TEST_F(NavMeshAgentTest, WithUpdatePositionOffTheTransformStaysWhileNextPositionAdvances) {
  BuildOpenFloor();
  auto* agent = Agent({-10, 0, 10});
  agent->set_updatePosition(false);
  Transform* body = agent->transform();
  const Vector3 start = body->position();
  const Quaternion facing = body->rotation();
  ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
  StepSeconds(1);
  EXPECT_EQ(body->position(), start);
  Vector3 next = agent->nextPosition();
  EXPECT_GT(next.x, -9.0f);
  EXPECT_NEAR(next.z, 10, 0.1f);
  // Rotation still follows the path unless it is switched off too.
  EXPECT_GT(Quaternion::Angle(body->rotation(), facing), 45.0f);

  // The owner pulls the simulation back towards the body, as root-motion walkers do.
  agent->set_nextPosition(start + (next - start) * 0.5f);
  EXPECT_NEAR(agent->nextPosition().x, (start.x + next.x) * 0.5f, 0.01f);
  EXPECT_EQ(body->position(), start);
  // Setting it off the mesh slides it to the edge instead.
  agent->set_nextPosition({-30, 0, 10});
  EXPECT_NEAR(agent->nextPosition().x, -19.4f, 0.3f);

  // Turning position updates back on brings the body to the agent.
  agent->set_updatePosition(true);
  EXPECT_EQ(body->position(), agent->nextPosition());
  StepSeconds(1);
  EXPECT_GT(body->position().x, -18.0f);
}

TEST_F(NavMeshAgentTest, DestinationsOffTheMeshAreRefusedAndThePathKept) {
  BuildTown();
  auto* agent = Agent({-10, 0, 0});
  ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
  Step(1);
  ASSERT_TRUE(agent->hasPath());
  NavMeshHit miss;
  NavMesh::SamplePosition({200, 0, 200}, miss, 1, NavMesh::AllAreas);
  // What a failed sample hands back, used unchanged as a destination.
  EXPECT_FALSE(agent->SetDestination(miss.position));
  EXPECT_FALSE(agent->SetDestination({200, 0, 200}));
  EXPECT_FALSE(agent->SetDestination({0, 30, 0}));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->destination().z, 10, 0.01f);
  EXPECT_TRUE(StepUntil([&] { return agent->remainingDistance() < 0.1f; }, 6.0));
}

TEST_F(NavMeshAgentTest, AnUnreachableTargetGivesAPartialPathToTheClosestPoint) {
  Build([] {
    Floor();
    Box("Platform", {-12.5f, 0.5f, 0}, {15, 1.0f, 40}, true);  // x < -5, 1 m up, no way on
    return 0;
  });
  ASSERT_TRUE(nav().Rebuild());
  auto* agent = Agent({10, 0, 0});
  ASSERT_TRUE(agent->SetDestination({-12, 1, 0}));
  ASSERT_TRUE(
      StepUntil([&] { return agent->hasPath() && agent->velocity().magnitude() > 1; }, 1.0));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
  StepSeconds(8);
  Vector3 p = agent->transform()->position();
  EXPECT_LT(agent->velocity().magnitude(), 0.05f);
  // At the foot of the platform, on the floor.
  EXPECT_GT(p.x, -5.0f);
  EXPECT_LT(p.x, -4.0f);
  EXPECT_NEAR(p.y, 0, 0.05f);
}

TEST_F(NavMeshAgentTest, StoppingResettingAndWarping) {
  BuildOpenFloor();
  auto* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  StepSeconds(1);

  // isStopped brakes and holds; the path is kept and walking resumes when cleared.
  agent->set_isStopped(true);
  StepSeconds(1.5);
  Vector3 held = agent->transform()->position();
  StepSeconds(1);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), held), 0.01f);
  EXPECT_TRUE(agent->hasPath());
  agent->set_isStopped(false);
  StepSeconds(1);
  EXPECT_GT(agent->transform()->position().x, held.x + 1.0f);

  // ResetPath drops it: no path, no distance, the agent stands.
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
  StepSeconds(1.5);
  held = agent->transform()->position();
  StepSeconds(1);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), held), 0.01f);

  // Warp jumps onto the mesh near the point and plans on from there.
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  ASSERT_TRUE(agent->Warp({0, 0.5f, 12}));
  EXPECT_NEAR(agent->transform()->position().z, 12, 0.01f);
  EXPECT_NEAR(agent->transform()->position().y, 0, 0.05f);
  EXPECT_FALSE(agent->Warp({100, 0, 100}));
  EXPECT_TRUE(StepUntil([&] { return agent->remainingDistance() < 0.1f; }, 8.0));
}

TEST_F(NavMeshAgentTest, MovingTheTransformByHandMovesTheAgent) {
  BuildOpenFloor();
  auto* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  StepSeconds(0.5);
  // A nudge (something bumped it) moves it along and keeps its path.
  Vector3 p = agent->transform()->position();
  agent->transform()->set_position(p + Vector3{0, 0, 0.3f});
  Step(1);
  EXPECT_NEAR(agent->nextPosition().z, 0.3f, 0.05f);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  // A jump puts it down where it was put.
  agent->transform()->set_position({5, 0, 10});
  Step(1);
  EXPECT_LT(Flat(agent->nextPosition(), {5, 0, 10}), 0.2f);
  EXPECT_TRUE(StepUntil([&] { return agent->remainingDistance() < 0.1f; }, 6.0));
  EXPECT_LT(Flat(agent->transform()->position(), {15, 0, 0}), 0.1f);
}

TEST_F(NavMeshAgentTest, DisablingTakesTheAgentOffTheMeshAndForgetsItsPath) {
  BuildOpenFloor();
  auto* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  StepSeconds(1);
  agent->set_enabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->velocity(), Vector3::zero());
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  Vector3 parked = agent->transform()->position();
  StepSeconds(1);
  EXPECT_EQ(agent->transform()->position(), parked);

  // Enabled again somewhere else: it starts from its object, without a destination.
  agent->transform()->set_position({0, 0, 10});
  agent->set_enabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(Flat(agent->nextPosition(), {0, 0, 10}), 0.01f);
  EXPECT_FALSE(agent->hasPath());
  StepSeconds(1);
  EXPECT_LT(Flat(agent->transform()->position(), {0, 0, 10}), 0.01f);

  // An agent made off the mesh is not on it and cannot be sent anywhere.
  log.Clear();
  auto* lost = Agent({100, 0, 100});
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_FALSE(lost->SetDestination({0, 0, 0}));
  EXPECT_TRUE(log.Contains("placed on the navigation mesh"));
}

TEST_F(NavMeshAgentTest, PausedTimeFreezesAgents) {
  BuildOpenFloor();
  auto* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  StepSeconds(1);
  Time::SetTimeScale(0);
  Vector3 held = agent->transform()->position();
  StepSeconds(2);
  EXPECT_EQ(agent->transform()->position(), held);
  Time::SetTimeScale(1);
  StepSeconds(1);
  EXPECT_GT(agent->transform()->position().x, held.x + 2.0f);
}

TEST_F(NavMeshAgentTest, ChasingAMovingTargetKeepsUp) {
  BuildTown();
  auto* chaser = Agent({-15, 0, -15}, 1.0f);
  chaser->set_speed(5);
  // The target circles the building at 3 m/s; the chaser asks for it every frame.
  float angle = 0;
  int pendingFrames = 0;
  Vector3 target;
  for (int i = 0; i < 60 * 20; ++i) {
    angle += 3.0f / 9.0f / 60.0f;
    target = {9 * std::cos(angle), 0, 9 * std::sin(angle)};
    chaser->SetDestination(target);
    Step(1);
    pendingFrames += chaser->pathPending();
  }
  EXPECT_LT(Vector3::Distance(chaser->transform()->position(), target), 2.5f);
  EXPECT_LT(pendingFrames, 60);
  EXPECT_FALSE(InsideBuilding(chaser->transform()->position(), 0.5f));
}

TEST_F(NavMeshAgentTest, AgentsAvoidEachOther) {
  BuildOpenFloor();
  auto* a = Agent({-8, 0, 0});
  auto* b = Agent({8, 0, 0.1f});
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  ASSERT_TRUE(b->SetDestination({-8, 0, 0}));
  float closest = 100;
  for (int i = 0; i < 60 * 8; ++i) {
    Step(1);
    closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
  }
  EXPECT_GT(closest, 0.8f);  // two 0.5 m radii, allowing a little squeeze
  EXPECT_LT(a->remainingDistance(), 0.2f);
  EXPECT_LT(b->remainingDistance(), 0.2f);
}

TEST_F(NavMeshAgentTest, RebuildingPutsWalkingAgentsBackOnTheirWay) {
  BuildOpenFloor();
  auto* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  StepSeconds(1);
  float x = agent->transform()->position().x;
  ASSERT_TRUE(nav().Rebuild());
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->transform()->position().x, x, 0.05f);
  EXPECT_TRUE(StepUntil([&] { return agent->remainingDistance() < 0.1f; }, 10.0));
  EXPECT_GT(agent->transform()->position().x, 14.8f);
}

}  // namespace
}  // namespace cs
