// The start-up scene: the whole-run ads facade with its ad-break notice, a title card, and the
// timer that opens the menu.
#include "ads/ads_manager.h"
#include "content/scenes/build_list.h"
#include "content/scenes/ui_kit.h"
#include "content/startup/startup_services.h"
#include "game/load_scene_manager.h"
#include "platform/graphics/camera.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// The facade object survives every load; its canvas and notice go with it.
void BuildAdsFacade() {
  auto* root = GameObject::Create("AdsManager");
  auto* ads = root->AddComponent<AdsManager>();
  auto* canvas = ui::Canvas("AdsCanvas", 100, root->transform());
  auto* panel = ui::Panel("AdBreakPanel", canvas->transform(), Color(0, 0, 0, 0.85f), false);
  ui::Label("Title", panel->transform(), "Advertisement", {0.5f, 0.5f}, {0, 40}, {900, 120}, 64);
  ui::Label("Note", panel->transform(), "The ad starts in a moment", {0.5f, 0.5f}, {0, -60},
            {900, 80}, 36);
  ads->adBreakPanel = panel;
}

}  // namespace

void BuildSplashScene(Scene& scene) {
  auto* cameraObject = GameObject::Create("SplashCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->backgroundColor = Color(0.05f, 0.05f, 0.08f, 1.0f);
  cameraObject->set_tag("MainCamera");

  BuildAdsFacade();
  // The ads and analytics start here, on the compiled defaults; remote values follow later.
  AddStartupServices(scene);

  auto* canvas = ui::Canvas("SplashCanvas", 0);
  ui::Panel("Background", canvas->transform(), Color(0.05f, 0.05f, 0.08f, 1.0f), true);
  ui::Label("Title", canvas->transform(), "CitySandbox", {0.5f, 0.5f}, {0, 60}, {1200, 160}, 96);
  ui::Label("Loading", canvas->transform(), "Loading...", {0.5f, 0.5f}, {0, -80}, {600, 80}, 40);

  auto* loader = GameObject::Create("LoadSceneManager")->AddComponent<LoadSceneManager>();
  loader->delay = 3.0f;
  loader->sceneName = kMainMenuSceneName;
}

}  // namespace cs
