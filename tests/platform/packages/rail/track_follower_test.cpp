// Trains on tracks: the locomotive and its wagons travel by their signed speed and sit on the
// line through bends, stop at the ends of open lines, push cars through the physics step, and
// throw people standing on the track aside.
#include "platform/packages/rail/track_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/packages/rail/rail_track.h"
#include "platform/packages/rail/track_bumper.h"
#include "platform/packages/rail/track_path.h"
#include "platform/physics/physics_fixture.h"

namespace cs::test {
namespace {

class TrackFollowerTest : public PhysicsTest {
 protected:
  RailTrack* Track(std::vector<Vector3> corners, bool loop, float radius) {
    return Build([&] {
      auto* t = GameObject::Create("Track")->AddComponent<RailTrack>();
      t->corners = std::move(corners);
      t->loop = loop;
      t->cornerRadius = radius;
      t->bendSpacing = 1.0f;
      return t;
    });
  }
  // A 200 m square loop with 30 m bends.
  RailTrack* SquareLoop() {
    return Track({{0, 0, 0}, {200, 0, 0}, {200, 0, 200}, {0, 0, 200}}, true, 30.0f);
  }
  // One car: a kinematic body with a box 3 m wide, 3 m tall and 10 m long above its origin.
  GameObject* Car(const std::string& name) {
    return Build([&] {
      auto* go = GameObject::Create(name, Vector3(0, 0, -50));
      auto* rb = go->AddComponent<Rigidbody>();
      rb->set_isKinematic(true);
      auto* box = go->AddComponent<BoxCollider>();
      box->set_size(Vector3(3, 3, 10));
      box->set_center(Vector3(0, 1.6f, 0));
      return go;
    });
  }
  TrackFollower* Train(RailTrack* track, float distance, int wagons) {
    GameObject* loco = Car("Locomotive");
    auto* f = loco->AddComponent<TrackFollower>();
    f->track = track;
    f->distance = distance;
    f->halfLength = 3.5f;
    for (int i = 0; i < wagons; ++i) {
      GameObject* w = Car("Wagon" + std::to_string(i));
      w->AddComponent<TrackBumper>()->follower = f;
      f->wagons.push_back({w->transform(), 11.0f * static_cast<float>(i + 1), 3.5f});
    }
    return f;
  }
  // How far `p` stands from the track's line, across it.
  static float OffLine(const TrackPath& path, Vector3 p) {
    Vector3 nearest;
    path.ClosestDistance(p, &nearest);
    return Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(nearest.x, 0, nearest.z));
  }
};

TEST_F(TrackFollowerTest, TheTrainTravelsBySignedSpeedAndItsWagonsStayOnTheLineThroughBends) {
  RailTrack* track = SquareLoop();
  const TrackPath& path = track->path();
  TrackFollower* train = Train(track, 60.0f, 2);
  Steps(1);
  // Start puts the cars on the track before anything moves.
  EXPECT_LT(OffLine(path, train->transform()->position()), 0.01f);

  train->speed = 31.0f;
  Steps(250);  // 5 s: 155 m, into the second corner's bend with both wagons
  EXPECT_NEAR(train->distance, 215.0f, 0.5f);
  std::vector<Transform*> cars = {train->transform()};
  for (const TrackWagon& w : train->wagons) cars.push_back(w.car.get());
  for (size_t i = 0; i < cars.size(); ++i) {
    const float centre = train->distance - (i == 0 ? 0.0f : train->wagons[i - 1].behind);
    Vector3 p = cars[i]->position();
    // Between its bogies, which sit on the line: at most the bend's sagitta inside it.
    EXPECT_LT(OffLine(path, p), 0.25f) << cars[i]->name();
    EXPECT_NEAR(path.ClosestDistance(p), centre, 0.5f) << cars[i]->name();
    Vector3 chord = path.PointAt(centre + 3.5f) - path.PointAt(centre - 3.5f);
    EXPECT_LT(Vector3::Angle(cars[i]->forward(), chord), 0.5f) << cars[i]->name();
  }

  // Backwards past the start: the loop wraps.
  train->speed = -50.0f;
  Steps(250);  // 250 m back
  EXPECT_NEAR(train->distance, path.Wrap(215.0f - 250.0f), 0.5f);
  EXPECT_GT(train->distance, path.length() - 40.0f);
  EXPECT_LT(OffLine(path, train->transform()->position()), 0.25f);
  EXPECT_FALSE(train->atEnd());
}

TEST_F(TrackFollowerTest, OnAnOpenLineTheWholeTrainStopsAtEitherEnd) {
  RailTrack* track = Track({{0, 0, 0}, {0, 0, 120}}, false, 0.0f);
  TrackFollower* train = Train(track, 60.0f, 2);
  Steps(1);
  train->speed = 30.0f;
  Steps(150);
  EXPECT_TRUE(train->atEnd());
  EXPECT_NEAR(train->distance, 120.0f - 3.5f, 1e-3f);
  EXPECT_NEAR(train->transform()->position().z, 116.5f, 0.01f);

  train->speed = -30.0f;
  Steps(5);
  EXPECT_FALSE(train->atEnd());
  Steps(200);
  // The last wagon's rear stands at the start: it is 22 m behind with 3.5 m to its rear.
  EXPECT_TRUE(train->atEnd());
  EXPECT_NEAR(train->distance, 25.5f, 1e-3f);
  EXPECT_NEAR(train->wagons.back().car->position().z, 3.5f, 0.01f);
}

TEST_F(TrackFollowerTest, TheMovingTrainPushesACarStandingOnTheTrack) {
  Ground();
  RailTrack* track = Track({{0, 0, -40}, {0, 0, 400}}, false, 0.0f);
  TrackFollower* train = Train(track, 40.0f, 0);
  Rigidbody* car = Box("ParkedCar", Vector3(0, 0.8f, 20), Vector3(2, 1.5f, 4.5f), 1200.0f);
  Steps(25);
  const float carStart = car->position().z;
  train->speed = 10.0f;
  Steps(250);  // 5 s: the train reaches the car after about 1.2 s and shoves it on
  EXPECT_GT(car->position().z, carStart + 25.0f);
  // The car is ahead of the locomotive's nose, not inside it.
  EXPECT_GT(car->position().z, train->transform()->position().z + 5.0f + 2.0f);
  // Heavier than a person: pushed, not thrown.
  EXPECT_LT(std::fabs(car->position().x), 1.5f);
}

TEST_F(TrackFollowerTest, APersonOnTheTrackIsThrownAsideOnlyByAMovingTrain) {
  struct Case {
    const char* name;
    float speed;     // of the train
    float mass;      // of whoever stands on the track
    bool reversing;  // the train runs backwards, its last wagon first
    bool thrown;
  };
  const Case cases[] = {
      {"a person hit by the locomotive", 15.0f, 70.0f, false, true},
      {"a person hit by the last wagon of a reversing train", 15.0f, 70.0f, true, true},
      {"something too heavy to throw", 15.0f, 2000.0f, false, false},
      {"a person leaning on a standing train", 0.0f, 70.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Ground();
    RailTrack* track = Track({{0, 0, -200}, {0, 0, 200}}, false, 0.0f);
    TrackFollower* train = Train(track, 200.0f, 1);
    // Standing just off the centre line, in the way of the train's leading end (against the
    // standing train's nose).
    const float ahead = c.speed == 0.0f ? 5.3f : (c.reversing ? -40.0f : 30.0f);
    Rigidbody* person = Build([&] {
      auto* go = GameObject::Create("Person", Vector3(0.3f, 1.0f, ahead));
      auto* rb = go->AddComponent<Rigidbody>();
      rb->set_mass(c.mass);
      rb->set_freezeRotation(true);
      auto* capsule = go->AddComponent<CapsuleCollider>();
      capsule->set_radius(0.35f);
      capsule->set_height(1.8f);
      return rb;
    });
    std::vector<GameObject*> knocked;
    train->onKnock.AddListener([&](GameObject* g) { knocked.push_back(g); });
    Steps(10);
    train->speed = c.reversing ? -c.speed : c.speed;
    Steps(200);
    if (c.thrown) {
      ASSERT_EQ(knocked.size(), 1u);
      EXPECT_EQ(knocked[0], person->gameObject());
      // Off the track to the side it stood on, clear of the train's 3 m width.
      EXPECT_GT(person->position().x, 2.5f);
    } else {
      EXPECT_TRUE(knocked.empty());
      EXPECT_LT(std::fabs(person->position().x), 2.0f);
    }
  }
}

TEST_F(TrackFollowerTest, WithoutAUsableTrackTheTrainStaysWhereItIs) {
  RailTrack* track = Track({{5, 0, 5}}, true, 10.0f);
  TrackFollower* train = Train(track, 0.0f, 1);
  Steps(1);
  Vector3 before = train->transform()->position();
  train->speed = 25.0f;
  Steps(50);
  EXPECT_EQ(train->transform()->position(), before);
  EXPECT_EQ(train->distance, 0.0f);
  EXPECT_FALSE(train->atEnd());
}

}  // namespace
}  // namespace cs::test
