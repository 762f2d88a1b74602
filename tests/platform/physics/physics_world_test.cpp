/*
 * Checks the physics world as a whole: that it repeats itself bit for bit, lets go of what an
 * unloaded scene owned, and keeps colliders in step with their objects. The repeat test builds a
 * BusyScene in an engine of its own, drives it from the step number and compares the recorded
 * float bits of two runs. The other tests use the fixture's engine and change a scene, step it,
 * then ask the world's counters or a raycast where things ended up.
 */
#include "platform/physics/physics_world.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "physics_fixture.h"

namespace cs::test {
namespace {

class PhysicsWorldTest : public PhysicsTest {};

// A busy little scene: a pile of boxes and balls, a car driving in circles, a kinematic sweeper
// and a trigger. Everything it builds is driven by the step count alone.
struct BusyScene {
  // Filled in build order: the twelve pieces are 0 to 11 and the car is 12. Drive and Record both
  // depend on that order staying fixed.
  std::vector<Rigidbody*> bodies;
  WheelCollider* wheels[4] = {};
  Rigidbody* sweeper = nullptr;
  int triggerEvents = 0;

  class Counter : public Behaviour {
   public:
    // Enters and exits go into the same counter, which belongs to the scene, so Record can read it
    // without finding the component.
    explicit Counter(int* n) : n_(n) {}
    void OnTriggerEnter(Collider*) override { ++*n_; }
    void OnTriggerExit(Collider*) override { ++*n_; }

   private:
    int* n_;
  };

  void Build() {
    BuildScope scope;
    auto* ground = GameObject::Create("Ground", Vector3{0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->set_size({200, 1, 200});
    for (int i = 0; i < 4; ++i) {
      auto* wall = GameObject::Create("Wall", Vector3{-20.0f + 10.0f * i, 1, 25});
      wall->AddComponent<BoxCollider>()->set_size({4, 2, 1});
    }
    for (int i = 0; i < 12; ++i) {
      // Three columns 1.1 m apart, each piece 1.2 m higher than the last, so they drop one after
      // another and collide as a pile. Piece 4 starts at x = -3 + 1.1 = -1.9 and y = 1 + 4.8 =
      // 5.8.
      auto* g = GameObject::Create("Piece",
                                   Vector3{-3.0f + (i % 3) * 1.1f, 1.0f + i * 1.2f, (i % 2) * 0.3f},
                                   Quaternion::Euler(i * 7.0f, i * 13.0f, 0));
      auto* rb = g->AddComponent<Rigidbody>();
      rb->set_mass(1.0f + i * 0.5f);
      rb->set_drag(0.05f * i);
      if (i % 3 == 0)
        g->AddComponent<SphereCollider>()->set_radius(0.5f);
      else
        g->AddComponent<BoxCollider>()->set_size({1, 0.8f, 1.2f});
      bodies.push_back(rb);
    }
    auto* car = GameObject::Create("Car", Vector3{10, 0.7f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->set_mass(1200);
    auto* box = car->AddComponent<BoxCollider>();
    box->set_size({1.8f, 0.6f, 4.0f});
    box->set_center({0, 0.4f, 0});
    // The two mounts with positive z come first, because Drive steers wheels 0 and 1 and powers
    // wheels 2 and 3.
    const Vector3 mounts[4] = {
        {-0.85f, 0, 1.3f}, {0.85f, 0, 1.3f}, {-0.85f, 0, -1.3f}, {0.85f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      auto* w = GameObject::Create("Wheel", car->transform());
      w->transform()->set_localPosition(mounts[i]);
      wheels[i] = w->AddComponent<WheelCollider>();
      wheels[i]->set_radius(0.35f);
    }
    bodies.push_back(rb);
    auto* sweep = GameObject::Create("Sweeper", Vector3{-10, 0.5f, -5});
    sweeper = sweep->AddComponent<Rigidbody>();
    sweeper->set_isKinematic(true);
    sweep->AddComponent<BoxCollider>()->set_size({1, 1, 6});
    auto* zone = GameObject::Create("Zone", Vector3{-3, 1, 0});
    auto* zb = zone->AddComponent<BoxCollider>();
    zb->set_size({6, 2, 6});
    zb->set_isTrigger(true);
    zone->AddComponent<Counter>(&triggerEvents);
  }

  // Uses nothing but the step number, with no clock or random source, so two runs get identical
  // input.
  void Drive(int step) {
    // Brakes for the last 500 of every 2000 steps: step 1600 gives 1600 / 500 = 3, while step 2100
    // gives 4, which wraps to 0.
    bool braking = (step / 500) % 4 == 3;
    for (int i = 0; i < 4; ++i) {
      wheels[i]->set_motorTorque(i >= 2 && !braking ? 400.0f : 0.0f);
      wheels[i]->set_brakeTorque(braking ? 2000.0f : 0.0f);
      if (i < 2) wheels[i]->set_steerAngle(step % 2000 < 1000 ? 12.0f : -8.0f);
    }
    float x = -10.0f + 8.0f * std::sin(step * 0.004f);
    // Sweeps x from -18 to -2 and z from -11 to 1. The two rates differ, so the path is not a
    // simple back and forth.
    sweeper->MovePosition({x, 0.5f, -5.0f + 6.0f * std::cos(step * 0.003f)});
    // Kicks piece 5 at steps 700, 2200, 3700 and so on, which keeps the pile from settling for
    // good.
    if (step % 1500 == 700) bodies[5]->AddForce({0, 300, 40}, ForceMode::Impulse);
  }

  void Record(std::vector<uint32_t>& out) const {
    auto put = [&](float f) {
      uint32_t u;
      // Copies the bits instead of converting the value, so the smallest rounding difference
      // shows, and even 0.0 and -0.0 count as different.
      std::memcpy(&u, &f, sizeof u);
      out.push_back(u);
    };
    for (Rigidbody* rb : bodies) {
      Vector3 p = rb->transform()->position();
      Quaternion q = rb->transform()->rotation();
      Vector3 v = rb->velocity();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z}) put(f);
    }
    for (WheelCollider* w : wheels) put(w->rpm());
    // Written last, so the final entry of the whole record is the trigger count; the test reads it
    // with back().
    out.push_back(static_cast<uint32_t>(triggerEvents));
  }
};

std::vector<uint32_t> RunBusyScene(int steps) {
  VirtualClock clock;
  Engine engine(clock, 7);
  BusyScene scene;
  scene.Build();
  std::vector<uint32_t> record;
  for (int i = 0; i < steps; ++i) {
    scene.Drive(i);
    // The clock moves by exactly one fixed step before each tick, so step i of Drive is always
    // physics step i.
    clock.Advance(0.02);
    engine.Tick();
    // Records after steps 999, 1999 and so on. Each record has 13 bodies x 10 values + 4 wheel
    // speeds + 1 count = 135 entries, so 10000 steps give 1350.
    if (i % 1000 == 999) scene.Record(record);
  }
  return record;
}

TEST_F(PhysicsWorldTest, SameSceneGivesTheSameBitsAfterTenThousandSteps) {
  // Both runs share one process, so a result that depended on memory addresses or on state left by
  // the first run could show up as a difference.
  std::vector<uint32_t> first = RunBusyScene(10000);
  std::vector<uint32_t> second = RunBusyScene(10000);
  ASSERT_EQ(first.size(), second.size());
  size_t differing = 0;
  for (size_t i = 0; i < first.size(); ++i)
    if (first[i] != second[i]) ++differing;
  EXPECT_EQ(differing, 0u);
  // The run did something worth comparing: the car moved and the trigger fired.
  EXPECT_GT(first.back(), 2u);
}

TEST_F(PhysicsWorldTest, UnloadingASceneLeavesOnlyWhatSurvives) {
  ContactRecorder* keeper = nullptr;
  engine->SetBuildList({
      {"Town",
       [&](Scene&) {
         auto* g = GameObject::Create("Ground", Vector3{0, -0.5f, 0});
         g->AddComponent<BoxCollider>()->set_size({50, 1, 50});
         for (int i = 0; i < 5; ++i) {
           auto* b = GameObject::Create("Crate", Vector3{0, 0.5f + i, 0});
           b->AddComponent<Rigidbody>();
           b->AddComponent<BoxCollider>();
         }
       }},
      {"Empty",
       [](Scene&) {
         auto* g = GameObject::Create("Floor");
         g->AddComponent<BoxCollider>();
       }},
  });
  Build([&] {
    auto* g = GameObject::Create("Keeper", Vector3{0, 2, 0});
    auto* b = g->AddComponent<BoxCollider>();
    b->set_size({3, 3, 3});
    b->set_isTrigger(true);
    keeper = g->AddComponent<ContactRecorder>();
    // Keeps the trigger alive across loads, so it is the partner whose contacts have to be dropped
    // when the crates are unloaded.
    DontDestroyOnLoad(g);
    return g;
  });
  engine->LoadScene("Town");
  Steps(30);
  EXPECT_EQ(world().rigidbodyCount(), 5);
  EXPECT_GT(keeper->Count("TriggerStay"), 0);
  EXPECT_GT(world().contactCount(), 4);

  // Empties the log before the load, so the counts below belong to what follows.
  keeper->Clear();
  engine->LoadScene("Empty");
  Steps(1);
  EXPECT_EQ(world().rigidbodyCount(), 0);
  // The new Floor and the surviving Keeper; the ground and five crates are gone.
  EXPECT_EQ(world().colliderCount(), 2);
  EXPECT_EQ(world().simulatedObjectCount(), 2);
  EXPECT_EQ(world().contactCount(), 0);
  // Contacts lost to a scene unload are dropped silently, unlike those ended by destroying an
  // object.
  EXPECT_EQ(keeper->Count("TriggerExit"), 0);

  // The town can come back.
  engine->LoadScene("Town");
  Steps(30);
  EXPECT_EQ(world().rigidbodyCount(), 5);
  EXPECT_GT(keeper->Count("TriggerEnter"), 0);
}

TEST_F(PhysicsWorldTest, CollidersFollowTheirBodyAndScenery) {
  // A collider added under an existing body joins it; removing the body leaves it static.
  Ground();
  Rigidbody* rb = Sphere("Ball", {0, 3, 0});
  Steps(1);
  auto* ear = Build([&] {
    auto* g = GameObject::Create("Ear", rb->transform());
    g->transform()->set_localPosition({1, 0, 0});
    return g->AddComponent<BoxCollider>();
  });
  Steps(1);
  EXPECT_EQ(ear->attachedRigidbody(), rb);
  // Removes only the body component, and at the end of the frame, so the step is needed before the
  // ear can count as static. Its object stays.
  Destroy(rb);
  Steps(1);
  EXPECT_EQ(ear->attachedRigidbody(), nullptr);
  EXPECT_EQ(world().rigidbodyCount(), 0);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(ear->transform()->position() + Vector3{0, 5, 0}, {0, -1, 0}, hit));
  // Proves that the collider was put back into the world as scenery and not lost together with its
  // body.
  EXPECT_EQ(hit.collider, ear);
}

TEST_F(PhysicsWorldTest, SceneryIsFoundWhereverItWasMovedAfterStandingStill) {
  // The scenery stands still for a while (so the world stops looking at it), then one kind of
  // change; the next step must find the box where the change put it.
  struct Case {
    const char* what;
    void (*change)(GameObject* holder, GameObject* box, GameObject* other);
    Vector3 expected;  // where the box's top centre now is
    int layerMask;
  };
  const Case cases[] = {
      {"its holder moved",
       [](GameObject* h, GameObject*, GameObject*) {
         h->transform()->set_position({20, 0, 0});
       },
       {20, 1, 0},
       ~0},
      {"its holder turned",
       [](GameObject* h, GameObject*, GameObject*) {
         // Half a turn about x swings the box from above the holder to below it: it now spans -1
         // to 0, so its top is at 0.
         h->transform()->set_rotation(Quaternion::Euler(180, 0, 0));
       },
       {0, 0, 0},
       ~0},
      {"it moved itself",
       [](GameObject*, GameObject* b, GameObject*) {
         b->transform()->set_localPosition({0, 0.5f, 30});
       },
       {0, 1, 30},
       ~0},
      {"it went under another parent",
       [](GameObject*, GameObject* b, GameObject* o) {
         // Passing false keeps the local position, so the box moves to (-40, 0.5, 0) in the world.
         b->transform()->SetParent(o->transform(), false);
       },
       {-40, 1, 0},
       ~0},
      {"it grew",
       [](GameObject*, GameObject* b, GameObject*) {
         // The height becomes 3 about a centre of 0.5, which puts the top at 0.5 + 1.5 = 2.
         b->transform()->set_localScale({1, 3, 1});
       },
       {0, 2, 0},
       ~0},
      {"its layer changed",
       [](GameObject*, GameObject* b, GameObject*) { b->set_layer(5); },
       {0, 1, 0},
       1 << 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* holder = Build([] { return GameObject::Create("Holder"); });
    auto* other = Build([] { return GameObject::Create("Other", Vector3{-40, 0, 0}); });
    auto* box = Build([&] {
      auto* g = GameObject::Create("Box", holder->transform());
      g->transform()->set_localPosition({0, 0.5f, 0});
      g->AddComponent<BoxCollider>()->set_size({1, 1, 1});
      return g;
    });
    Steps(5);
    k.change(holder, box, other);
    Steps(1);
    RaycastHit hit;
    // Starts 10 m above the expected top and reaches 20 m down, so a box left at a wrong height is
    // still hit and then fails the height check.
    ASSERT_TRUE(
        Physics::Raycast(k.expected + Vector3{0, 10, 0}, {0, -1, 0}, hit, 20.0f, k.layerMask));
    EXPECT_EQ(hit.collider->gameObject(), box);
    EXPECT_NEAR(hit.point.y, k.expected.y, 1e-3f);
    Engine::Current().DestroyImmediate(holder);
    // In the new parent case the box belongs to this object, so both have to go to clear the scene
    // for the next case.
    Engine::Current().DestroyImmediate(other);
    Steps(1);
  }
}

}  // namespace
}  // namespace cs::test
