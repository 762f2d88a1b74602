// Police units of the game's templates in the real gameplay scene: the crew's way out of the car
// and the car's hand-over to the player, the officers' aim and shot intervals, what their death
// leaves behind, the run-over rule and the removal of officers left far behind.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "police_units_fixture.h"
#include "vehicles/player_vehicle.h"
#include "world/damage.h"

namespace cs::test {
namespace {

// Out of the drivers' detection radius of the player's start (about 128 away) but within the
// officers' 150, on the road north of block (3, 1): a police car stands where it is put.
const Vector3 kFarRoad(55, 0, -36);

class PoliceUnitsTest : public PoliceUnitsFixture {
 protected:
  // An officer of a car of `kind` set down on foot at `at`.
  // An officer of a car of `kind` set down on foot at `at`; its car is taken away.
  PoliceMan* OfficerOnFoot(int kind, Vector3 at, int seat = 0) {
    GameObject* car = SpawnPoliceCar(kind, kFarRoad);
    PoliceMan* man = car->GetComponent<PoliceCar>()->policeMen[static_cast<size_t>(seat)].get();
    man->transform()->SetParent(nullptr);
    man->transform()->set_position(at);
    man->ActivateAgent();
    Destroy(car);
    return man;
  }
  // Keeps the player alive through any number of shots.
  void Toughen() {
    character->maxHealth = 1e6f;
    character->currentHealth = 1e6f;
  }
};

// The crew gets out in order: "Exit", 0.5 s later the doors ("Open" for one officer, "OpenBoth"
// for two) and the walk to the door points over 1 s, the doors shut ("Close" / "CloseBoth"),
// and 0.5 s later the officers stand on their own and pursue. ExitCar starts this once; the E
// key starts it too.
TEST_F(PoliceUnitsTest, TheCrewGetsOutInOrderThroughTheDoors) {
  struct Case {
    int kind;
    const char* open;
    const char* close;
    bool byKey;
  };
  for (Case c : {Case{0, "Open", "Close", false}, Case{1, "OpenBoth", "CloseBoth", false},
                 Case{1, "OpenBoth", "CloseBoth", true}}) {
    SCOPED_TRACE(std::string(c.open) + (c.byKey ? " by the E key" : " by ExitCar"));
    OpenGameplay();
    GameObject* car = SpawnPoliceCar(c.kind, kFarRoad, 90.0f);
    auto* unit = car->GetComponent<PoliceCar>();
    Animator* doors = unit->doorAnimation.get();
    ASSERT_TRUE(doors);
    StepSeconds(1.0);
    ASSERT_EQ(unit->policeMen.size(), c.kind == 0 ? 1u : 2u);
    std::vector<Vector3> doorAt;
    for (const auto& d : unit->doorPoints) doorAt.push_back(d->position());

    if (c.byKey)
      Input::PressKey(KeyCode::E);
    else
      unit->ExitCar();
    Step();
    for (const auto& m : unit->policeMen) EXPECT_EQ(m->animator->CountParameterEvents("Exit"), 1);
    if (!c.byKey) unit->ExitCar();  // a second request changes nothing
    StepSeconds(0.4);
    EXPECT_EQ(doors->CountParameterEvents(c.open), 0);
    StepSeconds(0.2);
    EXPECT_EQ(doors->CountParameterEvents(c.open), 1);
    EXPECT_EQ(doors->CountParameterEvents(c.kind == 0 ? "OpenBoth" : "Open"), 0);

    StepSeconds(0.8);  // 1.4 s: still walking out, doors open
    EXPECT_EQ(doors->CountParameterEvents(c.close), 0);
    StepSeconds(0.2);  // 1.6 s: at the doors, doors shut
    EXPECT_EQ(doors->CountParameterEvents(c.close), 1);
    for (size_t i = 0; i < unit->policeMen.size(); ++i) {
      PoliceMan* man = unit->policeMen[i].get();
      EXPECT_LT(Vector3::Distance(man->transform()->position(), doorAt[i]), 0.05f);
      EXPECT_NEAR(Mathf::DeltaAngle(man->transform()->eulerAngles().y,
                                    unit->doorPoints[i]->eulerAngles().y),
                  0.0f, 0.5f);
      EXPECT_TRUE(man->transform()->IsChildOf(car->transform())) << "still with the car";
      EXPECT_FALSE(man->Active);
    }
    StepSeconds(0.3);  // 1.9 s
    EXPECT_TRUE(unit->enabled());
    StepSeconds(0.2);  // 2.1 s: out and pursuing
    for (const auto& m : unit->policeMen) {
      EXPECT_EQ(m->transform()->parent(), nullptr);
      EXPECT_TRUE(m->Active);
      EXPECT_TRUE(m->agent->enabled());
      EXPECT_TRUE(m->GetComponent<Collider>()->enabled());
    }
    EXPECT_FALSE(unit->enabled());
    EXPECT_EQ(doors->CountParameterEvents(c.open), 1);
  }
}

// The emptied car is the player's: tagged and layered like every car the player may take, its
// enter trigger out, its driver gone, and clearing the police leaves it standing.
TEST_F(PoliceUnitsTest, TheEmptyCarIsHandedToThePlayerAndSparedByRemovePolice) {
  OpenGameplay();
  GameObject* emptied = SpawnPoliceCar(1, kFarRoad);
  GameObject* crewed = SpawnPoliceCar(2, kFarRoad + Vector3(20, 0, 0));
  auto* unit = emptied->GetComponent<PoliceCar>();
  ASSERT_FALSE(unit->enterTrigger->activeSelf());
  ASSERT_TRUE(unit->carController->canControl) << "the driver has it";
  ASSERT_TRUE(unit->carController->engineRunning);
  unit->ExitCar();
  StepSeconds(2.2);

  EXPECT_FALSE(unit->enabled());
  EXPECT_TRUE(emptied->CompareTag("Player"));
  EXPECT_EQ(emptied->layer(), kPlayerVehicleLayer);
  EXPECT_EQ(unit->bodyCollider->layer(), kPlayerVehicleLayer);
  EXPECT_TRUE(unit->enterTrigger->activeInHierarchy());
  EXPECT_FALSE(unit->aiDriver->enabled());
  EXPECT_FALSE(unit->aiDriver->navigationGuide->activeSelf());
  EXPECT_FALSE(unit->carController->canControl);
  EXPECT_FALSE(unit->carController->externalController);
  EXPECT_FALSE(unit->carController->engineRunning);

  Ref<GameObject> keep = emptied, gone = crewed;
  police->listOfCars.emplace_back(emptied);
  police->listOfCars.emplace_back(crewed);
  police->RemovePolice();
  Step();
  EXPECT_TRUE(keep);
  EXPECT_FALSE(gone);
}

// Standing within its distance an officer aims and shoots after 0.5 to 4 s (pistol) or 0.3 to
// 1 s (rifle) of aiming, and at the same rate after that; each shot is a police damage record
// of 10 on the player. One that has to keep running never shoots.
TEST_F(PoliceUnitsTest, OfficersShootOnlyAfterAimingForTheirGunsInterval) {
  struct Case {
    int kind;
    int seat;
    PoliceGunType gun;
    float min, max;
  };
  for (Case c : {Case{1, 0, PoliceGunType::Pistol, 0.5f, 4.0f},
                 Case{3, 0, PoliceGunType::Rifle, 0.3f, 1.0f}}) {
    SCOPED_TRACE(c.gun == PoliceGunType::Pistol ? "pistol" : "rifle");
    OpenGameplay();
    Toughen();
    const Vector3 at = player->transform()->position();
    PoliceMan* man = OfficerOnFoot(c.kind, at + Vector3(0, 0, 3.0f), c.seat);
    ASSERT_EQ(man->gunType, c.gun);
    EXPECT_EQ(man->minTimeToShoot, c.min);
    EXPECT_EQ(man->maxTimeToShoot, c.max);
    EXPECT_GE(man->distanceToFollow, 4.0f);
    EXPECT_LE(man->distanceToFollow, 11.0f);
    EXPECT_EQ(man->distanceToFollow, static_cast<float>(static_cast<int>(man->distanceToFollow)));

    std::vector<double> shots;
    const double start = Time::timeAsDouble();
    int fired = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      Step();
      if (man->shotsFired() > fired) {
        fired = man->shotsFired();
        shots.push_back(Time::timeAsDouble());
      }
    }
    EXPECT_FALSE(man->agent->enabled()) << "standing";
    EXPECT_TRUE(man->animator->GetBool("Aim"));
    ASSERT_GE(shots.size(), 4u);
    const double frame = 1.0 / 60.0;
    double last = start;
    for (double t : shots) {
      EXPECT_GE(t - last, c.min - frame);
      EXPECT_LE(t - last, c.max + 2 * frame);
      last = t;
    }
    EXPECT_NEAR(character->currentHealth, 1e6f - 10.0f * static_cast<float>(shots.size()), 0.5f);
    EXPECT_EQ(SenderTypeOf(character->lastDamage), DamageSenderType::Police);
  }

  // Keeps running: the player stays ahead of it down the road.
  OpenGameplay();
  Toughen();
  player->transform()->set_position(Vector3(-100, 1, -36));
  PoliceMan* runner = OfficerOnFoot(1, Vector3(-120, 0, -36));
  for (int frame = 0; frame < 60 * 8; ++frame) {
    Vector3 p = player->transform()->position();
    player->transform()->set_position(p + Vector3(8.0f / 60.0f, 0, 0));
    Step();
  }
  EXPECT_TRUE(runner->agent->enabled());
  EXPECT_GT(runner->animator->GetFloat("Velocity"), 1.0f);
  EXPECT_EQ(runner->shotsFired(), 0);
  EXPECT_EQ(runner->timer, 0.0f);
}

// A killed officer: 3 crimes, a pistol pickup where it fell (pistol officers only), the ragdoll
// on and its own capsule off, more damage ignored, and gone 5 s later (counted until then).
TEST_F(PoliceUnitsTest, DeathBringsThreeCrimesAndAPistolOnlyFromPistolOfficers) {
  struct Case {
    int kind;
    int seat;
    bool pistol;
  };
  for (Case c : {Case{1, 0, true}, Case{3, 1, false}}) {
    SCOPED_TRACE(c.pistol ? "pistol" : "rifle");
    OpenGameplay();
    // The crimes would send a fresh car once the officer is gone; none is wanted here.
    police->policeCarTemplates.clear();
    PoliceMan* man = OfficerOnFoot(c.kind, Vector3(-20, 0, -38), c.seat);
    Step();
    const int officers = police->activePoliceMan;
    const int crimes = police->crimesDone;
    Ref<PoliceMan> ref = man;
    // Shot by the player's gun: the damage record comes as the "ApplyDamage" message.
    man->gameObject()->SendMessageUpwards("ApplyDamage", std::any(MakeDamageRecord(60.0f)));
    EXPECT_FALSE(man->isdead);
    EXPECT_EQ(man->health, 40.0f);
    man->ApplyDamage(45.0f);
    EXPECT_TRUE(man->isdead);
    EXPECT_EQ(police->crimesDone, crimes + 3);
    EXPECT_EQ(police->timer, 0.0f);
    man->ApplyDamage(50.0f);
    EXPECT_EQ(police->crimesDone, crimes + 3) << "damage to the dead is ignored";
    Step();
    EXPECT_EQ(CountNamed("PistolPickup(Clone)"), c.pistol ? 1 : 0);
    if (c.pistol) {
      GameObject* pickup = GameObject::Find("PistolPickup(Clone)");
      EXPECT_LT(Vector3::Distance(pickup->transform()->position(), Vector3(-20, 0, -38)), 1.0f);
    }
    EXPECT_FALSE(man->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(man->agent->enabled());
    EXPECT_FALSE(man->animator->enabled());
    ASSERT_FALSE(man->rbs.empty());
    for (const auto& rb : man->rbs) EXPECT_FALSE(rb->isKinematic());
    for (const auto& col : man->colliders) EXPECT_TRUE(col->enabled());

    // The body falls as one: the head stays on the shoulders, the legs at the hips.
    Transform* head = man->transform()->Find("Hips/Torso/Head");
    Transform* torso = man->transform()->Find("Hips/Torso");
    Transform* hips = man->transform()->Find("Hips");
    Transform* leg = man->transform()->Find("Hips/LegLeft");
    ASSERT_TRUE(head && torso && hips && leg);
    const float neck = Vector3::Distance(head->position(), torso->position());
    const float hip = Vector3::Distance(leg->position(), hips->position());
    const float hipsWere = hips->position().y;
    StepSeconds(2.0);
    EXPECT_LT(hips->position().y, hipsWere - 0.3f) << "it fell";
    EXPECT_NEAR(Vector3::Distance(head->position(), torso->position()), neck, 0.08f);
    EXPECT_NEAR(Vector3::Distance(leg->position(), hips->position()), hip, 0.08f);

    StepSeconds(2.8);
    EXPECT_TRUE(ref);
    EXPECT_EQ(police->activePoliceMan, officers);
    StepSeconds(0.4);
    EXPECT_FALSE(ref);
    EXPECT_EQ(police->activePoliceMan, officers - 1);
  }
}

// The run-over rule, as the officer's trigger meets a player vehicle's body: only an emptied
// police car, under the player's control and faster than 10, kills.
TEST_F(PoliceUnitsTest, OnlyAStolenPoliceCarFasterThanTenRunsOfficersOver) {
  OpenGameplay();
  GameObject* stolen = SpawnPoliceCar(1, Vector3(-20, 0, -38), 90.0f);
  auto* unit = stolen->GetComponent<PoliceCar>();
  unit->ExitCar();
  StepSeconds(2.2);
  ASSERT_FALSE(unit->enabled());
  auto* controller = unit->carController.get();
  Collider* stolenTrigger = unit->enterTrigger->GetComponent<Collider>();
  GameObject* mini = GameObject::Find("MiniCooper(Clone)");
  Collider* miniTrigger =
      mini->transform()->Find("EnterTrigger")->gameObject()->GetComponent<Collider>();

  struct Case {
    const char* what;
    Collider* trigger;
    float speed;
    bool playerDrives;
    bool dies;
  };
  const Case cases[] = {
      {"stolen police car at 14", stolenTrigger, 14.0f, true, true},
      {"stolen police car at exactly 10", stolenTrigger, 10.0f, true, false},
      {"stolen police car at 6", stolenTrigger, 6.0f, true, false},
      {"stolen police car at 30 that nobody drives", stolenTrigger, 30.0f, false, false},
      {"the player's ordinary car at 40", miniTrigger, 40.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoliceMan* man = OfficerOnFoot(0, Vector3(-40, 0, -30));
    Step();
    const int crimes = police->crimesDone;
    auto* drive = c.trigger->attachedRigidbody()->GetComponent<CarController>();
    drive->canControl = c.playerDrives;
    drive->externalController = false;
    // The speed the car controller measured this frame.
    drive->speed = c.speed;
    log.Clear();
    man->OnTriggerEnter(c.trigger);
    EXPECT_TRUE(log.Contains("Enter police trigger"));
    EXPECT_EQ(man->isdead, c.dies);
    EXPECT_EQ(police->crimesDone, crimes + (c.dies ? 3 : 0));
    drive->canControl = false;
  }
  // A crewed police car is no player vehicle: no log, no harm.
  GameObject* crewed = SpawnPoliceCar(1, kFarRoad);
  PoliceMan* man = OfficerOnFoot(0, Vector3(-40, 0, -30));
  crewed->GetComponent<CarController>()->speed = 40.0f;
  log.Clear();
  Collider* body = crewed->transform()->Find("Body")->gameObject()->GetComponent<Collider>();
  man->OnTriggerEnter(body);
  EXPECT_FALSE(log.Contains("Enter police trigger"));
  EXPECT_FALSE(man->isdead);
  (void)controller;
}

// An officer on foot more than 150 from the pursued target is removed at once.
TEST_F(PoliceUnitsTest, OfficersLeftMoreThan150BehindAreRemoved) {
  OpenGameplay();
  const Vector3 at(-100, 1, -36);
  player->transform()->set_position(at);
  Ref<PoliceMan> near = OfficerOnFoot(1, Vector3(at.x + 149, 1, at.z));
  Ref<PoliceMan> far = OfficerOnFoot(1, Vector3(at.x + 151, 1, at.z), 1);
  // Both stand still where they are put for this frame.
  near->agent->set_enabled(false);
  far->agent->set_enabled(false);
  Step();
  EXPECT_TRUE(near);
  EXPECT_FALSE(far);
  // A seated officer stays with its car however far it is.
  GameObject* car = SpawnPoliceCar(0, Vector3(at.x + 260, 0, at.z));
  Step(3);
  EXPECT_TRUE(car->GetComponent<PoliceCar>()->policeMen[0]);
}

}  // namespace
}  // namespace cs::test
