// The wanted level on its own: stars from crimes, which police car kind is sent, where it is
// put, the once-a-second clean-up, the quiet timer, clearing the police, and registration.
#include "world/police_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/facade/fake_ad_controller.h"
#include "content/police/police_car_templates.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"
#include "vehicles/car.h"
#include "world/police_car.h"
#include "world/police_man.h"

namespace cs {
namespace {

using AdType = AdController::AdType;

// A police car of kind `kind` named "Kind<kind>" with `crew` seated officers.
TemplateRef Marker(int kind, int crew) {
  // The crew officers are children of the car's root, so destroying a car takes its seated crew
  // along. With a crew of 0 the car adds nothing to the officer count.
  return MakeTemplate("Kind" + std::to_string(kind), [crew](GameObject& root) {
    root.AddComponent<PoliceCar>();
    for (int i = 0; i < crew; ++i)
      GameObject::Create("Officer", root.transform())->AddComponent<PoliceMan>();
  });
}

// A template's position in the list equals the number in its name, so "Kind2(Clone)" in a result
// proves that the system picked index 2.
std::vector<TemplateRef> Markers(int crew) {
  return {Marker(0, crew), Marker(1, crew), Marker(2, crew), Marker(3, crew)};
}

class PoliceSystemTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // These values are process-wide and outlive a fixture, hence the reset on both sides of a
    // test. The registration test, for one, leaves its own currentGameMode behind.
    SaveData::ResetProcessValues();
    engine->GetSystem<PhysicsWorld>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  // A system pursuing a target at `at`, with four star icons, a remove button and a star panel.
  PoliceSystem* MakeSystem(Vector3 at, std::vector<TemplateRef> kinds) {
    // The fields are filled after AddComponent but still inside the Build callback. The system's
    // start-up work has to find them set: the creation test sees its icons already dark when Build
    // returns.
    return Build([&] {
      pursued = GameObject::Create("Target", at);
      auto* p = GameObject::Create("PoliceSystem")->AddComponent<PoliceSystem>();
      p->target = pursued->transform();
      p->policeCarTemplates = std::move(kinds);
      // The waits in the quiet timer test are all measured against these 3 seconds, so changing
      // the value means reworking them.
      p->timeToClearOneCrime = 3.0f;
      starPanel = GameObject::Create("StarPanel");
      p->starPanel = starPanel;
      for (int i = 0; i < 4; ++i)
        p->stars.emplace_back(
            GameObject::Create("Star" + std::to_string(i), starPanel->transform()));
      button = GameObject::Create("RemovePoliceBtn");
      p->removePoliceByAdBtn = button;
      return p;
    });
  }

  // "1100": which of the four star icons are lit.
  static std::string Lit(const PoliceSystem& p) {
    // activeSelf reads each icon's own switch, so hiding the parent panel does not change the
    // result.
    std::string s;
    for (const auto& star : p.stars) s += star->activeSelf() ? '1' : '0';
    return s;
  }
  // The names of the live cars the system created, in order.
  static std::vector<std::string> Cars(const PoliceSystem& p) {
    // listOfCars keeps entries of destroyed cars until the next clean-up pass, so its size can
    // exceed the number of names returned here. Tests that count live cars use this, and those
    // that check the purge use the list itself.
    std::vector<std::string> names;
    for (const auto& car : p.listOfCars)
      if (car && !car->IsDestroyPending()) names.push_back(car->name());
    return names;
  }
  // Destroys without waiting for the end of the frame and empties the list as well, so the next
  // check starts from no cars and no dead entries.
  void DestroyCars(PoliceSystem& p) {
    for (const auto& car : p.listOfCars)
      if (car) engine->DestroyImmediate(car.get());
    p.listOfCars.clear();
  }

  // Each MakeSystem call overwrites these three, so in a test that builds several systems they
  // belong to the latest one.
  GameObject* pursued = nullptr;
  GameObject* starPanel = nullptr;
  GameObject* button = nullptr;
};

// --- stars ---

TEST_F(PoliceSystemTest, CrimeCountGivesTheStarLevelAndLightsThatManyIcons) {
  auto* police = MakeSystem({}, {});
  police->target = nullptr;  // nothing is sent here
  struct Case {
    int crimes, stars;
    const char* lit;
  };
  // The cases sit on both sides of each threshold: 1 and 2, 10 and 11, 15 and 16, 25 and 26. Level
  // 1 therefore covers 2 to 10 crimes, level 2 covers 11 to 15, level 3 covers 16 to 25, and level
  // 4 starts at 26.
  for (Case c : {Case{0, 0, "0000"}, Case{1, 0, "0000"}, Case{2, 1, "1000"}, Case{10, 1, "1000"},
                 Case{11, 2, "1100"}, Case{15, 2, "1100"}, Case{16, 3, "1110"}, Case{25, 3, "1110"},
                 Case{26, 4, "1111"}, Case{400, 4, "1111"}}) {
    SCOPED_TRACE(c.crimes);
    // AddCrime adds to the running count, so without this reset the cases would pile up. The stars
    // are recomputed within AddCrime, which is why no frame is stepped before the checks.
    police->crimesDone = 0;
    police->AddCrime(c.crimes);
    EXPECT_EQ(police->currentStars, c.stars);
    EXPECT_EQ(Lit(*police), c.lit);
  }

  // While any officer is around one star stays lit, even at level 0.
  Build([] { return GameObject::Create("Officer")->AddComponent<PoliceMan>(); });
  // The officer registers itself when it is created, without belonging to a car the system sent.
  ASSERT_EQ(police->activePoliceMan, 1);
  police->crimesDone = 0;
  police->AddCrime(1);
  EXPECT_EQ(police->currentStars, 0);
  EXPECT_EQ(Lit(*police), "1000");
}

TEST_F(PoliceSystemTest, CreationHidesStarsAndButtonAndDisablingHidesThePanel) {
  auto* police = Build([&] {
    auto* p = GameObject::Create("PoliceSystem")->AddComponent<PoliceSystem>();
    for (int i = 0; i < 4; ++i) p->stars.emplace_back(GameObject::Create("Star"));
    p->removePoliceByAdBtn = GameObject::Create("Button");
    p->starPanel = GameObject::Create("Panel");
    return p;
  });
  EXPECT_EQ(Lit(*police), "0000");
  EXPECT_FALSE(police->removePoliceByAdBtn->activeSelf());
  police->gameObject()->SetActive(false);
  EXPECT_FALSE(police->starPanel->activeSelf());
}

// --- sending police ---

TEST_F(PoliceSystemTest, EachLevelSendsItsKindWhileTooFewOfficersAreAlive) {
  // Crew-less cars keep the officer count where the case puts it.
  auto* police = MakeSystem({}, Markers(0));
  struct Case {
    int crimes, officers;
    const char* sent;  // "" for none
  };
  // A level can change kind as officers accumulate, and not in rising order. At level 3 one
  // officer still brings kind 1, two bring kind 0, three to five bring kind 2, and six end the
  // demand. At level 4 the switches come at two and four officers, and ten is enough.
  for (Case c : {Case{1, 0, ""}, Case{2, 0, "Kind0"}, Case{2, 1, ""}, Case{11, 0, "Kind1"},
                 Case{11, 2, "Kind1"}, Case{11, 3, ""}, Case{16, 1, "Kind1"}, Case{16, 2, "Kind0"},
                 Case{16, 3, "Kind2"}, Case{16, 5, "Kind2"}, Case{16, 6, ""}, Case{26, 0, "Kind1"},
                 Case{26, 1, "Kind1"}, Case{26, 2, "Kind2"}, Case{26, 3, "Kind2"},
                 Case{26, 4, "Kind3"}, Case{26, 9, "Kind3"}, Case{26, 10, ""}}) {
    SCOPED_TRACE(std::to_string(c.crimes) + " crimes, " + std::to_string(c.officers) + " officers");
    DestroyCars(*police);
    police->crimesDone = 0;
    police->AddCrime(c.crimes);
    // The count is written directly, with no officers behind it. It must be set before the single
    // step, since that frame's decision reads it.
    police->activePoliceMan = c.officers;
    Step();
    std::vector<std::string> expected;
    if (*c.sent) expected.push_back(std::string(c.sent) + "(Clone)");
    EXPECT_EQ(Cars(*police), expected) << "at most one car a frame";
  }
}

TEST_F(PoliceSystemTest, DemandSettlesOnceTheCrewsExistAndReturnsWhenTheyAreGone) {
  auto* police = MakeSystem({}, Markers(1));
  police->AddCrime(2);
  // The first car brings one officer, which is all level 1 asks for, so the remaining frames send
  // nothing. A second car here would mean the crew was not counted in time.
  Step(10);
  ASSERT_EQ(Cars(*police), std::vector<std::string>{"Kind0(Clone)"});
  EXPECT_EQ(police->activePoliceMan, 1);
  ASSERT_EQ(police->listOfPoliceMan.size(), 1u);
  EXPECT_EQ(police->listOfPoliceMan[0]->transform()->parent(), police->listOfCars[0]->transform());

  // The officer is gone: another car comes.
  Destroy(police->listOfPoliceMan[0].get());
  Step(3);
  EXPECT_EQ(police->activePoliceMan, 1);
  EXPECT_EQ(Cars(*police), (std::vector<std::string>{"Kind0(Clone)", "Kind0(Clone)"}));
}

TEST_F(PoliceSystemTest, TheFourPoliceCarKindsCarryTheirCrewsSeated) {
  RegisterPoliceCarTemplates();
  auto* police = MakeSystem({}, PoliceCarTemplates());
  police->AddCrime(26);
  // Each car here seats two, so the count runs 0, 2, 4, 6, 8, 10 and the sending stops after five
  // cars, well within the 20 frames.
  Step(20);
  // Level 4: two officers of kind 1, two of kind 2, then kind 3 up to ten officers.
  EXPECT_EQ(Cars(*police),
            (std::vector<std::string>{"PoliceCar(Clone)", "PoliceSUV(Clone)", "PoliceTruck(Clone)",
                                      "PoliceTruck(Clone)", "PoliceTruck(Clone)"}));
  EXPECT_EQ(police->activePoliceMan, 10);

  // The old crews must be gone before the count is overwritten below, because officers lower it as
  // they are destroyed.
  DestroyCars(*police);
  police->crimesDone = 0;
  police->AddCrime(16);
  police->activePoliceMan = 2;  // a stray pair on foot: level 3 then sends the one-officer car
  Step();
  ASSERT_EQ(Cars(*police), std::vector<std::string>{"PatrolCar(Clone)"});

  for (const std::string& path : PoliceCarTemplatePaths()) {
    SCOPED_TRACE(path);
    // Loading by path checks every kind's prefab directly, without depending on which kinds the
    // levels above happened to send.
    GameObject* car = Build([&] { return Instantiate(Resources::Load(path), {500, 0, 0}); });
    auto* unit = car->GetComponent<PoliceCar>();
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->enabled());
    EXPECT_TRUE(car->GetComponent<CarController>());
    EXPECT_TRUE(car->GetComponent<Car>());
    EXPECT_FALSE(car->CompareTag("Player")) << "not the player's while the crew is inside";
    ASSERT_TRUE(unit->enterTrigger);
    EXPECT_FALSE(unit->enterTrigger->activeSelf());
    EXPECT_EQ(unit->policeMen.size(), path == "Police/PatrolCar" ? 1u : 2u);
    EXPECT_EQ(unit->doorPoints.size(), unit->policeMen.size());
    for (const auto& man : unit->policeMen) {
      ASSERT_TRUE(man);
      EXPECT_FALSE(man->Active);
    }
  }
}

TEST_F(PoliceSystemTest, CarsArePlacedAroundTheTargetAtItsHeightOrAtTwelveForAHelicopter) {
  struct Case {
    const char* what;
    Vector3 target;
    bool helicopter;
    float height;
  };
  for (Case c : {Case{"on foot", {300, 5, -200}, false, 6.0f},
                 Case{"helicopter", {-80, 60, 60}, true, 12.0f}}) {
    SCOPED_TRACE(c.what);
    auto* police = MakeSystem(c.target, Markers(0));
    if (c.helicopter) Build([&] { return pursued->AddComponent<HelicopterController>(); });
    police->AddCrime(2);
    // Crew-less cars never satisfy the demand, so one arrives every frame and 120 frames yield 120
    // sampled positions.
    Step(120);
    ASSERT_EQ(police->listOfCars.size(), 120u);
    float farthest = 0.0f;
    for (const auto& car : police->listOfCars) {
      Vector3 at = car->transform()->position();
      // On foot the height is the target's plus 1, so 5 gives 6. For the helicopter it is a fixed
      // 12, although the target flies at 60.
      EXPECT_FLOAT_EQ(at.y, c.height);
      // Height is zeroed on both sides so that the 50 unit radius is measured on the ground plane.
      // The small allowance covers float rounding.
      float off = Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(c.target.x, 0, c.target.z));
      EXPECT_LE(off, 50.0f + 1e-3f);
      farthest = std::max(farthest, off);
      EXPECT_EQ(car->transform()->rotation(), Quaternion::identity());
    }
    EXPECT_GT(farthest, 25.0f) << "the whole disc is used";
    // The system goes before the next case builds its own, so two never run side by side.
    engine->DestroyImmediate(police->gameObject());
  }
}

TEST_F(PoliceSystemTest, NoFreeSpotLogsEveryFrameWhileTheDemandLasts) {
  auto* police = MakeSystem({}, Markers(0));
  Build([] {
    // The block spans 100 units each way from the target and 20 up and down, so it swallows the
    // whole 50 unit disc at the spawn height of 1.
    auto* wall = GameObject::Create("Block", Vector3(0, 0, 0));
    wall->set_layer(9);
    wall->AddComponent<BoxCollider>()->set_size(Vector3(200, 40, 200));
    return wall;
  });
  police->obstacleLayer = 1 << 9;
  police->AddCrime(2);
  // A failed search leaves the officer count at 0, so the next frame tries again and logs again:
  // four frames, four messages.
  Step(4);
  EXPECT_TRUE(police->listOfCars.empty());
  EXPECT_EQ(log.Count("No valid spawn position found."), 4);

  // Colliders on layers outside the mask do not block.
  police->obstacleLayer = 1 << 3;
  Step();
  EXPECT_EQ(police->listOfCars.size(), 1u);
  EXPECT_EQ(log.Count("No valid spawn position found."), 4);
}

TEST_F(PoliceSystemTest, MissingTemplateIsReportedOnceAndSendsNothing) {
  auto* police = MakeSystem({}, {Marker(0, 0)});
  police->AddCrime(11);  // level 2 wants kind 1
  // Five frames of unmet demand give a single message, unlike the blocked spot above. Kind 0 is
  // available but is not sent as a substitute.
  Step(5);
  EXPECT_TRUE(police->listOfCars.empty());
  EXPECT_EQ(log.Count("no police car template at index 1"), 1);
}

// --- clean-up ---

TEST_F(PoliceSystemTest, CarsLeftBeyondTheRadiusGoWithinASecondAndFreshOnesCome) {
  auto* police = MakeSystem({}, Markers(1));
  // At the fixture's 3 seconds the two crimes would drop to one during this test, level 0 would
  // end the demand, and no replacement car would come.
  police->timeToClearOneCrime = 100.0f;
  police->AddCrime(2);
  Step();
  ASSERT_EQ(police->listOfCars.size(), 1u);
  // The reference turns false once the car is destroyed, so it can be tested safely after the list
  // entry is gone.
  Ref<GameObject> first = police->listOfCars[0];
  const Vector3 at = first->transform()->position();

  pursued->transform()->set_position(at + Vector3(95, 0, 0));
  StepSeconds(2.1);
  EXPECT_TRUE(first) << "95 units away stays";

  // While the game is paused the pass stands still.
  pursued->transform()->set_position(at + Vector3(0, 0, 105));
  Time::SetTimeScale(0);
  StepSeconds(2.0);
  EXPECT_TRUE(first);
  Time::SetTimeScale(1);
  // Slightly more than one second of running time guarantees that a clean-up pass falls inside it,
  // wherever the pause caught the interval.
  StepSeconds(1.02);
  EXPECT_FALSE(first) << "105 units away is removed, crew and all";
  EXPECT_EQ(police->activePoliceMan, 1) << "a new car came with its crew";
  ASSERT_EQ(Cars(*police).size(), 1u);
  Vector3 fresh = police->listOfCars.back()->transform()->position();
  EXPECT_LE(Vector3::Distance(Vector3(fresh.x, 0, fresh.z), Vector3(at.x, 0, at.z + 105)),
            50.0f + 1e-3f);
  // One more pass drops the dead entries of the first car and its officer, which is why the raw
  // list sizes are checked only now.
  StepSeconds(1.0);
  EXPECT_EQ(police->listOfCars.size(), 1u) << "destroyed entries are purged";
  EXPECT_EQ(police->listOfPoliceMan.size(), 1u);
}

// --- quiet timer ---

TEST_F(PoliceSystemTest, OneCrimeIsForgivenAfterEachQuietInterval) {
  auto* police = MakeSystem({}, {});
  police->target = nullptr;
  police->AddCrime(1);
  StepSeconds(3.1);
  EXPECT_EQ(police->crimesDone, 0);
  StepSeconds(10);
  EXPECT_EQ(police->crimesDone, 0) << "the timer stops at zero";

  police->AddCrime(3);
  StepSeconds(2.0);
  police->AddCrime(1);  // a new crime restarts the interval
  // This is 4.9 seconds after the first three crimes but 2.9 after the last one, so nothing is
  // forgiven yet. The next 0.2 seconds cross the 3 second mark.
  StepSeconds(2.9);
  EXPECT_EQ(police->crimesDone, 4);
  StepSeconds(0.2);
  EXPECT_EQ(police->crimesDone, 3);
  StepSeconds(3.0);
  EXPECT_EQ(police->crimesDone, 2);
  EXPECT_EQ(police->currentStars, 1);

  // RemoveCrime lowers the count without restarting the interval.
  StepSeconds(2.0);
  // About 2.1 seconds of the interval have passed by now. The 1.1 that follow complete it, whereas
  // a restarted interval would still be running.
  police->RemoveCrime();
  EXPECT_EQ(police->crimesDone, 1);
  StepSeconds(1.1);
  EXPECT_EQ(police->crimesDone, 0);

  // Below zero the count behaves like none, and a later crime has that much more to make up.
  police->RemoveCrime();
  EXPECT_EQ(police->crimesDone, -1);
  EXPECT_EQ(police->currentStars, 0);
  StepSeconds(1.5);
  EXPECT_EQ(police->crimesDone, -1) << "no quiet timer below zero";
  EXPECT_TRUE(police->listOfCars.empty());
  // From -1 two crimes reach just 1, short of the first star. One more makes 2 and lights it.
  police->AddCrime(2);
  EXPECT_EQ(police->crimesDone, 1);
  EXPECT_EQ(police->currentStars, 0);
  police->AddCrime(1);
  EXPECT_EQ(police->currentStars, 1);
}

// --- clearing the police ---

TEST_F(PoliceSystemTest, RemovingThePoliceSparesCarsTheCrewHasLeft) {
  auto* police = MakeSystem({}, Markers(1));
  // Twelve crimes mean level 2, which wants three officers. With one officer per car that takes
  // three cars of kind 1.
  police->AddCrime(12);
  Step(5);
  ASSERT_EQ(police->listOfCars.size(), 3u);
  ASSERT_EQ(police->activePoliceMan, 3);
  // The first crew got out: its officer stands in the street and the car is the player's now.
  Ref<GameObject> left = police->listOfCars[0];
  // Detaching the officer keeps its world position and separates its fate from the car's. The
  // disabled PoliceCar component is what marks the car as abandoned and spares it below.
  police->listOfPoliceMan[0]->transform()->SetParent(nullptr, true);
  left->GetComponent<PoliceCar>()->set_enabled(false);
  // The button is refreshed by the once-a-second pass, so it needs this long to appear.
  StepSeconds(1.0);
  ASSERT_TRUE(button->activeSelf()) << "offered without an ad controller";

  police->RemovePoliceByAD();
  EXPECT_EQ(police->crimesDone, 0);
  EXPECT_EQ(police->currentStars, 0);
  EXPECT_EQ(Lit(*police), "0000") << "dark although the officers last until the frame ends";
  EXPECT_FALSE(button->activeSelf());
  Step(5);
  EXPECT_EQ(Cars(*police), std::vector<std::string>{"Kind1(Clone)"});
  EXPECT_TRUE(left);
  EXPECT_EQ(police->activePoliceMan, 0);
  EXPECT_EQ(Lit(*police), "0000");
}

TEST_F(PoliceSystemTest, WithAnAdControllerThePoliceGoOnlyForAWatchedAd) {
  auto* police = MakeSystem({}, Markers(1));
  auto* ads = Build(
      [] { return GameObject::Create("AdController")->AddComponent<test::FakeAdController>(); });
  police->AddCrime(2);
  Step();
  ASSERT_EQ(police->activePoliceMan, 1);

  // With a controller present the call just requests the ad. The fake holds the reward back until
  // told, so the frame in between can be checked.
  police->RemovePoliceByAD();
  EXPECT_EQ(ads->CountShowAd(AdType::REWARDED, "Remove_police"), 1);
  Step();
  EXPECT_EQ(police->crimesDone, 2) << "nothing before the reward";
  EXPECT_EQ(police->listOfCars.size(), 1u);

  // The crimes are cleared as the reward arrives, while the cars and officers need the following
  // frame to disappear.
  ads->DeliverReward();
  EXPECT_EQ(police->crimesDone, 0);
  Step();
  EXPECT_EQ(police->activePoliceMan, 0);
  EXPECT_TRUE(Cars(*police).empty());
}

TEST_F(PoliceSystemTest, RemoveButtonIsOfferedForAReadyAdFromTwoStarsOrWithoutAds) {
  struct Case {
    bool controller, rewardedReady;
    int crimes;
    bool offered;
  };
  // Eleven crimes are the fewest that give two stars and ten the most that give one. Without a
  // controller the offer stands even at zero crimes.
  for (Case c : {Case{false, false, 0, true}, Case{true, true, 11, true},
                 Case{true, false, 11, false}, Case{true, true, 10, false}}) {
    SCOPED_TRACE(std::string(c.controller ? "controller" : "no controller") +
                 (c.rewardedReady ? ", ad ready, " : ", no ad, ") + std::to_string(c.crimes));
    auto* police = MakeSystem({}, {});
    police->target = nullptr;
    GameObject* controller = nullptr;
    if (c.controller)
      controller = Build([&] {
        auto* fake = GameObject::Create("AdController")->AddComponent<test::FakeAdController>();
        fake->rewardedLoaded = c.rewardedReady;
        return fake->gameObject();
      });
    police->AddCrime(c.crimes);
    StepSeconds(1.05);
    EXPECT_EQ(button->activeSelf(), c.offered);
    // Both objects are removed so that the next case meets no controller but its own.
    engine->DestroyImmediate(police->gameObject());
    if (controller) engine->DestroyImmediate(controller);
  }
}

// --- registration ---

TEST_F(PoliceSystemTest, RegistersOnlyInSimpleModeAndOnlyWhileNoneIsRegistered) {
  for (GameMode mode : {GameMode::Zombie, GameMode::Stunt}) {
    SaveData::currentGameMode = mode;
    auto* police = MakeSystem({}, {});
    // The frame gives a system that registers late its chance, so an empty Instance afterwards
    // means it really declined.
    Step();
    EXPECT_FALSE(PoliceSystem::Instance);
    engine->DestroyImmediate(police->gameObject());
  }

  SaveData::currentGameMode = GameMode::Simple;
  auto* first = MakeSystem({}, {});
  auto* second = MakeSystem({}, {});
  Step();
  EXPECT_EQ(PoliceSystem::Instance.get(), first);
  // The second system is still alive at this point but does not move up: registration happens when
  // a system is created, so the slot stays empty until a new one is built.
  engine->DestroyImmediate(first->gameObject());
  EXPECT_FALSE(PoliceSystem::Instance) << "a destroyed system counts as absent";
  engine->DestroyImmediate(second->gameObject());
  auto* next = MakeSystem({}, {});
  EXPECT_EQ(PoliceSystem::Instance.get(), next);
}

}  // namespace
}  // namespace cs
