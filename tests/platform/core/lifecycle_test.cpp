/*
 * Checks when the engine calls a behaviour's callbacks, and what scene loads, delayed destruction
 * and lookup by name do to objects. Recorder components append a line per callback to one global
 * list; a test acts on the tree or steps frames, then compares the list with the sequence it
 * expects. Take() empties the list as it reads it, so a comparison covers just what happened since
 * the previous Take(), and adding or dropping one shifts the expectations after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace cs {
namespace {

// Global because the recorders are made by AddComponent without arguments and have no other way to
// reach the test. It outlives a single test, so SetUp() clears it.
std::vector<std::string> g_events;

// Records every callback as "name:Callback".
class Recorder : public Behaviour {
 public:
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void Update() override {
    Rec("Update");
    // Runs after "Update" is recorded, so whatever the hook causes at once is listed between this
    // object's Update and the next callback.
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void Rec(const char* what) { g_events.push_back(name() + ":" + what); }
  std::function<void(Recorder*)> onUpdate;
};

// Only Update is overridden: the engine must not call anything it does not override.
class UpdateOnly : public Behaviour {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

class LifecycleTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_events.clear();
    // The expected lists hold one FixedUpdate per object and frame; another ratio of frame time to
    // fixed step would change them.
    engine->mutableTime().fixedDeltaTime = 1.0f / 60.0f;  // one fixed step per frame
  }
  std::vector<std::string> Take() {
    auto e = g_events;
    g_events.clear();
    return e;
  }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, CallbackOrderAcrossTheLifeOfATree) {
  Recorder* parent = nullptr;
  Recorder* child = nullptr;
  Build([&] {
    auto* p = GameObject::Create("P");
    auto* c = GameObject::Create("C", p->transform());
    parent = p->AddComponent<Recorder>();
    child = c->AddComponent<Recorder>();
    return p;
  });
  // Awake/OnEnable come at the end of the build, per component in creation order.
  EXPECT_EQ(Take(), (V{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));

  Step();
  // A phase finishes for the whole tree before the next one begins: both Starts come before the
  // first FixedUpdate, and so on.
  EXPECT_EQ(Take(), (V{"P:Start", "C:Start", "P:FixedUpdate", "C:FixedUpdate", "P:Update",
                       "C:Update", "P:LateUpdate", "C:LateUpdate"}));

  // Deactivating the parent disables the whole subtree; nothing runs while inactive.
  parent->gameObject()->SetActive(false);
  // No Step() lies between the call and this check: SetActive dispatches OnDisable and OnEnable
  // before it returns.
  EXPECT_EQ(Take(), (V{"P:OnDisable", "C:OnDisable"}));
  Step(3);
  EXPECT_TRUE(Take().empty());

  // Reactivating enables again without a second Awake or Start.
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (V{"P:OnEnable", "C:OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (V{"P:FixedUpdate", "C:FixedUpdate", "P:Update", "C:Update", "P:LateUpdate",
                       "C:LateUpdate"}));

  // Destroy during Update: the object still finishes the frame's callbacks already queued,
  // then goes at the end of the frame; children first disabled in tree order.
  Ref<Recorder> ref(parent);
  // The child destroys its parent from inside its own Update, and so itself as part of the
  // subtree.
  child->onUpdate = [](Recorder* self) { Destroy(self->transform()->parent()->gameObject()); };
  Step();
  auto e = Take();
  ASSERT_GE(e.size(), 4u);
  // Just the tail is compared, because the frame's ordinary callbacks stand in front of it. The
  // whole subtree is disabled before the first OnDestroy.
  EXPECT_EQ(V(e.end() - 4, e.end()),
            (V{"P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
  // The Ref reads empty now, while the raw parent and child pointers still hold their old values
  // and must not be used any more.
  EXPECT_FALSE(ref);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, SceneLoadDestroysTheOldSceneBeforeBuildingTheNew) {
  engine->SetBuildList({
      {"A", [](Scene&) { GameObject::Create("A1")->AddComponent<Recorder>(); }},
      {"B", [](Scene&) { GameObject::Create("B1")->AddComponent<Recorder>(); }},
  });
  ASSERT_TRUE(engine->LoadScene("A"));
  Step();
  EXPECT_EQ(Take(), (V{"A1:Awake", "A1:OnEnable", "A1:Start", "A1:FixedUpdate", "A1:Update",
                       "A1:LateUpdate"}));
  ASSERT_TRUE(engine->LoadScene(1));
  Step();
  auto e = Take();
  ASSERT_GE(e.size(), 4u);
  // B1's Start and the rest of its first frame follow these four; the point here is that A1 is
  // gone before B1 wakes.
  EXPECT_EQ(V(e.begin(), e.begin() + 4),
            (V{"A1:OnDisable", "A1:OnDestroy", "B1:Awake", "B1:OnEnable"}));
  EXPECT_EQ(engine->activeScene().name(), "B");
  EXPECT_EQ(engine->activeScene().buildIndex(), 1);
  EXPECT_FALSE(engine->LoadScene("Nope"));
  EXPECT_TRUE(log.Contains("Nope"));
}

TEST_F(LifecycleTest, PersistentObjectsSurviveLoads) {
  engine->SetBuildList({{"A",
                         [](Scene&) {
                           auto* keep = GameObject::Create("Keep");
                           GameObject::Create("KeepChild", keep->transform());
                           // Only the root is marked. KeepChild is expected to survive as part of
                           // its tree, which the path lookup at the end checks.
                           DontDestroyOnLoad(keep);
                           GameObject::Create("Gone");
                         }},
                        {"B", [](Scene&) {}}});
  engine->LoadScene(0);
  Step();
  Ref<GameObject> keep = GameObject::Find("Keep");
  Ref<GameObject> gone = GameObject::Find("Gone");
  // Both must be found while scene A is active; otherwise an empty `gone` after the second load
  // would prove nothing.
  ASSERT_TRUE(keep && gone);
  engine->LoadScene(1);
  Step();
  EXPECT_TRUE(keep);
  EXPECT_FALSE(gone);
  EXPECT_NE(GameObject::Find("Keep/KeepChild"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadWaitsForActivation) {
  engine->SetBuildList({{"A", [](Scene&) {}}, {"B", [](Scene&) {}}});
  engine->asyncLoadFrames = 3;
  auto op = engine->LoadSceneAsync("B");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  // Ten frames are well past the three the load takes, so by now only allowSceneActivation holds
  // it back, with progress standing at 0.9.
  Step(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(engine->activeScene().name(), "B");
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine->activeScene().name(), "B");
}

TEST_F(LifecycleTest, ComponentsAddedOrEnabledDuringCallbacks) {
  Recorder* a = Build([&] { return GameObject::Create("A")->AddComponent<Recorder>(); });
  Step();
  Take();
  // Added during Update: Awake and OnEnable at once, Start and Update from the next frame.
  a->onUpdate = [](Recorder* self) {
    self->onUpdate = nullptr;
    auto* go = GameObject::Create("Late");
    go->AddComponent<Recorder>();
  };
  Step();
  // Late is missing from this frame's LateUpdate too, although that phase runs after it was
  // enabled: a new behaviour takes part in no phase before its Start.
  EXPECT_EQ(Take(),
            (V{"A:FixedUpdate", "A:Update", "Late:Awake", "Late:OnEnable", "A:LateUpdate"}));
  Step();
  auto e = Take();
  EXPECT_EQ(e.front(), "Late:Start");

  // A behaviour disabled before its first frame never starts until enabled again.
  auto* b = Build([&] {
    auto* r = GameObject::Create("B")->AddComponent<Recorder>();
    // Still inside the build, before callbacks are dispatched, so the component gets its Awake but
    // no OnEnable.
    r->set_enabled(false);
    return r;
  });
  EXPECT_EQ(Take(), (V{"B:Awake"}));
  Step();
  // rfind with position 0 tests for the prefix "B:". The list is not empty here, since A and Late
  // keep running.
  for (auto& s : Take()) EXPECT_EQ(s.rfind("B:", 0), std::string::npos) << s;
  b->set_enabled(true);
  EXPECT_EQ(Take(), (V{"B:OnEnable"}));
  Step();
  EXPECT_EQ(Take().front(), "B:Start");

  // Created inactive: no Awake until first activation.
  Recorder* c = Build([&] {
    auto* go = GameObject::Create("C");
    go->SetActive(false);
    return go->AddComponent<Recorder>();
  });
  EXPECT_TRUE(Take().empty());
  c->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (V{"C:Awake", "C:OnEnable"}));

  // Destroying a component alone.
  GameObject* c_go = c->gameObject();
  // Destroys the component and leaves its object alive. c_go was fetched beforehand because c
  // cannot be used to reach the object afterwards.
  Destroy(c);
  Step();
  auto last = Take();
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(V(last.end() - 2, last.end()), (V{"C:OnDisable", "C:OnDestroy"}));
  EXPECT_EQ(c_go->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, OnlyOverriddenCallbacksAreDispatched) {
  auto* u = Build([&] { return GameObject::Create("U")->AddComponent<UpdateOnly>(); });
  Step(5);
  // Five frames give five updates, so the first frame after the build already includes an Update.
  EXPECT_EQ(u->updates, 5);
}

TEST_F(LifecycleTest, DelayedDestroyFollowsScaledTime) {
  Ref<GameObject> go = Build([&] { return GameObject::Create("X"); });
  Destroy(go.get(), 1.0f);
  // Scaled time adds up to 0.5 s here, stays there through the 5 s at scale 0, and reaches 1.1 s
  // after the last step, past the 1 s delay.
  StepSeconds(0.5);
  EXPECT_TRUE(go);
  Time::SetTimeScale(0.0f);
  StepSeconds(5.0);
  EXPECT_TRUE(go);  // scaled time stood still
  Time::SetTimeScale(1.0f);
  StepSeconds(0.6);
  EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, FindByNameAndPathAndTag) {
  Build([&] {
    auto* root = GameObject::Create("Canvas");
    auto* hud = GameObject::Create("HUD", root->transform());
    auto* btn = GameObject::Create("EnterBtn", hud->transform());
    btn->set_tag("Player");
    return root;
  });
  EXPECT_NE(GameObject::Find("Canvas/HUD/EnterBtn"), nullptr);
  EXPECT_NE(GameObject::Find("/Canvas/HUD"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player")->name(), "EnterBtn");
  // The button itself stays active; an inactive ancestor is enough to hide it from lookup by path
  // and by plain name.
  GameObject::Find("Canvas/HUD")->SetActive(false);
  EXPECT_EQ(GameObject::Find("Canvas/HUD/EnterBtn"), nullptr);  // inactive objects are not found
  EXPECT_EQ(GameObject::Find("EnterBtn"), nullptr);
}

}  // namespace
}  // namespace cs
