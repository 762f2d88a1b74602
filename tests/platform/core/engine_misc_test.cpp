/*
 * Covers engine services that other code leans on: object references, messages by name, events,
 * time, the main-thread queue, prefabs, object search, logging and random numbers. One small
 * component, which adds up damage and remembers the pause state, serves as receiver in most of the
 * object tests. Destruction and posted work take effect only when a frame runs, so those tests
 * check once before the step and once after it. The log and random tests need no engine.
 */
#include <gtest/gtest.h>

#include <any>
#include <thread>

#include "platform/core/random.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class EngineMiscTest : public test::EngineFixture {};

class Damageable : public Behaviour {
 public:
  void Awake() override {
    // The pointer form of any_cast gives null for another type, so only a float counts. A message
    // sent with 10.0 instead of 10.0f would arrive and change nothing.
    RegisterHandler("ApplyDamage", [this](const std::any& a) {
      if (auto* f = std::any_cast<float>(&a)) damage += *f;
    });
  }
  float damage = 0;
  bool paused = false;
  void OnApplicationPause(bool p) override { paused = p; }
};

TEST_F(EngineMiscTest, RefReadsEmptyOnceTheObjectIsDestroyed) {
  Ref<GameObject> go = Build([&] { return GameObject::Create("X"); });
  Ref<Damageable> d = go->AddComponent<Damageable>();
  Ref<Behaviour> asBase = d;
  EXPECT_TRUE(go && d && asBase);
  // Destroying the object takes its components along, so all three references turn empty in the
  // same frame, the one held through the base class too.
  Destroy(go.get());
  EXPECT_TRUE(go);  // still there until the end of the frame
  Step();
  EXPECT_FALSE(go);
  EXPECT_FALSE(d);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(d.get(), nullptr);
}

TEST_F(EngineMiscTest, SendMessageReachesHandlersOnTheObjectAndBelow) {
  Damageable* child = nullptr;
  auto* root = Build([&] {
    auto* r = GameObject::Create("R");
    r->AddComponent<Damageable>();
    child = GameObject::Create("C", r->transform())->AddComponent<Damageable>();
    return r;
  });
  EXPECT_TRUE(root->SendMessage("ApplyDamage", 10.0f));
  EXPECT_FLOAT_EQ(root->GetComponent<Damageable>()->damage, 10.0f);
  EXPECT_FLOAT_EQ(child->damage, 0.0f);
  // A broadcast includes the object it starts from: the root goes from 10 to 15, the child from 0
  // to 5.
  root->BroadcastMessage("ApplyDamage", 5.0f);
  EXPECT_FLOAT_EQ(child->damage, 5.0f);
  EXPECT_FALSE(root->SendMessage("NoSuchThing"));
  // Going upwards, the child takes the message first and the parent still gets it: the root ends
  // at 10 + 5 + 1 = 16.
  EXPECT_TRUE(child->gameObject()->SendMessageUpwards("ApplyDamage", 1.0f));
  EXPECT_FLOAT_EQ(root->GetComponent<Damageable>()->damage, 16.0f);
}

// A named call nobody handles is a typo or a missing component: one warning per call, naming
// the message and the object, however many objects the call visited.
TEST_F(EngineMiscTest, NamedCallsWithoutAHandlerWarnOncePerCall) {
  Damageable* child = nullptr;
  auto* root = Build([&] {
    auto* r = GameObject::Create("Crate");
    GameObject::Create("Lid", r->transform());
    child = GameObject::Create("Guard", r->transform())->AddComponent<Damageable>();
    GameObject::Create("Helmet", child->transform());
    return r;
  });
  // Counts warnings only, so other log lines with the same text do not matter. An empty fragment
  // is found in every line and therefore counts all warnings.
  auto warnings = [&](std::string_view fragment) {
    int n = 0;
    for (const LogLine& l : log.Lines())
      if (l.type == LogType::Warning && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  };

  EXPECT_FALSE(root->SendMessage("Open"));
  EXPECT_EQ(warnings("'Open'"), 1);
  EXPECT_TRUE(log.Contains("SendMessage 'Open' has no receiver on 'Crate'"));
  EXPECT_FALSE(root->BroadcastMessage("Paint", 1.0f));
  EXPECT_EQ(warnings("'Paint'"), 1);
  EXPECT_TRUE(log.Contains("BroadcastMessage 'Paint' has no receiver on 'Crate'"));
  GameObject* helmet = child->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(helmet->SendMessageUpwards("Polish"));
  EXPECT_EQ(warnings("'Polish'"), 1);
  EXPECT_TRUE(log.Contains("SendMessageUpwards 'Polish' has no receiver on 'Helmet'"));

  // Delivered somewhere on the way, or sent to whatever was hit: no warning.
  log.Clear();
  // The crate itself has no handler; one receiver further down is enough for the call to succeed
  // without a warning.
  EXPECT_TRUE(root->BroadcastMessage("ApplyDamage", 2.0f));
  EXPECT_TRUE(helmet->SendMessageUpwards("ApplyDamage", 3.0f));
  // The result still says that nobody answered; the option only silences the warning. The guard
  // below is not reached, so its damage stays at 2 + 3 = 5.
  EXPECT_FALSE(root->SendMessage("ApplyDamage", 4.0f, SendMessageOptions::DontRequireReceiver));
  EXPECT_FALSE(root->BroadcastMessage("Nothing", {}, SendMessageOptions::DontRequireReceiver));
  EXPECT_EQ(warnings(""), 0);
  EXPECT_FLOAT_EQ(child->damage, 5.0f);

  // A delayed call by a name the behaviour lacks: one warning when asked, nothing runs later.
  child->InvokeRepeating("Patrol", 0.1f, 0.1f);
  EXPECT_FALSE(child->IsInvoking());
  // Long enough for several repeats at 0.1 s, so a call that had been scheduled would have left
  // its mark.
  StepSeconds(0.5);
  EXPECT_EQ(warnings("'Patrol'"), 1);
  EXPECT_TRUE(log.Contains("'Patrol' on 'Guard'"));
}

TEST_F(EngineMiscTest, EventsAreMulticastAndSafeToChangeWhileInvoking) {
  Event<int> e;
  int sum = 0;
  e.AddListener([&](int v) { sum += v; });
  int id = e.AddListener([&](int v) { sum += 10 * v; });
  // Empties the list from inside a call. The two listeners before it have run by then and give 1 +
  // 10 = 11; the next Invoke finds nobody.
  e.AddListener([&](int) { e.RemoveAllListeners(); });
  e.Invoke(1);
  EXPECT_EQ(sum, 11);
  e.Invoke(1);
  EXPECT_EQ(sum, 11);
  e.AddListener([&](int v) { sum += v; });
  // This id was already removed with the others. Removing it again does nothing and does not hit
  // the new listener, so the sum is 11 + 2 = 13.
  e.RemoveListener(id);
  e.Invoke(2);
  EXPECT_EQ(sum, 13);
}

TEST_F(EngineMiscTest, TimeScaleCapAndFixedSteps) {
  Step(1, 1.0);  // a long frame is capped
  // Only the scaled delta is capped, at a third of a second; the unscaled one keeps the full
  // second.
  EXPECT_NEAR(engine->time().deltaTime, 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(engine->time().unscaledDeltaTime, 1.0f, 1e-6);
  Time::SetTimeScale(0.5f);
  // 0.1 s at half speed gives a delta of 0.05 s.
  Step(1, 0.1);
  EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6);
  double fixedBefore = engine->time().fixedTime;
  Time::SetTimeScale(0.0f);
  Step(10, 0.1);
  EXPECT_EQ(engine->time().fixedTime, fixedBefore);  // no physics while paused
  // Paused frames count as frames: 1 + 1 + 10 = 12.
  EXPECT_EQ(Time::frameCount(), 12u);
}

TEST_F(EngineMiscTest, DateTimeComesFromTheClock) {
  auto t0 = Time::Now();
  // Moves the wall clock by an hour without running a frame, so the difference is exactly 3600 s.
  ShiftDateTime(3600);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(Time::Now() - t0).count(), 3600);
}

TEST_F(EngineMiscTest, MainThreadQueueRunsPostedWorkInTheFrame) {
  int ran = 0;
  std::thread t([&] { engine->mainThread().Post([&] { ++ran; }); });
  // Joining first makes sure the work has been posted. The 0 below then means that it is waiting
  // for a frame, not that the thread was late.
  t.join();
  EXPECT_EQ(ran, 0);
  Step();
  EXPECT_EQ(ran, 1);
}

TEST_F(EngineMiscTest, ApplicationPauseReachesActiveBehaviours) {
  auto* d = Build([&] { return GameObject::Create("D")->AddComponent<Damageable>(); });
  engine->SetApplicationPaused(true);
  EXPECT_TRUE(d->paused);
  engine->SetApplicationPaused(false);
  EXPECT_FALSE(d->paused);
}

TEST_F(EngineMiscTest, ResourcesInstantiateNamesClones) {
  // Registers a function that fills in a fresh root object, in place of a stored asset. It adds a
  // child and a component so the test can see that both reach the instance.
  Resources::Register("Vehicles/Tank", [](GameObject& root) {
    GameObject::Create("Turret", root.transform());
    root.AddComponent<Damageable>();
  });
  auto t = Resources::Load("Vehicles/Tank");
  ASSERT_TRUE(t);
  GameObject* tank = Instantiate(t, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
  // The name is the last part of the path with the clone suffix.
  EXPECT_EQ(tank->name(), "Tank(Clone)");
  EXPECT_EQ(tank->transform()->position(), Vector3(1, 2, 3));
  EXPECT_NE(tank->transform()->Find("Turret"), nullptr);
  EXPECT_NE(tank->GetComponent<Damageable>(), nullptr);
  EXPECT_FALSE(Resources::Load("Vehicles/Nope"));
  // Instantiating nothing yields null, so a failed load can be passed on without a check in
  // between.
  EXPECT_EQ(Instantiate(nullptr), nullptr);
  // The registry is not part of the engine object, so it is emptied by hand to keep the tank out
  // of other tests.
  Resources::Clear();
}

TEST_F(EngineMiscTest, FindObjectOfTypeSkipsInactive) {
  auto* d = Build([&] { return GameObject::Create("D")->AddComponent<Damageable>(); });
  EXPECT_EQ(FindObjectOfType<Damageable>(), d);
  // Inactive objects are left out by default; passing true includes them.
  d->gameObject()->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Damageable>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Damageable>(true), d);
}

TEST(LogTest, FilterDropsLinesBelowItAndCaptureSeesTheRest) {
  Log::SetConsole(false);
  LogCapture cap;
  Log::SetFilter(LogType::Warning);
  Log::Info("quiet");
  Log::Warning("loud");
  Log::Error("louder");
  // Lowering the filter again lets the next line through and also leaves the setting open for
  // tests that run later.
  Log::SetFilter(LogType::Log);
  Log::Info("back");
  EXPECT_FALSE(cap.Contains("quiet"));
  EXPECT_EQ(cap.Count("loud"), 2);  // "loud" and "louder"
  EXPECT_TRUE(cap.Contains("back"));
}

TEST(RandomTest, SeededAndInRange) {
  // Two generators with the same seed must give the same sequence.
  Rng a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    // For ints the upper bound is excluded, so 4 never comes up; the float range below may reach
    // its upper bound.
    int v = a.Range(0, 4);
    EXPECT_EQ(v, b.Range(0, 4));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 4);
    float f = a.Range(-2.0f, 3.0f);
    // The result is not needed, but the draw is: b has to make the same calls as a, or the two
    // would be out of step at the next comparison.
    b.Range(-2.0f, 3.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 3.0f);
    EXPECT_LE(a.InsideUnitSphere().sqrMagnitude(), 1.0f);
    b.InsideUnitSphere();
    EXPECT_LE(a.InsideUnitCircle().sqrMagnitude(), 1.0f);
    b.InsideUnitCircle();
  }
  // An empty or reversed int range returns its first argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 3), 5);
}

}  // namespace
}  // namespace cs
