// The train in the city's gameplay scene: its signed speed under the touch controls and when
// nobody drives it, the engine pitch, the brake and horn sounds, boarding and leaving with the
// character hidden, the other train hidden while one is driven, the wagons shown and hidden
// with their train, and the track follower that carries it along the railway and throws a
// player standing on the line aside.
#include "vehicles/train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animals/animal_camera.h"
#include "city_scene_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/rail/rail_track.h"
#include "platform/packages/rail/track_follower.h"
#include "platform/packages/rail/track_path.h"

namespace cs::test {
namespace {

constexpr float kStep = 5.0f / 60.0f;  // the speed one frame of acceleration or braking moves

class TrainTest : public CitySceneFixture {
 protected:
  void SetUp() override {
    CitySceneFixture::SetUp();
    GameObject* loco = GameObject::Find("PassengerTrain");
    GameObject* other = GameObject::Find("GoodsTrain");
    ASSERT_NE(loco, nullptr);
    ASSERT_NE(other, nullptr);
    train = loco->GetComponent<Train>();
    goods = other->GetComponent<Train>();
    ASSERT_NE(train, nullptr);
    ASSERT_NE(goods, nullptr);
    follower = train->trackFollower.get();
    ASSERT_NE(follower, nullptr);
  }
  void BoardTrain() {
    Board(train->gameObject());
    Frame();
    ASSERT_TRUE(train->activeControl);
  }
  // Frames with the vertical axis at `vertical` and the brake button held or not.
  void Drive(float vertical, bool brake, int frames) {
    TouchInput::SetAxis("Vertical", vertical);
    TouchInput::SetButton("Jump", brake);
    Frame(frames);
    TouchInput::SetAxis("Vertical", 0);
  }
  float pitch() const { return train->trainEngine->pitch(); }

  Train* train = nullptr;
  Train* goods = nullptr;
  TrackFollower* follower = nullptr;
};

TEST_F(TrainTest, TheSpeedFollowsTheControlsAndStaysWithinItsBounds) {
  BoardTrain();
  struct Leg {
    float vertical;
    bool brake;
    double seconds;
  };
  struct Case {
    const char* name;
    std::vector<Leg> legs;
    float speed;
  };
  const Case cases[] = {
      {"full throttle tops out at the forward limit", {{1, false, 9}}, 40.0f},
      {"reversing from a stand tops out at the reverse limit", {{-1, false, 5}}, -20.0f},
      {"no input keeps the speed while driven", {{1, false, 2}, {0, false, 3}}, 10.0f},
      {"the brake held with throttle holds the speed", {{1, false, 2}, {1, true, 3}}, 10.0f},
      {"a reversing train accelerates through 0 to forward speed",
       {{-1, false, 2}, {1, false, 4}},
       10.0f},
      {"the brake stops a reversing train and goes no further",
       {{-1, false, 2}, {0, true, 3}},
       0.0f},
  };
  // Frames of 1/20 s: the rule is per frame time, whatever the frame rate.
  const double dt = 0.05;
  auto drive = [&](float vertical, bool brake, double seconds) {
    TouchInput::SetAxis("Vertical", vertical);
    TouchInput::SetButton("Jump", brake);
    StepSeconds(seconds, dt);
  };
  for (const Case& c : cases) {
    // Each case starts from a stand, brought there by the brake.
    drive(0, true, std::fabs(train->CurrentSpeed()) / train->deceleration + 0.1);
    drive(0, false, dt);
    ASSERT_EQ(train->CurrentSpeed(), 0.0f) << c.name;
    for (const Leg& leg : c.legs) drive(leg.vertical, leg.brake, leg.seconds);
    drive(0, false, dt);
    EXPECT_NEAR(train->CurrentSpeed(), c.speed, 1e-3f) << c.name;
    EXPECT_NEAR(pitch(), 1.5f * std::min(std::fabs(c.speed) / 50.0f, 1.0f), 1e-4f) << c.name;
  }
}

TEST_F(TrainTest, BrakingForwardLandsOnExactlyZeroAndReversingStartsTheFrameAfter) {
  EXPECT_EQ(pitch(), 0.0f) << "a standing train makes no engine sound";
  BoardTrain();
  // 7 frames of throttle: a speed that is no whole number of braking steps.
  Drive(1, false, 7);
  Drive(1, false, 0);
  const float start = train->CurrentSpeed();
  ASSERT_GT(start, 6.5f * kStep);
  TouchInput::SetAxis("Vertical", -1);
  float before = start;
  int frames = 0;
  while (train->CurrentSpeed() > 0.0f && frames < 20) {
    before = train->CurrentSpeed();
    Frame();
    ++frames;
  }
  ASSERT_LT(frames, 20);
  EXPECT_EQ(train->CurrentSpeed(), 0.0f) << "from " << before;
  EXPECT_EQ(pitch(), 0.0f);
  Frame();
  EXPECT_NEAR(train->CurrentSpeed(), -kStep, 1e-5f);
  Frame(600);
  EXPECT_FLOAT_EQ(train->CurrentSpeed(), -train->maxReverseSpeed);
  TouchInput::SetAxis("Vertical", 0);
}

TEST_F(TrainTest, BoardingHidesTheCharacterAndTheOtherTrainAndLeavingBringsThemBack) {
  ASSERT_TRUE(goods->gameObject()->activeSelf());
  BoardTrain();
  // Control and the train's camera and controls at once; the character is already hidden while
  // the boarding sequence still seats it.
  EXPECT_TRUE(train->isEntering);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_TRUE(gc->trainUI->activeSelf());
  EXPECT_TRUE(gc->trainCamera->gameObject()->activeSelf());
  EXPECT_EQ(gc->currentPlayerTransform.get(), train->transform());
  // The other train is hidden with all its wagons; this one's stay.
  EXPECT_FALSE(goods->gameObject()->activeSelf());
  for (const auto& box : goods->boxes) EXPECT_FALSE(box->activeSelf());
  for (const auto& box : train->boxes) EXPECT_TRUE(box->activeSelf());

  StepSeconds(2.0);
  EXPECT_FALSE(train->isEntering);
  Drive(1, false, 60);
  gc->OnExitBtnClick();
  // The other train is back before the player leaves; control is gone at once.
  EXPECT_TRUE(goods->gameObject()->activeSelf());
  for (const auto& box : goods->boxes) EXPECT_TRUE(box->activeSelf());
  EXPECT_FALSE(train->activeControl);
  StepSeconds(1.45);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_TRUE(gc->trainUI->activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(gc->trainUI->activeSelf());
  EXPECT_FALSE(gc->trainCamera->gameObject()->activeSelf());
  EXPECT_TRUE(gc->characterCamera->activeSelf());
  EXPECT_EQ(player->transform()->parent(), nullptr);
}

// The coaches are objects of their own behind the locomotive, right where its camera looks
// from: they must not pull the camera in (it would end up inside the first coach).
TEST_F(TrainTest, TheCameraStaysAtItsDistanceBehindTheLocomotiveAboveTheCoaches) {
  BoardTrain();
  StepSeconds(2.0);
  AnimalCamera* camera = gc->trainCamera.get();
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->currentDistance(), camera->DefaultDistance, 0.01f);
  const Vector3 local = train->transform()->InverseTransformPoint(camera->transform()->position());
  EXPECT_LT(local.z, -10.0f) << "behind the locomotive";
  EXPECT_GT(local.y, 5.0f) << "above the coaches' roofs";
}

TEST_F(TrainTest, AnExitDuringBoardingIsIgnoredSoThePlayerKeepsTheControls) {
  BoardTrain();
  ASSERT_TRUE(train->isEntering);
  gc->OnExitBtnClick();
  StepSeconds(3.0);
  EXPECT_TRUE(train->activeControl);
  EXPECT_TRUE(gc->trainUI->activeSelf());
  EXPECT_FALSE(player->gameObject()->activeSelf());
  Drive(1, false, 30);
  EXPECT_GT(train->CurrentSpeed(), 0.0f);
}

TEST_F(TrainTest, LeftAloneTheTrainCoastsToAStopAndThenLeavesThePitchAlone) {
  BoardTrain();
  StepSeconds(2.0);
  Drive(1, false, 240);  // 20 units/s
  const float speed = train->CurrentSpeed();
  ASSERT_NEAR(speed, 20.0f, 1e-3f);
  gc->OnExitBtnClick();
  Frame(60);
  // One second of coasting at the braking rate.
  EXPECT_NEAR(train->CurrentSpeed(), speed - train->deceleration, 1e-3f);
  StepSeconds(3.5);
  EXPECT_EQ(train->CurrentSpeed(), 0.0f);
  EXPECT_EQ(pitch(), 0.0f);
  // Standing, the pitch is no longer written.
  train->trainEngine->set_pitch(0.7f);
  Frame(10);
  EXPECT_EQ(pitch(), 0.7f);
}

TEST_F(TrainTest, TheBrakeSoundsWhileHeldAndTheHornPlaysThrough) {
  BoardTrain();
  AudioSource* brake = train->brakeAudioSource.get();
  AudioSource* horn = train->hornAudioSource.get();
  ASSERT_NE(brake, nullptr);
  ASSERT_NE(horn, nullptr);
  EXPECT_FALSE(brake->isPlaying());
  TouchInput::SetButton("Jump", true);
  Frame();
  EXPECT_TRUE(brake->isPlaying());
  Frame(90);
  EXPECT_TRUE(brake->isPlaying());
  TouchInput::SetButton("Jump", false);
  Frame();
  EXPECT_FALSE(brake->isPlaying()) << "stopped on the frame the button is let go";

  EXPECT_FALSE(horn->isPlaying());
  TouchInput::SetButton("Roll", true);
  Frame();
  EXPECT_TRUE(horn->isPlaying());
  TouchInput::SetButton("Roll", false);
  Frame(30);
  EXPECT_TRUE(horn->isPlaying()) << "the clip plays through once the button is let go";
}

TEST_F(TrainTest, TheTrainAndItsWagonsTravelAlongTheTrackByItsSpeed) {
  const TrackPath& path = follower->track->path();
  BoardTrain();
  const float start = follower->distance;
  const Vector3 startAt = train->transform()->position();
  double travelled = 0.0;
  TouchInput::SetAxis("Vertical", 1);
  for (int i = 0; i < 240; ++i) {
    Frame();
    travelled += train->CurrentSpeed() / 60.0;
  }
  TouchInput::SetAxis("Vertical", 0);
  EXPECT_NEAR(path.Wrap(follower->distance - start), travelled, 0.6);
  EXPECT_NEAR(Vector3::Distance(train->transform()->position(), startAt), travelled, 0.6);
  // Every wagon keeps its place behind the locomotive, on the line.
  for (const TrackWagon& w : follower->wagons) {
    Vector3 p = w.car->position();
    EXPECT_NEAR(path.ClosestDistance(p), path.Wrap(follower->distance - w.behind), 0.3f);
    Vector3 onLine;
    path.ClosestDistance(p, &onLine);
    EXPECT_LT(Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(onLine.x, 0, onLine.z)), 0.3f);
  }
}

TEST_F(TrainTest, APlayerStandingOnTheLineIsThrownAsideByACoastingTrain) {
  BoardTrain();
  StepSeconds(2.0);
  Drive(1, false, 300);  // 25 units/s
  gc->OnExitBtnClick();
  StepSeconds(1.6);
  ASSERT_TRUE(player->gameObject()->activeSelf());
  ASSERT_GT(train->CurrentSpeed(), 15.0f);
  // On the line, 10 units ahead of the locomotive's nose and a little to its right.
  const TrackPath& path = follower->track->path();
  const float ahead = follower->distance + 7.0f + 10.0f;
  Vector3 spot = path.PointAt(ahead);
  Vector3 right = Vector3::Cross(Vector3::up(), path.TangentAt(ahead));
  PutPlayer(spot + right * 0.4f + Vector3(0, 1.5f, 0));
  int knocks = 0;
  follower->onKnock.AddListener([&](GameObject* g) {
    if (g == player->gameObject()) ++knocks;
  });
  StepSeconds(3.0);
  EXPECT_EQ(knocks, 1);
  Vector3 onLine;
  Vector3 at = player->transform()->position();
  path.ClosestDistance(at, &onLine);
  EXPECT_GT(Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(onLine.x, 0, onLine.z)), 2.5f)
      << "clear of the train's 3 units of width";
  EXPECT_GT(Vector3::Dot(at - onLine, right), 0.0f) << "to the side it stood on";
}

}  // namespace
}  // namespace cs::test
