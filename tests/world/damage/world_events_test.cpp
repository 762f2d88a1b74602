// Kill and crime events, pickups, the HUD cash label, melee hit boxes and pedestrians that turn
// into fighters, with the builders the gameplay scene uses for them.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "abilities/weapon_selection.h"
#include "content/damage/damage_parts.h"
#include "game/game_controller.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "world/cash.h"
#include "world/damage.h"
#include "world/damager.h"
#include "world/event_sender.h"
#include "world/my_hit_box.h"
#include "world/pedestrian_fight_trigger.h"
#include "world/pickup_item.h"
#include "world/police_system.h"

namespace cs {
namespace {

// Runs the small events of the game world and checks what they leave in SaveData, the log, the
// police count and the interface. Where timing or contact matters, physics is stepped with the
// player standing inside the pickup; elsewhere OnTriggerEnter or SendMessage is called directly to
// pick the exact input. Objects come from the same builders and templates that the game content
// supplies, so their settings are under test too. The second fixture drives box cars into each
// other to test collision damage.
class WorldEventsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
    engine->GetSystem<PhysicsWorld>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  PoliceSystem* MakePolice() {
    return Build([] { return GameObject::Create("Police")->AddComponent<PoliceSystem>(); });
  }

  // Solid ground and a player body standing at the origin.
  GameObject* MakePlayer(bool withWeapons) {
    return Build([&] {
      // The slab is 1 thick and centred at -0.5, so its top is at 0. A capsule of height 2 centred
      // at 1 therefore stands right on it, and a pickup placed at (0, 1, 0) overlaps the player
      // without anyone moving.
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      ground->AddComponent<BoxCollider>()->set_size(Vector3(50, 1, 50));
      auto* player = GameObject::Create("Player", Vector3(0, 1, 0));
      player->set_tag("Player");
      player->AddComponent<Rigidbody>()->set_mass(70);
      auto* capsule = player->AddComponent<CapsuleCollider>();
      capsule->set_radius(0.35f);
      capsule->set_height(2.0f);
      if (withWeapons) player->AddComponent<WeaponSelection>();
      return player;
    });
  }
};

TEST_F(WorldEventsTest, KilledPedestriansAreCountedAndTheFirstFiveReported) {
  EventSender* sender =
      Build([] { return GameObject::Create("Npc")->AddComponent<EventSender>(); });
  // The running number lives in SaveData, not in the sender, so repeated calls on one sender stand
  // for six separate kills.
  for (int i = 0; i < 6; ++i) sender->NPCKilledEvent();
  EXPECT_EQ(SaveData::npcKilled, 6);
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(log.Count("QX_npc_" + std::to_string(n) + "_killed"), 1) << n;
  EXPECT_FALSE(log.Contains("QX_npc_6_killed"));
}

TEST_F(WorldEventsTest, CrimeEventAddsOneWhenThePoliceAreThere) {
  EventSender* sender =
      Build([] { return GameObject::Create("Crime")->AddComponent<EventSender>(); });
  // The skipped crime is not kept for later: after the second call the count is 1, not 2.
  sender->AddCrime();  // no police system: skipped
  PoliceSystem* police = MakePolice();
  sender->AddCrime();
  EXPECT_EQ(police->crimesDone, 1);
}

TEST_F(WorldEventsTest, CashEffectOutlivesItsOwner) {
  EventSender* sender = Build([] {
    auto* owner = GameObject::Create("Npc");
    auto* s = owner->AddComponent<EventSender>();
    auto* effect = GameObject::Create("CashEffect", owner->transform());
    effect->transform()->set_localPosition(Vector3(0, 1, 0));
    effect->SetActive(false);
    s->cashParticle = effect;
    return s;
  });
  // The owner moves after the effect was attached, so the effect's world position becomes (3, 0,
  // 4) + (0, 1, 0) = (3, 1, 4). SetParentNull must keep that position while it detaches and
  // switches the effect on.
  sender->transform()->set_position(Vector3(3, 0, 4));
  Ref<GameObject> effect = sender->cashParticle;
  sender->SetParentNull();
  EXPECT_EQ(effect->transform()->parent(), nullptr);
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_EQ(effect->transform()->position(), Vector3(3, 1, 4));
  // The effect survives because it was detached first; as a child it would have been destroyed
  // with its owner.
  Destroy(sender->gameObject());
  Step();
  EXPECT_TRUE(effect);
}

TEST_F(WorldEventsTest, TriggerSendsItsEventForThePlayerOrThePlayersBody) {
  struct Case {
    const char* colliderTag;
    const char* bodyTag;
    bool useTrigger;
    bool sent;
  };
  // Either tag is enough, on the collider or on the rigidbody it belongs to, but useTriggerEvent
  // must be on: the last case has both tags and sends nothing.
  const Case cases[] = {{"Player", "Untagged", true, true},
                        {"Untagged", "Player", true, true},
                        {"Untagged", "Untagged", true, false},
                        {"Player", "Player", false, false}};
  for (const Case& c : cases) {
    // Without this, the event sent by an earlier case would satisfy the check of a later one.
    log.Clear();
    auto [sender, collider] = Build([&] {
      auto* s = GameObject::Create("Zone")->AddComponent<EventSender>();
      s->useTriggerEvent = c.useTrigger;
      s->eventName = "Found_Secret";
      auto* body = GameObject::Create("Body");
      body->set_tag(c.bodyTag);
      body->AddComponent<Rigidbody>();
      // The collider sits on a child of the rigidbody's object, which lets the two tags differ.
      auto* part = GameObject::Create("Part", body->transform());
      part->set_tag(c.colliderTag);
      return std::pair{s, static_cast<Collider*>(part->AddComponent<BoxCollider>())};
    });
    Step();
    sender->OnTriggerEnter(collider);
    EXPECT_EQ(log.Contains("QX_Found_Secret"), c.sent) << c.colliderTag << "/" << c.bodyTag;
  }
}

// A label shows the stored amount when built and is refreshed by each write while it holds the
// cashUpdater slot. There is a single slot, so the older label stays at 300 when 310 is written.
TEST_F(WorldEventsTest, CashLabelShowsStoredCashAndFollowsEveryWrite) {
  SaveData::Cash.Set(250);
  Cash* first = Build([] { return BuildCashLabel(GameObject::Create("HUD")->transform()); });
  ASSERT_TRUE(first->cashText);
  EXPECT_EQ(first->cashText->text(), "250");
  SaveData::Cash.Set(300);
  EXPECT_EQ(first->cashText->text(), "300");

  // A newer label takes the slot; once it is gone, writes refresh nothing and break nothing.
  Cash* second = Build([] { return BuildCashLabel(GameObject::Create("HUD2")->transform()); });
  SaveData::Cash.Set(310);
  EXPECT_EQ(second->cashText->text(), "310");
  EXPECT_EQ(first->cashText->text(), "300");
  Destroy(second->gameObject());
  Step();
  // The slot must read as empty once its label is destroyed, so that the next write stores 320
  // without touching a dead object.
  EXPECT_FALSE(SaveData::cashUpdater);
  SaveData::Cash.Set(320);
  EXPECT_EQ(SaveData::Cash.Get(), 320);
}

// The player overlaps the pickup from the start, so a contact that begins too early must still pay
// out later. At 0.8 s nothing is taken; by 1.2 s the pickup is gone and 40 is in both the store
// and the label.
TEST_F(WorldEventsTest, CashPickupCanBeTakenOnlyAfterItsFirstSecond) {
  MakePlayer(false);
  Cash* label = Build([] { return BuildCashLabel(GameObject::Create("HUD")->transform()); });
  Step(5);
  Ref<GameObject> pickup = Instantiate(CashPickupTemplate(40), Vector3(0, 1, 0));
  StepSeconds(0.8);
  EXPECT_TRUE(pickup);
  EXPECT_EQ(SaveData::Cash.Get(), 0);
  StepSeconds(0.4);
  EXPECT_FALSE(pickup);
  EXPECT_EQ(SaveData::Cash.Get(), 40);
  EXPECT_EQ(label->cashText->text(), "40");
}

TEST_F(WorldEventsTest, CashPickupIgnoresWhatIsNotThePlayer) {
  Ref<GameObject> pickup = Instantiate(CashPickupTemplate(40), Vector3(0, 1, 0));
  Collider* stranger = Build([] {
    auto* g = GameObject::Create("Dog");
    return static_cast<Collider*>(g->AddComponent<SphereCollider>());
  });
  // Waiting past the first second makes sure that the refusal is due to who touches the pickup and
  // not to its age.
  StepSeconds(1.5);
  pickup->GetComponent<PickupItem>()->OnTriggerEnter(stranger);
  Step();
  EXPECT_TRUE(pickup);
  EXPECT_EQ(SaveData::Cash.Get(), 0);
}

TEST_F(WorldEventsTest, WeaponPickupGoesToTheSessionControllersWeaponDialog) {
  GameController* gc = Build([] {
    auto* g = GameObject::Create("GameController")->AddComponent<GameController>();
    auto* panel = GameObject::Create("WeaponUnlockPanel");
    panel->SetActive(false);
    g->weaponUnlockPanel = panel;
    return g;
  });
  GameObject* player = MakePlayer(true);
  Step();

  // A locked rifle: the dialog offers it for an ad.
  Ref<GameObject> rifle = Instantiate(WeaponPickupTemplate(2), Vector3(0, 1, 0));
  StepSeconds(0.2);
  EXPECT_TRUE(gc->weaponUnlockPanel->activeSelf());
  // An offer is not a pickup: the rifle stays in the world while the dialog is open.
  EXPECT_TRUE(rifle->activeSelf());

  // An unlocked sniper: taken at once, the pickup hides.
  gc->weaponUnlockPanel->SetActive(false);
  SaveData::IsSniperUnlocked.Set(true);
  Ref<GameObject> sniper = Instantiate(WeaponPickupTemplate(3), Vector3(0, 1, 0));
  StepSeconds(0.2);
  EXPECT_FALSE(sniper->activeSelf());
  EXPECT_FALSE(gc->weaponUnlockPanel->activeSelf());

  // Something tagged "Player" without weapons (the player's car) takes nothing.
  Destroy(player->GetComponent<WeaponSelection>());
  // The component is removed during the step, so the rocket must not be spawned before it.
  Step();
  Ref<GameObject> rocket = Instantiate(WeaponPickupTemplate(4), Vector3(0, 1, 0));
  StepSeconds(0.2);
  EXPECT_FALSE(gc->weaponUnlockPanel->activeSelf());
}

TEST_F(WorldEventsTest, HitBoxHurtsOncePerMatchingTag) {
  MyHitBox* box = Build([] {
    auto* b = GameObject::Create("Fist")->AddComponent<MyHitBox>();
    // Each list entry that matches deals the damage again. "Player" is listed twice, so one
    // contact costs 2 * 15 = 30 and takes the victim from 100 to 70.
    b->targetTags = {"Player", "Enemy", "Player"};
    b->damageValue = 15;
    return b;
  });
  auto [victim, collider] = Build([] {
    auto* g = GameObject::Create("Victim");
    g->set_tag("Player");
    auto* c = g->AddComponent<ThirdPersonController>();
    return std::pair{c, static_cast<Collider*>(g->AddComponent<SphereCollider>())};
  });
  box->OnTriggerEnter(collider);
  EXPECT_TRUE(log.Contains("Enter: Victim"));
  EXPECT_FLOAT_EQ(victim->currentHealth, 70.0f);
  EXPECT_EQ(SenderTypeOf(victim->lastDamage), DamageSenderType::None);

  // Not a listed tag, or no character: nothing happens.
  Collider* wall = Build([] {
    auto* g = GameObject::Create("Wall");
    g->set_tag("Enemy");
    return static_cast<Collider*>(g->AddComponent<BoxCollider>());
  });
  // The two calls fail for different reasons: the wall has a listed tag but no character, and the
  // victim then has a character but no listed tag.
  box->OnTriggerEnter(wall);
  victim->gameObject()->set_tag("Untagged");
  box->OnTriggerEnter(collider);
  EXPECT_FLOAT_EQ(victim->currentHealth, 70.0f);
}

// The hit is handed over in two stages. Within the message the walker's collider goes off and a
// fighter with full health appears in its place; the damage reaches the fighter and the walker
// disappears during the next steps.
TEST_F(WorldEventsTest, StruckPedestrianBecomesAFighterThatTookTheHit) {
  GameObject* walker = Build([] {
    auto* g = GameObject::Create("Pedestrian", Vector3(4, 0, 2));
    g->AddComponent<CapsuleCollider>();
    AddPedestrianFight(*g);
    return g;
  });
  Step();
  auto* fight = walker->GetComponent<PedestrianFightTrigger>();
  // A fist arrives as the character package's message.
  CharacterDamage punch = MakeDamageRecord(12.7f);
  walker->SendMessage("ApplyDamage", std::any(punch));
  EXPECT_FALSE(walker->GetComponent<CapsuleCollider>()->enabled());
  EXPECT_TRUE(log.Contains("Applying damage with delay 12.7"));
  GameObject* fighter = fight->fighter();
  ASSERT_NE(fighter, nullptr);
  EXPECT_EQ(fighter->transform()->position(), Vector3(4, 0, 2));
  auto* fighterHealth = fighter->GetComponent<ThirdPersonController>();
  // Still full here, because the damage is delayed and no step has run yet.
  EXPECT_FLOAT_EQ(fighterHealth->currentHealth, fighterHealth->maxHealth);
  EXPECT_TRUE(walker->activeSelf());

  Step(2);
  EXPECT_FALSE(walker->activeSelf());
  // The fraction is dropped on the way: 12.7 is logged, but 12 is taken.
  EXPECT_FLOAT_EQ(fighterHealth->currentHealth, fighterHealth->maxHealth - 12.0f);

  // The swap happens once.
  fight->OnHit(30.0f);
  Step(3);
  EXPECT_EQ(log.Count("Applying damage with delay"), 1);
  EXPECT_EQ(fight->fighter(), fighter);
  EXPECT_FLOAT_EQ(fighterHealth->currentHealth, fighterHealth->maxHealth - 12.0f);
}

// Two hits of 40, one a plain number and one a record, are enough to kill. The kill, the crime and
// the dropped cash all happen inside the message, before any step; the body stays for a while and
// is gone within 3.5 s.
TEST_F(WorldEventsTest, KilledFighterCountsAKillAndACrime) {
  PoliceSystem* police = MakePolice();
  Ref<GameObject> fighter = Instantiate(FighterTemplate(), Vector3(0, 0, 0));
  fighter->SendMessage("ApplyDamage", std::any(40.0f));
  fighter->SendMessage("ApplyDamage", std::any(MakeDamageRecord(40.0f)));
  EXPECT_EQ(SaveData::npcKilled, 1);
  EXPECT_TRUE(log.Contains("QX_npc_1_killed"));
  EXPECT_EQ(police->crimesDone, 1);
  Ref<GameObject> dropped = GameObject::Find("CashPickup(Clone)");
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->GetComponent<PickupItem>()->type, PickupType::Cash);
  StepSeconds(3.5);
  EXPECT_FALSE(fighter);
}

TEST_F(WorldEventsTest, VehicleDamageBuilderSmokesAndExplodes) {
  GameObject* car = Build([] {
    auto* g = GameObject::Create("Car");
    AddVehicleDamage(*g);
    return g;
  });
  Ref<GameObject> carRef = car;
  auto* d = car->GetComponent<Damager>();
  ASSERT_EQ(d->damageParticles.size(), 3u);
  // Health 50 lies between 35 and 60, which is the second stage, index 1. The next 50 brings it to
  // exactly zero and sets off the explosion.
  d->gameObject()->SendMessage("ApplyDamage", std::any(50.0f));
  EXPECT_TRUE(d->damageParticles[1]->activeSelf());
  d->ApplyDamage(50.0f);
  Step();
  EXPECT_FALSE(carRef);
  Ref<GameObject> boom = GameObject::Find("VehicleExplosion(Clone)");
  ASSERT_TRUE(boom);
  // The explosion has to remove itself, since nothing in the test destroys it.
  StepSeconds(2.0);
  EXPECT_FALSE(boom);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

// Gives collision tests cars that fly straight at each other with no ground involved, so that
// damage can come from nothing but the impact.
class CrashTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
    engine->GetSystem<PhysicsWorld>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  // A damageable box car in the air at `at`, moving at `velocity`.
  Damager* Car(const char* name, Vector3 at, Vector3 velocity) {
    return Build([&] {
      auto* g = GameObject::Create(name, at);
      auto* body = g->AddComponent<Rigidbody>();
      body->set_mass(1000);
      // Without gravity the cars keep their height of 5 and meet squarely, and no landing can cost
      // them health.
      body->set_useGravity(false);
      body->set_velocity(velocity);
      g->AddComponent<BoxCollider>()->set_size(Vector3(1.8f, 1.5f, 4.2f));
      return AddVehicleDamage(*g);
    });
  }
};

TEST_F(CrashTest, RammingHurtsBothCarsAndGentleBumpsDoNot) {
  // The centres are 6 apart and each car is 4.2 long, which leaves a gap of 1.8. At speed 20 it
  // closes in 0.09 s, well within the 0.6 s that are stepped.
  Damager* rammer = Car("Rammer", Vector3(0, 5, -6), Vector3(0, 0, 20));
  Damager* target = Car("Target", Vector3(0, 5, 0), Vector3());
  // This pair is 20 to the side, far more than a car's width of 1.8, so the crash of the first
  // pair cannot reach it.
  Damager* bumper = Car("Bumper", Vector3(20, 5, -6), Vector3(0, 0, 3));
  Damager* bumped = Car("Bumped", Vector3(20, 5, 0), Vector3());
  StepSeconds(0.6);
  EXPECT_LT(rammer->currentHP, 100.0f);
  EXPECT_LT(target->currentHP, 100.0f);
  EXPECT_FLOAT_EQ(bumper->currentHP, 100.0f);
  EXPECT_FLOAT_EQ(bumped->currentHP, 100.0f);
}

}  // namespace
}  // namespace cs
