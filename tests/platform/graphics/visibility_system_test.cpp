/*
 * Checks which renderers the cameras see, when the visible and invisible callbacks fire, and how
 * much work a visibility pass does. Fixture helpers build cameras and shapes, Step runs frames,
 * and a probe on the shapes appends to one shared event list, so a test can compare both the final
 * state and the order of callbacks. The parameterised tests run once without and once with
 * drawing, since the two modes pick the renderers to test in different ways but must agree on the
 * outcome. The remaining tests fix the choice of main camera, the lists of active objects and the
 * limits on how many renderers are tested.
 */
#include "platform/graphics/visibility_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/shape_renderer.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Records visibility callbacks in order, e.g. {"+", "-"}.
class VisibilityProbe : public Behaviour {
 public:
  // Not owned. It must be set before the first frame, because the callbacks use it without a null
  // check; MakeShape does so in the same Build that adds the probe.
  std::vector<std::string>* events = nullptr;
  void OnBecameVisible() override { events->push_back("+" + gameObject()->name()); }
  void OnBecameInvisible() override { events->push_back("-" + gameObject()->name()); }
};

class VisibilityTest : public test::EngineFixture {
 protected:
  // The angles are in degrees, so {0, 90, 0} turns the view from +z to +x.
  Camera* MakeCamera(const std::string& name, Vector3 pos, Vector3 euler = {}) {
    return Build([&] {
      auto* go = GameObject::Create(name, pos, Quaternion::Euler(euler));
      return go->AddComponent<Camera>();
    });
  }
  // Shapes made here carry a probe and therefore count as listened to. Tests that need a renderer
  // nobody listens to build it by hand instead.
  ShapeRenderer* MakeShape(const std::string& name, Vector3 pos,
                           PrimitiveType p = PrimitiveType::Box) {
    return Build([&] {
      auto* go = GameObject::Create(name, pos);
      auto* r = go->AddComponent<ShapeRenderer>();
      r->primitive = p;
      go->AddComponent<VisibilityProbe>()->events = &events;
      return r;
    });
  }
  // Shared by all probes of one test, so it shows the order of callbacks across objects, not just
  // within one.
  std::vector<std::string> events;
};

// The pass both ways: headless (the listened renderers only) and for a drawing window (the
// grid of every renderer); the callbacks must come out the same.
class VisibilityPassTest : public VisibilityTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base SetUp runs first because the next line uses the engine. The mode is set before a test
  // builds any object, so its first pass already runs in that mode.
  void SetUp() override {
    VisibilityTest::SetUp();
    engine->GetSystem<VisibilitySystem>().drawing = GetParam();
  }
};

TEST_F(VisibilityTest, MainCameraPrefersTagThenDepthThenLatest) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* low = MakeCamera("Low", {});
  Camera* high = MakeCamera("High", {});
  high->depth = 5;
  EXPECT_EQ(Camera::main(), high);

  Camera* tagged = MakeCamera("Tagged", {});
  tagged->gameObject()->set_tag("MainCamera");
  // With -10 this camera has the lowest depth of the three, so depth alone would still pick High
  // at 5.
  tagged->depth = -10;
  EXPECT_EQ(Camera::main(), tagged) << "a MainCamera tag outranks depth";

  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), high) << "an inactive camera never counts";
  high->set_enabled(false);
  EXPECT_EQ(Camera::main(), low);

  // Equal depth: the camera switched on last wins, as when the game swaps cameras.
  high->set_enabled(true);
  // High was switched on after Low, so with the depths level it wins the tie.
  high->depth = 0;
  EXPECT_EQ(Camera::main(), high);
  // Going off and on again makes Low the most recent, which turns the same tie around.
  low->gameObject()->SetActive(false);
  low->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), low);
}

TEST_P(VisibilityPassTest, EnterAndLeaveViewRaiseCallbacksOnce) {
  MakeCamera("Cam", {0, 0, 0});
  ShapeRenderer* box = MakeShape("Box", {0, 0, 10});
  EXPECT_FALSE(box->isVisible()) << "nothing is decided before the first frame";
  // Three frames but a single "+Box": the callback marks a change of state and is not repeated
  // while the shape stays in view.
  Step(3);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(events, (std::vector<std::string>{"+Box"}));

  box->transform()->set_position({0, 0, -10});  // behind the camera
  Step(2);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(events, (std::vector<std::string>{"+Box", "-Box"}));
}

TEST_P(VisibilityPassTest, ViewVolumeEdges) {
  Camera* cam = MakeCamera("Cam", {0, 0, 0});
  cam->fieldOfView = 60;
  cam->farClipPlane = 100;
  struct Case {
    const char* what;
    Vector3 pos;
    Vector3 scale;
    bool seen;
  };
  // The 60 degrees are the vertical angle. At distance 10 the view reaches 10 * tan(30) = 5.8 up
  // and, at 16:9, about 10.3 sideways, so a centre 9 up is out while one 9 to the left is in. The
  // shape at 100.3 has its centre past the far plane at 100 and counts only because its near side
  // reaches back over it; the one at 102 does not reach.
  const Case cases[] = {
      {"straight ahead", {0, 0, 50}, {1, 1, 1}, true},
      {"beyond the far plane", {0, 0, 102}, {1, 1, 1}, false},
      {"straddling the far plane", {0, 0, 100.3f}, {1, 1, 1}, true},
      {"far off to the right", {60, 0, 10}, {1, 1, 1}, false},
      {"above the view, at a height the 16:9 width would allow", {0, 9, 10}, {1, 1, 1}, false},
      {"centre outside but a big shape reaches in", {30, 0, 10}, {40, 40, 40}, true},
      {"between eye and near plane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
      {"left, inside the wider horizontal view", {-9, 0, 10}, {1, 1, 1}, true},
  };
  std::vector<ShapeRenderer*> shapes;
  for (const Case& c : cases) {
    ShapeRenderer* r = MakeShape(c.what, c.pos);
    r->transform()->set_localScale(c.scale);
    shapes.push_back(r);
  }
  // One frame decides all the shapes together, so a wrong result for one cannot hide behind a
  // later pass.
  Step();
  for (size_t i = 0; i < shapes.size(); ++i)
    EXPECT_EQ(shapes[i]->isVisible(), cases[i].seen) << cases[i].what;
}

TEST_P(VisibilityPassTest, RotatedCameraAndAnySecondCameraCount) {
  // Yawed by 90 degrees, the camera looks along +x: (20, 0, 0) lies straight ahead and (0, 0, 20)
  // lies 90 degrees off to the side.
  MakeCamera("Looking right", {0, 0, 0}, {0, 90, 0});
  ShapeRenderer* right = MakeShape("Right", {20, 0, 0});
  ShapeRenderer* ahead = MakeShape("Ahead", {0, 0, 20});
  Step();
  EXPECT_TRUE(right->isVisible());
  EXPECT_FALSE(ahead->isVisible());

  // This one looks along +z and sees Ahead, which the first camera still misses. When it is
  // switched off, Ahead must drop out again at the next frame.
  Camera* second = MakeCamera("Second", {0, 0, 0});
  Step();
  EXPECT_TRUE(ahead->isVisible()) << "seen by any active camera";
  second->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(ahead->isVisible());
}

TEST_P(VisibilityPassTest, HiddenDisabledOrCameraless) {
  Camera* cam = MakeCamera("Cam", {0, 0, 0});
  ShapeRenderer* a = MakeShape("A", {0, 0, 10});
  ShapeRenderer* b = MakeShape("B", {0, 0, 12});
  Step();
  ASSERT_TRUE(a->isVisible() && b->isVisible());
  // Drops the events of coming into view, so the comparison below covers only what follows.
  events.clear();

  // The flag takes effect through the next pass, unlike disabling the component, which is checked
  // below without a Step.
  a->visible = false;
  Step();
  EXPECT_FALSE(a->isVisible());

  b->set_enabled(false);  // stops at once, not at the next frame
  EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(events, (std::vector<std::string>{"-A", "-B"}));

  // The shape is allowed to show again before the camera goes off, so the last result depends on
  // the missing camera and not on the flag.
  a->visible = true;
  cam->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(a->isVisible()) << "no camera, nothing seen";
}

// A callback that destroys other visible shapes must not upset the pass it runs in.
class DestroyOthersOnSight : public Behaviour {
 public:
  // Plain pointers to objects owned elsewhere; they have to be alive when this object first comes
  // into view.
  std::vector<GameObject*> victims;
  // The list is emptied after the loop because its pointers are dead by then, and a second
  // sighting would otherwise destroy them again.
  void OnBecameVisible() override {
    for (GameObject* v : victims) Engine::Current().DestroyImmediate(v);
    victims.clear();
  }
};

TEST_P(VisibilityPassTest, CallbackDestroyingOthersIsSafe) {
  MakeCamera("Cam", {0, 0, 0});
  std::vector<GameObject*> others;
  // These stand at z 10 to 14 and the killer at 5, all in view, so the pass that reveals the
  // killer also has the others to handle.
  for (int i = 0; i < 5; ++i)
    others.push_back(MakeShape("O" + std::to_string(i), {0, 0, 10.0f + i})->gameObject());
  auto* killer = Build([&] {
    auto* go = GameObject::Create("Killer", Vector3{0, 0, 5});
    go->AddComponent<ShapeRenderer>();
    return go->AddComponent<DestroyOthersOnSight>();
  });
  killer->victims = others;
  Step(2);
  auto& sys = engine->GetSystem<VisibilitySystem>();
  // Only the killer may remain listed, and its own state must have survived the removals made
  // during its callback.
  EXPECT_EQ(sys.renderers().size(), 1u);
  EXPECT_TRUE(sys.renderers()[0]->isVisible());
}

TEST_F(VisibilityTest, LightsAndShapesListedWhileActive) {
  EXPECT_EQ(Light::main(), nullptr);
  auto* light = Build([] { return GameObject::Create("Sun")->AddComponent<Light>(); });
  ShapeRenderer* r = MakeShape("S", {});
  auto& sys = engine->GetSystem<VisibilitySystem>();
  EXPECT_EQ(Light::main(), light);
  EXPECT_EQ(sys.renderers().size(), 1u);
  // The lists are read with no Step in between, so switching an object or component off must take
  // it out at once.
  r->gameObject()->SetActive(false);
  light->set_enabled(false);
  EXPECT_TRUE(sys.renderers().empty());
  EXPECT_EQ(Light::main(), nullptr);
  // The renderer is already off the list when it is destroyed. A frame is run afterwards to show
  // that nothing brings it back.
  Engine::Current().DestroyImmediate(r->gameObject());
  Step();
  EXPECT_TRUE(sys.renderers().empty());
}

TEST_F(VisibilityTest, HeadlessWithNobodyListeningTheRendererLooksWhenAsked) {
  MakeCamera("Cam", {0, 0, 0});
  ShapeRenderer* box = Build([] {
    auto* go = GameObject::Create("Plain", Vector3{0, 0, 10});
    return go->AddComponent<ShapeRenderer>();
  });
  auto& sys = engine->GetSystem<VisibilitySystem>();
  // There is no probe and no drawing window, so no pass has to run and isVisible works out its
  // answer on request.
  EXPECT_FALSE(sys.passNeeded());
  EXPECT_TRUE(box->isVisible()) << "answered from the cameras, no frame needed";
  // Asked again without a frame, the answer must follow the new position rather than repeat the
  // earlier true.
  box->transform()->set_position({0, 0, -10});
  EXPECT_FALSE(box->isVisible());

  // A listener on another object switches the pass on; its callbacks then come from the pass.
  ShapeRenderer* watched = MakeShape("Watched", {0, 0, 12});
  EXPECT_TRUE(sys.passNeeded());
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"+Watched"}));
  EXPECT_TRUE(watched->isVisible());
  // While the pass runs for Watched, the unlistened box must still give the right answer, both
  // behind the camera here and in front of it after the next move.
  EXPECT_FALSE(box->isVisible());
  box->transform()->set_position({0, 0, 10});
  Step();
  EXPECT_TRUE(box->isVisible());

  // When the listener goes, so does the pass; a drawing window brings it back.
  watched->gameObject()->SetActive(false);
  EXPECT_FALSE(sys.passNeeded());
  sys.drawing = true;
  EXPECT_TRUE(sys.passNeeded());
}

// Bool() yields false and true, and the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(HeadlessAndDrawing, VisibilityPassTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Drawing" : "Headless";
                         });

// Many shapes far out of view: a drawing pass tests the cells the camera sees and the shapes in
// them, and follows shapes that move between cells.
TEST_F(VisibilityTest, DrawingTestsOnlyTheCellsInViewAndFollowsMoves) {
  Camera* cam = MakeCamera("Cam", {0, 0, 0});
  cam->farClipPlane = 100;
  auto& sys = engine->GetSystem<VisibilitySystem>();
  sys.drawing = true;
  std::vector<ShapeRenderer*> behind;
  // Lays out 400 shapes with x from -600 to 540 and z from -100 down to -1240, all behind a camera
  // that looks along +z.
  Build([&] {
    for (int x = 0; x < 20; ++x)
      for (int z = 0; z < 20; ++z) {
        auto* go = GameObject::Create("Far", Vector3(-600.0f + x * 60.0f, 0, -100.0f - z * 60.0f));
        behind.push_back(go->AddComponent<ShapeRenderer>());
      }
    // Build passes back the callable's result; this value is not used.
    return 0;
  });
  ShapeRenderer* ahead = MakeShape("Ahead", {0, 0, 20});
  ShapeRenderer* mover = MakeShape("Mover", {0, 0, -500});
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"+Ahead"}));
  // There are 402 renderers, so a pass that tried them one by one would far exceed the limit of
  // 40.
  EXPECT_LT(sys.testedLastPass(), 40) << "of " << sys.renderers().size() << " renderers";
  for (ShapeRenderer* r : behind) ASSERT_FALSE(r->isVisible());

  // One shape enters and another leaves in the same frame. The expected list puts the entry before
  // the leave.
  mover->transform()->set_position({5, 0, 40});
  ahead->transform()->set_position({0, 0, -800});
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"+Ahead", "+Mover", "-Ahead"}));
  EXPECT_TRUE(mover->isVisible());
  EXPECT_FALSE(ahead->isVisible());

  // A parent's move carries its children's shapes to their new cells too.
  Transform* group =
      Build([] { return GameObject::Create("Group", Vector3(0, 0, -900)); })->transform();
  // The child stands at the group's own position, so moving the group to z 30 brings it 30 ahead
  // of the camera without its own transform being set.
  ShapeRenderer* child = MakeShape("Child", {0, 0, -900});
  child->transform()->SetParent(group);
  Step();
  EXPECT_FALSE(child->isVisible());
  group->set_position({0, 0, 30});
  Step();
  EXPECT_TRUE(child->isVisible());
}

TEST_F(VisibilityTest, HeadlessThePassTestsOnlyTheListenedRenderers) {
  MakeCamera("Cam", {0, 0, 0});
  auto& sys = engine->GetSystem<VisibilitySystem>();
  // Fifty shapes at z 5 to 54, all in front of the camera and none with a probe: being in view is
  // not enough to be tested in this mode.
  Build([&] {
    for (int i = 0; i < 50; ++i)
      GameObject::Create("Plain", Vector3(0, 0, 5.0f + i))->AddComponent<ShapeRenderer>();
    return 0;
  });
  ShapeRenderer* watched = MakeShape("Watched", {0, 0, 10});
  Step();
  EXPECT_EQ(sys.listenedCount(), 1);
  EXPECT_EQ(sys.testedLastPass(), 1);
  EXPECT_TRUE(watched->isVisible());
  EXPECT_TRUE(sys.renderers().front()->isVisible()) << "the others still answer when asked";

  // A listener added later to a plain renderer's object makes it one of the listened.
  ShapeRenderer* plain = sys.renderers().front();
  // The probe joins an object that has already been through a frame, so the listened count must be
  // brought up to date after creation, from 1 to 2.
  plain->gameObject()->AddComponent<VisibilityProbe>()->events = &events;
  Step();
  EXPECT_EQ(sys.listenedCount(), 2);
  EXPECT_EQ(events.back(), "+Plain");
}

}  // namespace
}  // namespace cs
