// Trigger and collision callbacks.

#include <string>

#include "physics_fixture.h"

namespace cs::test {
namespace {

// Zone and Probe both put a ContactRecorder on their object, so a test can read the same contact
// from either side. The probe is kinematic, so gravity does not move it and it stays where its
// transform is set.
class ContactsTest : public PhysicsTest {
 protected:
  // A static trigger volume with a recorder, 2 m wide, at the origin.
  ContactRecorder* Zone() {
    return Build([] {
      auto* g = GameObject::Create("Zone");
      auto* b = g->AddComponent<BoxCollider>();
      b->set_size({2, 2, 2});
      b->set_isTrigger(true);
      return g->AddComponent<ContactRecorder>();
    });
  }
  // A kinematic probe that game code moves by its transform.
  Rigidbody* Probe(Vector3 pos) {
    // With a radius of 0.25 against a zone reaching 1 m from the origin, the probe overlaps up to
    // 1.25 m along x, so the tests' positions at -5 and 5 are well clear.
    Rigidbody* rb = Sphere("Probe", pos, 0.25f, 1.0f, true);
    Build([&] { return rb->gameObject()->AddComponent<ContactRecorder>(); });
    return rb;
  }
  static ContactRecorder* RecorderOf(Component* c) {
    return c->gameObject()->GetComponent<ContactRecorder>();
  }
};

TEST_F(ContactsTest, TriggerReportsEnterStayAndExitToBothSides) {
  ContactRecorder* zone = Zone();
  Rigidbody* probe = Probe({-5, 0, 0});
  Steps(2);
  EXPECT_TRUE(zone->events.empty());

  probe->transform()->set_position({0, 0, 0});
  Steps(1);
  // The whole list is compared, which also proves that the step reporting the enter does not
  // report a stay as well.
  EXPECT_EQ(zone->events, (std::vector<std::string>{"TriggerEnter:Probe"}));
  EXPECT_EQ(RecorderOf(probe)->events, (std::vector<std::string>{"TriggerEnter:Zone"}));
  Steps(3);
  // One stay for each of the three steps after the enter.
  EXPECT_EQ(zone->Count("TriggerStay"), 3);
  EXPECT_EQ(zone->Count("TriggerEnter"), 1);

  probe->transform()->set_position({5, 0, 0});
  Steps(2);
  EXPECT_EQ(zone->Count("TriggerExit"), 1);
  EXPECT_EQ(RecorderOf(probe)->Count("TriggerExit"), 1);
  EXPECT_EQ(zone->events.back(), "TriggerExit:Probe");
}

// Contacts are only delivered to behaviours whose class has a contact callback of its own or
// inherited from a class that has one.
class InheritedRecorder : public ContactRecorder {};
// Overrides a single contact callback, which must be enough to make the class a listener.
class ExitOnly : public Behaviour {
 public:
  void OnTriggerExit(Collider*) override { ++exits; }
  int exits = 0;
};
// Overrides a callback that has nothing to do with contacts, so its mask must lack the contact
// bit.
class NoContacts : public Behaviour {
 public:
  void Update() override {}
};

TEST_F(ContactsTest, OnlyBehavioursWithContactCallbacksAreListeners) {
  EXPECT_TRUE(CallbackMaskOf<ContactRecorder>() & kContactBit);
  // InheritedRecorder declares nothing itself; the bit has to come from the overrides in its base
  // class.
  EXPECT_TRUE(CallbackMaskOf<InheritedRecorder>() & kContactBit);
  EXPECT_TRUE(CallbackMaskOf<ExitOnly>() & kContactBit);
  EXPECT_FALSE(CallbackMaskOf<NoContacts>() & kContactBit);

  auto* zone = Build([] {
    auto* g = GameObject::Create("Zone");
    auto* b = g->AddComponent<BoxCollider>();
    b->set_size({2, 2, 2});
    b->set_isTrigger(true);
    g->AddComponent<NoContacts>();
    g->AddComponent<ExitOnly>();
    return g->AddComponent<InheritedRecorder>();
  });
  Rigidbody* probe = Probe({-5, 0, 0});
  Steps(2);
  probe->transform()->set_position({0, 0, 0});
  Steps(2);
  probe->transform()->set_position({5, 0, 0});
  Steps(2);
  // Two steps inside give an enter and then one stay. Two steps outside give one exit and nothing
  // after it.
  EXPECT_EQ(zone->events, (std::vector<std::string>{"TriggerEnter:Probe", "TriggerStay:Probe",
                                                    "TriggerExit:Probe"}));
  EXPECT_EQ(zone->GetComponent<ExitOnly>()->exits, 1);
}

TEST_F(ContactsTest, TriggersFireWithStaticKinematicAndDynamicPartnersButNotStaticOnStatic) {
  struct Case {
    const char* what;
    bool zoneHasBody;
    int partner;  // 0 static box, 1 kinematic body, 2 dynamic body
    bool fires;
  };
  // Only the pair with no body on either side stays silent; one body, on the trigger or on its
  // partner, is enough to fire.
  const Case cases[] = {
      {"static trigger, static box", false, 0, false},
      {"static trigger, kinematic body", false, 1, true},
      {"static trigger, dynamic body", false, 2, true},
      {"kinematic trigger, static box", true, 0, true},
      {"kinematic trigger, kinematic body", true, 1, true},
  };
  for (const Case& c : cases) {
    // Without gravity the dynamic partner stays at its starting overlap. SetUp restores gravity
    // before the next test.
    Physics::gravity = {};
    ContactRecorder* zone = Build([&] {
      auto* g = GameObject::Create("Zone");
      if (c.zoneHasBody) g->AddComponent<Rigidbody>()->set_isKinematic(true);
      auto* b = g->AddComponent<BoxCollider>();
      b->set_size({2, 2, 2});
      b->set_isTrigger(true);
      return g->AddComponent<ContactRecorder>();
    });
    GameObject* other = nullptr;
    if (c.partner == 0)
      other = StaticBox("Other", {0.5f, 0, 0}, {1, 1, 1});
    else
      other = Box("Other", {0.5f, 0, 0}, {1, 1, 1}, 1.0f, c.partner == 1)->gameObject();
    Steps(2);
    // Comparing the count with exactly one means a doubled enter fails the firing cases too.
    EXPECT_EQ(zone->Count("TriggerEnter") == 1, c.fires) << c.what;
    // Every case builds at the same spot, so both objects must be gone before the next zone
    // appears or it would meet the old ones.
    engine->DestroyImmediate(zone->gameObject());
    engine->DestroyImmediate(other);
  }
}

TEST_F(ContactsTest, DeactivatingDisablingOrDestroyingEndsTheContactAtOnce) {
  ContactRecorder* zone = Zone();
  Rigidbody* probe = Probe({0, 0, 0});
  // The first step gives the enter and the second one stay, which is the single stay counted
  // further down.
  Steps(2);
  ASSERT_EQ(zone->Count("TriggerEnter"), 1);

  // Deactivation: the zone hears the exit immediately; the inactive probe hears nothing.
  probe->gameObject()->SetActive(false);
  EXPECT_EQ(zone->events.back(), "TriggerExit:Probe");
  EXPECT_EQ(RecorderOf(probe)->Count("TriggerExit"), 0);
  Steps(2);
  EXPECT_EQ(zone->Count("TriggerStay"), 1);  // none while the probe is away
  probe->gameObject()->SetActive(true);
  // Coming back while still inside the zone counts as a new contact, so it is an enter and not a
  // resumed stay.
  Steps(1);
  EXPECT_EQ(zone->Count("TriggerEnter"), 2);

  // Disabling the collider alone: both sides hear it.
  probe->GetComponent<SphereCollider>()->set_enabled(false);
  EXPECT_EQ(zone->Count("TriggerExit"), 2);
  // The probe's object is still active here, so its recorder gets the exit it missed when the
  // whole object was deactivated. This is therefore its first.
  EXPECT_EQ(RecorderOf(probe)->Count("TriggerExit"), 1);
  probe->GetComponent<SphereCollider>()->set_enabled(true);
  Steps(1);
  EXPECT_EQ(zone->Count("TriggerEnter"), 3);

  // Destruction: the exit comes when the object goes, at the end of the frame.
  Destroy(probe->gameObject());
  // Destroy only marks the object, so the count is still the 2 from before; the third exit arrives
  // during the next step.
  EXPECT_EQ(zone->Count("TriggerExit"), 2);
  Steps(1);
  EXPECT_EQ(zone->Count("TriggerExit"), 3);
  zone->Clear();
  Steps(3);
  EXPECT_TRUE(zone->events.empty());
  // Silence alone could hide a stale pair, so the world's own contact list is checked as well.
  EXPECT_EQ(world().contactCount(), 0);
}

TEST_F(ContactsTest, DestroyingTheTriggerTellsTheOtherSide) {
  ContactRecorder* zone = Zone();
  Rigidbody* probe = Probe({0, 0, 0});
  Steps(2);
  // No step follows: the exit must be delivered inside this call, while the zone's name can still
  // be read.
  engine->DestroyImmediate(zone->gameObject());
  EXPECT_EQ(RecorderOf(probe)->events.back(), "TriggerExit:Zone");
}

TEST_F(ContactsTest, CollisionEnterCarriesTheImpactSeenFromEachSide) {
  GameObject* ground = Ground();
  auto* groundLog = Build([&] { return ground->AddComponent<ContactRecorder>(); });
  // The centre starts at 5.5 and the radius is 0.5, so the ball falls 5 m. That takes about 1.01
  // s, or some 50 of the 100 steps, and leaves the rest for the stays counted below.
  Rigidbody* ball = Sphere("Ball", {0, 5.5f, 0}, 0.5f, 2.0f);
  auto* ballLog = Build([&] { return ball->gameObject()->AddComponent<ContactRecorder>(); });
  Steps(100);

  ASSERT_EQ(ballLog->enters, 1);
  const Collision& c = ballLog->enter;
  EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
  // The ground has a collider but no body, so the record identifies it by collider, object and
  // transform only.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.transform, ground->transform());
  // Dropped 5 m: about sqrt(2 g h) = 9.9 m/s; the ground comes up at the ball.
  EXPECT_NEAR(c.relativeVelocity.y, 9.9f, 0.3f);
  EXPECT_NEAR(c.relativeVelocity.x, 0.0f, 1e-3f);
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_EQ(c.GetContact(0).thisCollider, ball->GetComponent<SphereCollider>());
  EXPECT_GT(c.impulse.y, 2.0f * 9.0f);  // stops about 2 kg x 9.9 m/s

  ASSERT_EQ(groundLog->enters, 1);
  EXPECT_EQ(groundLog->enter.rigidbody, ball);
  EXPECT_EQ(groundLog->enter.gameObject, ball->gameObject());
  // Each side sees the other's velocity minus its own: the ball gets 0 - (-9.9) = 9.9, the ground
  // -9.9 - 0 = -9.9. The normal flips in the same way and points toward the side that receives the
  // record.
  EXPECT_NEAR(groundLog->enter.relativeVelocity.y, -9.9f, 0.3f);
  EXPECT_NEAR(groundLog->enter.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_GT(ballLog->Count("CollisionStay"), 10);

  // Lifted off: the contact ends.
  ball->set_velocity({0, 5, 0});
  Steps(5);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
  EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
}

TEST_F(ContactsTest, KinematicBodiesRaiseNoCollisionsWithScenery) {
  GameObject* wall = StaticBox("Wall", {0, 0, 0}, {1, 4, 4});
  auto* log = Build([&] { return wall->AddComponent<ContactRecorder>(); });
  // The wall reaches x = 0.5 and the mover starts at x = 0, so they overlap by half a metre. The
  // empty log therefore comes from the pairing rule and not from a gap.
  Rigidbody* k = Box("Mover", {0.5f, 0, 0}, {1, 1, 1}, 1.0f, true);
  Steps(5);
  EXPECT_TRUE(log->events.empty());
  (void)k;
}

TEST_F(ContactsTest, ChildCollidersAreCompoundPartsReportingToTheBodyToo) {
  Ground();
  GameObject* wheel = nullptr;
  Rigidbody* cart = Build([&] {
    // The root has a body but no collider; the bumper on the child is the cart's only shape.
    auto* root = GameObject::Create("Cart", Vector3{0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    wheel = GameObject::Create("Bumper", root->transform());
    wheel->transform()->set_localPosition({0, -0.5f, 0});
    wheel->AddComponent<SphereCollider>()->set_radius(0.5f);
    root->AddComponent<ContactRecorder>();
    wheel->AddComponent<ContactRecorder>();
    return rb;
  });
  Steps(100);
  EXPECT_EQ(wheel->GetComponent<SphereCollider>()->attachedRigidbody(), cart);
  // One contact is reported twice: to the object holding the body and to the child holding the
  // collider that touched.
  EXPECT_EQ(cart->GetComponent<ContactRecorder>()->enters, 1);
  EXPECT_EQ(wheel->GetComponent<ContactRecorder>()->enters, 1);
  // The part carries the body: the cart rests with the bumper sphere on the ground.
  EXPECT_NEAR(cart->transform()->position().y, 1.0f, 0.03f);
}

TEST_F(ContactsTest, IgnoredLayerPairsPassThroughWithoutCallbacks) {
  GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, 9);
  auto* log = Build([&] { return floor->AddComponent<ContactRecorder>(); });
  Rigidbody* ball = Sphere("Ball", {0, 2, 0});
  ball->gameObject()->set_layer(8);
  // Set before the first step, so no contact between the two layers has a chance to begin.
  Physics::IgnoreLayerCollision(8, 9);
  // Asked in the opposite order to show that the pair is symmetric.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Steps(60);
  // 60 steps are 1.2 s, a free fall of about 7 m from y = 2, so an unhindered ball ends near -5.
  EXPECT_LT(ball->transform()->position().y, -2.0f);
  EXPECT_TRUE(log->events.empty());

  Physics::IgnoreLayerCollision(8, 9, false);
  Rigidbody* other = Sphere("Other", {5, 2, 0});
  other->gameObject()->set_layer(8);
  Steps(60);
  // With the pair allowed again, a ball on the same layer stops on the floor with its centre one
  // radius up.
  EXPECT_NEAR(other->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(ContactsTest, ACallbackThatDeactivatesItsPartnerIsSafe) {
  class Remover : public Behaviour {
   public:
    // Deactivating ends the contact while its enter is still being delivered, so the world has to
    // cope with its contacts changing during dispatch.
    void OnTriggerEnter(Collider* other) override { other->gameObject()->SetActive(false); }
  };
  auto* zone = Build([] {
    auto* g = GameObject::Create("Zone");
    auto* b = g->AddComponent<BoxCollider>();
    b->set_size({4, 4, 4});
    b->set_isTrigger(true);
    g->AddComponent<Remover>();
    return g->AddComponent<ContactRecorder>();
  });
  Rigidbody* a = Probe({0, 0, 0});
  Rigidbody* b = Probe({1, 0, 0});
  Steps(2);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(zone->Count("TriggerEnter"), 2);
  // Both probes go from inside the enter callback, yet the zone still gets a matching exit for
  // each.
  EXPECT_EQ(zone->Count("TriggerExit"), 2);
  EXPECT_EQ(world().contactCount(), 0);
}

TEST_F(ContactsTest, DestroyingObjectsAtOnceInsideCallbacksIsSafe) {
  class Crusher : public Behaviour {
   public:
    void OnTriggerEnter(Collider* other) override {
      // Destroys the partner inside the callback, so later deliveries in the same step must not
      // touch the object or its components.
      Engine::Current().DestroyImmediate(other->gameObject());
    }
    void OnCollisionEnter(const Collision& c) override {
      Engine::Current().DestroyImmediate(c.gameObject);
    }
  };
  Ground();
  Build([] {
    auto* g = GameObject::Create("Crusher");
    auto* b = g->AddComponent<BoxCollider>();
    b->set_size({4, 4, 4});
    b->set_isTrigger(true);
    g->AddComponent<Crusher>();
    return g;
  });
  // The probes stand at x = 0, 0.5 and 1, all inside the crusher's volume, and each can destroy
  // its partner too. Whichever side hears first, no probe may remain.
  for (int i = 0; i < 3; ++i) {
    Rigidbody* p = Probe({0.5f * i, 0, 0});
    Build([&] { return p->gameObject()->AddComponent<Crusher>(); });
  }
  // Two balls that touch: the first to hear of it destroys the other, which then hears nothing.
  Rigidbody* a = Sphere("A", {10, 50, 0});
  // The centres are 0.95 m apart and the radii add up to 1 m, so the balls touch from the start.
  // At a height of 50 m they cannot reach the ground within two steps.
  Rigidbody* b = Sphere("B", {10.95f, 50, 0});
  Build([&] { return a->gameObject()->AddComponent<Crusher>(); });
  Build([&] { return b->gameObject()->AddComponent<Crusher>(); });
  Steps(2);
  EXPECT_EQ(GameObject::Find("Probe"), nullptr);
  EXPECT_NE(GameObject::Find("A"), nullptr);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  // Ball A is the one body left.
  EXPECT_EQ(world().rigidbodyCount(), 1);
  EXPECT_EQ(world().contactCount(), 0);
}

TEST_F(ContactsTest, APoleTurnedSolidInItsTriggerCallbackIsKnockedOver) {
  // The car-hits-pole path: a kinematic pole with a trigger becomes a dynamic solid body when a
  // vehicle drives into it.
  class Knocker : public Behaviour {
   public:
    void OnTriggerEnter(Collider* other) override {
      // Triggers with another tag are ignored, so only the pole is converted and counted.
      if (!other->CompareTag("Pole")) return;
      ++knocked;
      other->attachedRigidbody()->set_isKinematic(false);
      // Every collider has to turn solid, since one left as a trigger would let the ram through.
      for (Collider* c : other->gameObject()->GetComponents<Collider>()) c->set_isTrigger(false);
    }
    int knocked = 0;
  };
  Ground();
  Rigidbody* pole = Build([] {
    // The pole is 4 m tall and centred at y = 2, so its foot is level with the ground.
    auto* g = GameObject::Create("Pole", Vector3{0, 2, 0});
    g->set_tag("Pole");
    auto* rb = g->AddComponent<Rigidbody>();
    rb->set_isKinematic(true);
    rb->set_mass(20.0f);
    auto* c = g->AddComponent<BoxCollider>();
    c->set_size({0.3f, 4, 0.3f});
    c->set_isTrigger(true);
    return rb;
  });
  // The ram's front is at -3.25 and the pole's near face at -0.15. At 8 m/s the 3.1 m gap takes
  // about 0.39 s, or 20 of the 60 steps, which leaves time for the push and the topple.
  Rigidbody* ram = Box("Ram", {-4, 0.6f, 0}, {1.5f, 1.2f, 1.5f}, 1000.0f);
  auto* knocker = Build([&] { return ram->gameObject()->AddComponent<Knocker>(); });
  auto* log = Build([&] { return ram->gameObject()->AddComponent<ContactRecorder>(); });
  Steps(10);
  ram->set_velocity({8, 0, 0});
  Steps(60);
  EXPECT_EQ(knocker->knocked, 1);
  EXPECT_FALSE(pole->isKinematic());
  EXPECT_GT(pole->transform()->position().x, 0.5f);  // pushed along by the ram
  EXPECT_GT(Quaternion::Angle(pole->transform()->rotation(), Quaternion::identity()), 20.0f);
  EXPECT_EQ(log->Count("TriggerExit"), 1);  // the trigger contact became a collision
  EXPECT_GE(log->Count("CollisionEnter"), 1);
}

}  // namespace
}  // namespace cs::test
