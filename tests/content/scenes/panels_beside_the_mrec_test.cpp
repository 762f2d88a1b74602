// Every panel of the build's scenes that is shown together with the medium-rectangle ad keeps
// its buttons, switches, fields and texts clear of the ad, on every supported screen: the ad's
// rectangle is the one the ad controller asks the mediation SDK for, the panels are the real
// scenes' own, laid out for each screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/controller/ad_controller_fixture.h"
#include "content/scenes/build_list.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "platform/core/game_object.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/math/rect.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace cs::test {
namespace {

struct Screen {
  const char* name;
  // The phone's screen (pixels and density) and the window the game is drawn in; on a phone
  // they are the same, on the desktop the phone's layout is stretched over the window.
  int widthPx, heightPx;
  float density;
  Vector2 window;
};

constexpr Screen kScreens[] = {
    {"16:9 phone", 1920, 1080, 2.625f, {1920, 1080}},
    {"19.5:9 phone", 2340, 1080, 2.625f, {2340, 1080}},
    {"20:9 phone (the shipped profile)", 2400, 1080, 2.625f, {2400, 1080}},
    {"4:3 tablet", 2048, 1536, 2.0f, {2048, 1536}},
    {"the shipped profile in a 1280 x 720 window", 2400, 1080, 2.625f, {1280, 720}},
};

// The MREC as a share of the screen: (x, y from the top, width, height) in 0..1.
struct Share {
  float x0, y0, x1, y1;
  bool Overlaps(const Share& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class PanelsBesideTheMrecTest : public AdControllerFixture {
 protected:
  void SetUp() override {
    AdControllerFixture::SetUp();
    SaveData::ResetProcessValues();
    MainMenu::IsFirstTime = true;
  }
  void TearDown() override {
    AdControllerFixture::TearDown();
    SaveData::ResetProcessValues();
    MainMenu::IsFirstTime = true;
  }

  // Where the controller's MREC lands on each screen.
  std::vector<Share> MrecShares() {
    Make();
    StartAndLoad();
    controller->ShowMRec("MRec");
    EXPECT_TRUE(StepUntil([&] { return sdk->GetMRecLayout(kMrecUnit).height > 0.0f; }, 3.0));
    std::vector<Share> out;
    for (const Screen& s : kScreens) {
      sdk->SetScreen(s.widthPx, s.heightPx, s.density);
      const Rect dp = sdk->GetMRecLayout(kMrecUnit);
      const float w = static_cast<float>(s.widthPx) / s.density;
      const float h = static_cast<float>(s.heightPx) / s.density;
      out.push_back({dp.x / w, dp.y / h, (dp.x + dp.width) / w, (dp.y + dp.height) / h});
    }
    return out;
  }

  // What a player reads or presses on an active panel: its controls and its texts.
  static std::vector<RectLayout*> Readable(GameObject* panel) {
    std::vector<RectLayout*> out;
    auto add = [&](Component* c) {
      if (c->gameObject()->activeInHierarchy())
        if (auto* r = c->GetComponent<RectLayout>()) out.push_back(r);
    };
    for (auto* c : panel->GetComponentsInChildren<Button>()) add(c);
    for (auto* c : panel->GetComponentsInChildren<Toggle>()) add(c);
    for (auto* c : panel->GetComponentsInChildren<InputField>()) add(c);
    for (auto* c : panel->GetComponentsInChildren<Slider>()) add(c);
    for (auto* c : panel->GetComponentsInChildren<OnScreenButton>()) add(c);
    for (auto* c : panel->GetComponentsInChildren<Text>())
      if (!c->text().empty()) add(c);
    return out;
  }

  // A panel under its canvas, shown or not ("Canvas/Panel").
  static GameObject* Inactive(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* canvas = GameObject::Find(path.substr(0, slash));
    Transform* t = canvas ? canvas->transform()->Find(path.substr(slash + 1)) : nullptr;
    return t ? t->gameObject() : nullptr;
  }

  static std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
      path = t->gameObject()->name() + "/" + path;
    return path;
  }

  // Fails for each readable element of `panel` (and of each of its pages in turn) that any
  // screen puts under the ad.
  void ExpectClear(GameObject* panel, const std::vector<Share>& mrec,
                   const std::vector<std::string>& pages = {}) {
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    std::vector<GameObject*> pageObjects;
    for (const std::string& p : pages)
      if (Transform* t = panel->transform()->Find(p)) pageObjects.push_back(t->gameObject());
    const size_t views = pageObjects.empty() ? 1 : pageObjects.size();
    int checked = 0;
    for (size_t v = 0; v < views; ++v) {
      for (size_t i = 0; i < pageObjects.size(); ++i) pageObjects[i]->SetActive(i == v);
      for (RectLayout* r : Readable(panel)) {
        for (size_t s = 0; s < std::size(kScreens); ++s) {
          const Vector2 window = kScreens[s].window;
          const Rect px = r->ScreenRect(window);
          const Share at{px.x / window.x, px.y / window.y, px.xMax() / window.x,
                         px.yMax() / window.y};
          EXPECT_FALSE(at.Overlaps(mrec[s]))
              << PathOf(r->gameObject()) << " lies under the MREC on the " << kScreens[s].name;
          ++checked;
        }
      }
    }
    EXPECT_GT(checked, 0) << PathOf(panel) << " has nothing to read or press";
    panel->SetActive(false);
  }
};

TEST_F(PanelsBesideTheMrecTest, NothingAPlayerReadsOrPressesLiesUnderTheMrec) {
  const std::vector<Share> mrec = MrecShares();
  ASSERT_EQ(mrec.size(), std::size(kScreens));
  for (const Share& m : mrec) ASSERT_GT(m.y1 - m.y0, 0.3f) << "a real MREC";

  engine->SetBuildList(BuildList());
  engine->LoadScene(kGamePlaySceneName);
  Step(2);
  for (const char* panel :
       {"GameCanvas/AdBreakPanel", "GameCanvas/ReviveByAdPanel", "GameCanvas/WeaponUnlockPanel",
        "GameCanvas/CheatPanel", "GameCanvas/FailPanel", "GameCanvas/LoadingPanel"}) {
    SCOPED_TRACE(panel);
    ExpectClear(Inactive(panel), mrec);
  }

  engine->LoadScene(kMainMenuSceneName);
  Step(2);
  for (const char* panel :
       {"MenuCanvas/SettingsPanel", "MenuCanvas/QuitPanel", "MenuCanvas/LoadingPanel"}) {
    SCOPED_TRACE(panel);
    ExpectClear(Inactive(panel), mrec);
  }
  SCOPED_TRACE("MenuCanvas/ProfilePanel");
  ExpectClear(Inactive("MenuCanvas/ProfilePanel"), mrec, {"AvatarPage", "NamePage"});
}

}  // namespace
}  // namespace cs::test
