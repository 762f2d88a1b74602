// Traffic cars on their lanes and pedestrians on their paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/traffic/pedestrian_path.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/traffic/traffic_lane.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// Builds the lanes and cars for the tests. It adds no ground, so cars and walkers have to keep to
// the height of their lane or path by themselves.
class TrafficTest : public EngineFixture {
 protected:
  // The rigidbody sits on the root at road level and the collider on a child. The box is 1.5 m
  // high and centred at 0.75, so it reaches from the road up to 1.5 m, and 2.1 m ahead of and
  // behind the root.
  TrafficCar* MakeTrafficCar(TrafficLane* lane, Vector3 at, float heading) {
    return Build([&] {
      auto* root = GameObject::Create("TrafficCar", at, Quaternion::Euler(0, heading, 0));
      root->AddComponent<Rigidbody>();
      auto* shell = GameObject::Create("Body", root->transform());
      shell->transform()->set_localPosition(Vector3(0, 0.75f, 0));
      shell->AddComponent<BoxCollider>()->set_size(Vector3(1.8f, 1.5f, 4.2f));
      auto* car = root->AddComponent<TrafficCar>();
      // The lane is set inside the build step, before the test steps the engine, and the car takes
      // its first target point from it.
      car->lane = lane;
      return car;
    });
  }
  // A square block of 60 m, driven clockwise seen from above.
  TrafficLane* MakeLoop() {
    return Build([] {
      auto* lane = GameObject::Create("Lane")->AddComponent<TrafficLane>();
      lane->points = {Vector3(0, 0, 0), Vector3(0, 0, 60), Vector3(60, 0, 60), Vector3(60, 0, 0)};
      lane->loop = true;
      return lane;
    });
  }
};

TEST_F(TrafficTest, ACarDrivesRoundItsLoopingLane) {
  TrafficLane* lane = MakeLoop();
  // The car starts 5 m short of the first corner and faces it, so that corner is its first target.
  TrafficCar* car = MakeTrafficCar(lane, Vector3(0, 0, -5), 0);
  Step();
  EXPECT_EQ(car->targetPoint, 0);
  // Round the block: 240 m at up to 10 m/s with four corners.
  bool visited[4] = {false, false, false, false};
  // An hour's worth of steps is not needed: 3600 frames are 60 s, while 240 m at 10 m/s take 24 s
  // plus the time lost in corners.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Step();
    Vector3 p = car->transform()->position();
    // A corner stays marked once the car has come within 4 m of it, whatever the car does
    // afterwards.
    for (int i = 0; i < 4; ++i)
      if (Vector3::Distance(p, lane->Point(i)) < 4.0f) visited[i] = true;
  }
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(visited[i]) << "corner " << i;
  Vector3 p = car->transform()->position();
  // Never far from the road: on one of the four sides.
  float side = std::min({std::abs(p.x), std::abs(p.x - 60.0f), std::abs(p.z), std::abs(p.z - 60)});
  // The smallest of the four offsets counts. At x = 30, z = 2 they are 30, 30, 2 and 58, so the
  // car would be 2 m off the road's line.
  EXPECT_LT(side, 4.0f);
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
}

TEST_F(TrafficTest, ACarStopsForWhatBlocksItsWayAndDrivesOnOnceItIsGone) {
  TrafficLane* lane = Build([] {
    auto* l = GameObject::Create("Lane")->AddComponent<TrafficLane>();
    l->points = {Vector3(0, 0, 0), Vector3(0, 0, 400)};
    l->loop = false;
    return l;
  });
  TrafficCar* car = MakeTrafficCar(lane, Vector3(0, 0, 0), 0);
  auto* blocker = Build([] {
    // The capsule's radius of 0.5 m puts its near side at z = 39.5, the value the limits below are
    // built on.
    auto* go = GameObject::Create("Pedestrian", Vector3(0, 1, 40));
    go->AddComponent<CapsuleCollider>();
    return go;
  });
  StepSeconds(10.0);
  EXPECT_TRUE(car->blocked());
  EXPECT_EQ(car->currentSpeed(), 0.0f);
  float front = car->transform()->position().z + car->frontOffset;
  // The two limits work together: this one fails if the car stops much too early, the next if it
  // reaches the obstacle.
  EXPECT_GT(front, 40.0f - 0.5f - car->stopDistance - 1.0f);
  EXPECT_LT(front, 40.0f - 0.5f) << "stopped short of it";

  Destroy(blocker);
  StepSeconds(5.0);
  EXPECT_FALSE(car->blocked());
  EXPECT_GT(car->transform()->position().z, 60.0f);

  // The end of an open lane: the car stops there.
  StepSeconds(60.0);
  // A target of -1 means that no point is left to drive to.
  EXPECT_EQ(car->targetPoint, -1);
  EXPECT_EQ(car->currentSpeed(), 0.0f);
  EXPECT_NEAR(car->transform()->position().z, 400.0f, 5.0f);
}

TEST_F(TrafficTest, CarsOfALaneQueueBehindEachOtherAndMoveOffInTurn) {
  TrafficLane* lane = Build([] {
    auto* l = GameObject::Create("Lane")->AddComponent<TrafficLane>();
    l->points = {Vector3(0, 0, 0), Vector3(0, 0, 400)};
    l->loop = false;
    return l;
  });
  // The cars stand in driving order with their origins 12 m and 8 m apart, which leaves 7.8 m and
  // 3.8 m between the bodies.
  TrafficCar* first = MakeTrafficCar(lane, Vector3(0, 0, 20), 0);
  TrafficCar* second = MakeTrafficCar(lane, Vector3(0, 0, 8), 0);
  TrafficCar* third = MakeTrafficCar(lane, Vector3(0, 0, 0), 0);
  auto* blocker = Build([] {
    auto* go = GameObject::Create("Pedestrian", Vector3(0, 1, 60));
    go->AddComponent<CapsuleCollider>();
    return go;
  });
  StepSeconds(12.0);
  // The test only set each car's lane field, so the cars have entered themselves in the lane's
  // count.
  EXPECT_EQ(lane->carCount(), 3);
  for (TrafficCar* c : {first, second, third}) {
    EXPECT_TRUE(c->blocked());
    EXPECT_EQ(c->currentSpeed(), 0.0f);
  }
  // Each stands behind the one in front: close, but with room between them.
  auto z = [](TrafficCar* c) { return c->transform()->position().z; };
  for (auto [front, back] : {std::pair{first, second}, std::pair{second, third}}) {
    // Rear of the leading car minus nose of the following one. The body is symmetrical about the
    // root, so the same offset serves for both ends. With origins at 50 and 44 and an offset of
    // 2.1 the gap would be 47.9 - 46.1 = 1.8 m.
    float gap = (z(front) - front->frontOffset) - (z(back) + back->frontOffset);
    EXPECT_GT(gap, 0.2f);
    EXPECT_LT(gap, back->stopDistance + back->detectRadius + 0.5f);
  }

  // The way clears: they drive off in turn, none running into the one in front.
  Destroy(blocker);
  // Starting at infinity lets the first frame set the value. The minimum is kept over all frames,
  // since the final positions alone would not show a brief overlap.
  float closest = Mathf::Infinity;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    Step();
    closest = std::min({closest, z(first) - z(second), z(second) - z(third)});
  }
  // Origins two offsets apart would mean bumper touching bumper.
  EXPECT_GT(closest, first->frontOffset * 2.0f);
  EXPECT_GT(z(third), 60.0f);

  // A car that is gone leaves its lane.
  Destroy(second->gameObject());
  // The count is read after a frame has passed, so that the destruction has taken effect.
  Step();
  EXPECT_EQ(lane->carCount(), 2);
}

TEST_F(TrafficTest, APedestrianWalksAnOpenPathBackAndForth) {
  Pedestrian* walker = Build([] {
    auto* path = GameObject::Create("Path")->AddComponent<PedestrianPath>();
    path->points = {Vector3(0, 0, 0), Vector3(10, 0, 0)};
    auto* go = GameObject::Create("Walker", Vector3(0, 0, 0));
    auto* p = go->AddComponent<Pedestrian>();
    p->path = path;
    return p;
  });
  // 1.4 m/s: out to x = 10 in about 7 s, back at the start at about 13 s, then out again.
  StepSeconds(8.0);
  // In 8 s it walks 11.2 m, more than the 10 m out, so it is already on its way back. The position
  // limits leave room for turning a little short of each end.
  EXPECT_TRUE(walker->returning);
  EXPECT_GT(walker->transform()->position().x, 7.0f);
  StepSeconds(4.0);
  EXPECT_TRUE(walker->returning);
  EXPECT_LT(walker->transform()->position().x, 3.5f);
  StepSeconds(3.0);
  EXPECT_FALSE(walker->returning);
  EXPECT_GT(walker->transform()->position().x, 1.5f);
  EXPECT_FALSE(walker->usesAgent()) << "no navigation mesh here";
}

TEST_F(TrafficTest, APedestrianWaitsForWhatStandsInItsWay) {
  Pedestrian* walker = Build([] {
    auto* path = GameObject::Create("Path")->AddComponent<PedestrianPath>();
    path->points = {Vector3(0, 0, 0), Vector3(0, 0, 20)};
    auto* go = GameObject::Create("Walker", Vector3(0, 0, 0));
    auto* p = go->AddComponent<Pedestrian>();
    p->path = path;
    auto* wall = GameObject::Create("Wall", Vector3(0, 1, 5));
    wall->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 0.2f));
    return p;
  });
  StepSeconds(2.0);
  // Sets the far end as the target, so the wall at z = 5 is certain to lie in the way.
  walker->targetPoint = 1;
  StepSeconds(6.0);
  EXPECT_TRUE(walker->waiting());
  // The 8 s in all would carry an unhindered walker about 11 m at 1.4 m/s, so a place short of the
  // wall shows that it was held up.
  EXPECT_LT(walker->transform()->position().z, 5.0f);
}

}  // namespace
}  // namespace cs::test
