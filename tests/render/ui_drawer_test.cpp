#include "render/ui_drawer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

#include "platform/graphics/on_screen_controls.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"

namespace cs::render {
namespace {

// The pointer work of the UI, without a window: an ImGui context gives the draw lists.
class UiDrawerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kScreen.x, kScreen.y);
    io.IniFilename = nullptr;
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
  }
  void TearDown() override {
    ImGui::DestroyContext();
    EngineFixture::TearDown();
  }

  GameObject* MakeCanvas(const std::string& name, int order = 0) {
    return Build([&] {
      auto* go = GameObject::Create(name);
      go->AddComponent<Canvas>()->sortingOrder = order;
      return go;
    });
  }
  // An element centred at (x, y) canvas units from the bottom-left, of size w x h.
  template <typename T>
  T* Element(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    return Build([&] {
      auto* go = GameObject::Create(name, parent->transform());
      go->AddComponent<RectLayout>()->Place({0, 0}, pos, size)->pivot = {0.5f, 0.5f};
      go->AddComponent<Image>();
      return go->AddComponent<T>();
    });
  }

  // One frame of pointer work at `p` (window pixels); runs what the drawer queued.
  void Frame(Vector2 p, bool down) {
    PointerState s;
    s.position = p;
    s.down = down;
    s.pressed = down && !wasDown;
    s.released = !down && wasDown;
    wasDown = down;
    ImGui::NewFrame();
    drawer.Draw(*engine, kScreen, s, actions);
    ImGui::EndFrame();
    ActionQueue run;
    run.swap(actions);
    for (auto& a : run) a();
  }
  void Tap(Vector2 p) {
    Frame(p, true);
    Frame(p, false);
  }
  // The window pixel of a canvas point: 1920 x 1080 canvas units on a 1280 x 720 window.
  static Vector2 Px(float x, float y) { return {x * 2.0f / 3.0f, 720.0f - y * 2.0f / 3.0f}; }

  static constexpr Vector2 kScreen{1280.0f, 720.0f};
  UiDrawer drawer;
  ActionQueue actions;
  bool wasDown = false;
};

TEST_F(UiDrawerTest, PressAndReleaseOnTheSameButtonClicks) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* play = Element<Button>(canvas, "Play", {960, 540}, {400, 100});
  Tap(Px(960, 540));
  EXPECT_EQ(play->clickCount(), 1);
  EXPECT_TRUE(drawer.pointerOverControl());

  // Pressed on the button, let go beside it: no click, as on a phone.
  Frame(Px(960, 540), true);
  Frame(Px(1500, 540), true);
  Frame(Px(1500, 540), false);
  EXPECT_EQ(play->clickCount(), 1);
  EXPECT_FALSE(drawer.pointerOverControl());

  Tap(Px(100, 100));
  EXPECT_EQ(play->clickCount(), 1) << "a tap on nothing clicks nothing";

  play->set_interactable(false);
  Tap(Px(960, 540));
  EXPECT_EQ(play->clickCount(), 1);
  EXPECT_EQ(play->refusedClickCount(), 1);

  play->set_interactable(true);
  play->gameObject()->SetActive(false);
  Tap(Px(960, 540));
  EXPECT_EQ(play->clickCount(), 1) << "hidden buttons are not there to press";
}

TEST_F(UiDrawerTest, TopmostElementTakesThePointer) {
  GameObject* back = MakeCanvas("Back", 0);
  GameObject* front = MakeCanvas("Front", 5);
  // The front canvas is created first but sorts on top.
  auto* under = Element<Button>(back, "Under", {960, 540}, {600, 300});
  auto* over = Element<Button>(front, "Over", {960, 540}, {200, 100});
  auto* sibling = Element<Button>(back, "Later", {1200, 540}, {300, 300});
  Tap(Px(960, 540));
  EXPECT_EQ(over->clickCount(), 1);
  EXPECT_EQ(under->clickCount(), 0);
  // Within a canvas, later siblings are drawn over earlier ones.
  Tap(Px(1150, 540));
  EXPECT_EQ(sibling->clickCount(), 1);
  EXPECT_EQ(under->clickCount(), 0);
  Tap(Px(700, 540));
  EXPECT_EQ(under->clickCount(), 1);
}

TEST_F(UiDrawerTest, PanelsAboveTakeThePointerLabelsPressTheirButton) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* play = Element<Button>(canvas, "Play", {960, 540}, {400, 100});
  auto* label = Build([&] {
    auto* go = GameObject::Create("Label", play->transform());
    go->AddComponent<RectLayout>()->Stretch();
    go->AddComponent<Text>()->set_text("Play");
    return go;
  });
  (void)label;
  Tap(Px(960, 540));
  EXPECT_EQ(play->clickCount(), 1) << "the label on top presses its button";

  // A loading screen drawn over the menu: the button under it cannot be pressed through it.
  auto* loading = Build([&] {
    auto* go = GameObject::Create("Loading", canvas->transform());
    go->AddComponent<RectLayout>()->Stretch();
    go->AddComponent<Image>()->set_color({0, 0, 0, 1});
    return go;
  });
  Tap(Px(960, 540));
  EXPECT_EQ(play->clickCount(), 1);
  EXPECT_TRUE(drawer.pointerOverControl()) << "nor is the press a shot in the world";

  loading->GetComponent<Image>()->set_raycastTarget(false);
  Tap(Px(960, 540));
  EXPECT_EQ(play->clickCount(), 2) << "a picture that lets the pointer through";
}

TEST_F(UiDrawerTest, StickDragsTheAxesAndLetsGo) {
  GameObject* canvas = MakeCanvas("HUD");
  auto* stick = Element<OnScreenStick>(canvas, "Stick", {300, 300}, {300, 300});
  auto* jump = Element<OnScreenButton>(canvas, "Jump", {1600, 300}, {150, 150});
  jump->buttonName = "Jump";

  Frame(Px(300, 300), true);
  Frame(Px(300 + 200, 300 + 40), true);  // far right, a little up: cut to length 1
  EXPECT_NEAR(TouchInput::GetAxis("Horizontal"), 0.98f, 0.02f);
  EXPECT_GT(TouchInput::GetAxis("Vertical"), 0.1f);
  EXPECT_TRUE(stick->held());
  Frame(Px(300, 300), false);
  EXPECT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(stick->held());

  Frame(Px(1600, 300), true);
  Step();
  EXPECT_TRUE(TouchInput::GetButton("Jump"));
  Frame(Px(1600, 300), false);
  Step();
  EXPECT_FALSE(TouchInput::GetButton("Jump"));

  // Hiding the controls mid-drag must not leave the player running.
  Frame(Px(300, 170), true);
  EXPECT_LT(TouchInput::GetAxis("Vertical"), -0.9f);
  canvas->SetActive(false);
  EXPECT_EQ(TouchInput::GetAxis("Vertical"), 0.0f);
  Frame(Px(300, 170), false);
}

// Two thumbs on a touch screen: the left one steers with the stick while the right one holds a
// button; lifting either leaves the other where it is.
TEST_F(UiDrawerTest, TwoFingersHoldAStickAndAButtonAtOnce) {
  GameObject* canvas = MakeCanvas("HUD");
  auto* stick = Element<OnScreenStick>(canvas, "Stick", {300, 300}, {300, 300});
  auto* jump = Element<OnScreenButton>(canvas, "Jump", {1600, 300}, {150, 150});
  jump->buttonName = "Jump";
  auto frame = [&](std::vector<PointerState> fingers) {
    ImGui::NewFrame();
    drawer.Draw(*engine, kScreen, fingers, actions);
    ImGui::EndFrame();
    ActionQueue run;
    run.swap(actions);
    for (auto& a : run) a();
    Step();
  };
  // The mouse rests off to the side; fingers 1 and 2 do the work.
  const PointerState mouse{0, {640, 100}, false, false, false};
  frame({mouse, {1, Px(300, 300), true, true, false}});
  frame({mouse, {1, Px(500, 300), true, false, false}, {2, Px(1600, 300), true, true, false}});
  EXPECT_TRUE(stick->held());
  EXPECT_GT(TouchInput::GetAxis("Horizontal"), 0.9f);
  EXPECT_TRUE(jump->pressed());
  EXPECT_TRUE(TouchInput::GetButton("Jump"));

  // The stick's thumb lifts; the button stays held.
  frame({mouse, {1, Px(500, 300), false, false, true}, {2, Px(1600, 300), true, false, false}});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(jump->pressed());
  // A finger sliding over the stick after going down elsewhere does not take it.
  frame({mouse, {2, Px(300, 300), true, false, false}});
  EXPECT_FALSE(stick->held());
  frame({mouse, {2, Px(300, 300), false, false, true}});
  EXPECT_FALSE(jump->pressed());
  EXPECT_FALSE(TouchInput::GetButton("Jump"));
}

TEST_F(UiDrawerTest, TogglesAndFieldFocus) {
  GameObject* canvas = MakeCanvas("Settings");
  auto* sound = Element<Toggle>(canvas, "Sound", {400, 800}, {120, 120});
  auto* name = Element<InputField>(canvas, "Name", {960, 540}, {600, 100});
  Tap(Px(400, 800));
  EXPECT_TRUE(sound->isOn());
  Tap(Px(400, 800));
  EXPECT_FALSE(sound->isOn());

  Tap(Px(960, 540));
  EXPECT_EQ(drawer.focusedField(), name);
  name->Type("Ada");
  Tap(Px(100, 1000));  // anywhere else ends the edit
  EXPECT_EQ(drawer.focusedField(), nullptr);
  EXPECT_EQ(name->endEditHistory(), (std::vector<std::string>{"Ada"}));

  name->set_interactable(false);
  Tap(Px(960, 540));
  EXPECT_EQ(drawer.focusedField(), nullptr) << "a locked field takes no focus";
}

TEST_F(UiDrawerTest, PhoneControlsFitTheScreenAndDriveTheirInputs) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* set = Build([&] { return BuildPhoneControls(canvas->transform()); });
  std::vector<RectLayout*> parts;
  for (Transform* t : set->transform()->children()) parts.push_back(t->GetComponent<RectLayout>());
  ASSERT_EQ(parts.size(), 5u);
  for (Vector2 screen : {Vector2{1280, 720}, Vector2{1024, 768}, Vector2{2400, 1080}}) {
    for (size_t i = 0; i < parts.size(); ++i) {
      Rect a = parts[i]->ScreenRect(screen);
      EXPECT_GE(a.x, 0);
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.xMax(), screen.x);
      EXPECT_LE(a.yMax(), screen.y);
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(a.Overlaps(parts[j]->ScreenRect(screen)))
            << parts[i]->gameObject()->name() << " and " << parts[j]->gameObject()->name() << " at "
            << screen.x << "x" << screen.y;
    }
  }
  auto centreOf = [&](const char* name) {
    return set->transform()->Find(name)->GetComponent<RectLayout>()->ScreenRect(kScreen).center();
  };
  Vector2 look = centreOf("LookStick");
  Frame(look, true);
  Frame({look.x - 200, look.y}, true);
  EXPECT_LT(TouchInput::GetAxis("Horizontal1"), -0.9f);
  EXPECT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
  Frame({look.x - 200, look.y}, false);

  Frame(centreOf("ShootButton"), true);
  Step();
  EXPECT_TRUE(TouchInput::GetButton("Shoot"));
  Frame(centreOf("ShootButton"), false);
}

}  // namespace
}  // namespace cs::render
