// The main menu: profile line, Play and the menu buttons, the quit and settings dialogs, the
// profile editor, the three vehicle selection screens and the loading screen.
#include <memory>

#include "content/scenes/build_list.h"
#include "content/scenes/ui_kit.h"
#include "game/build_manager.h"
#include "game/main_menu.h"
#include "game/profile.h"
#include "platform/graphics/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

using Op = void (MainMenu::*)();

// A click handler that calls `op` on the menu while it exists.
std::function<void()> Call(MainMenu* menu, Op op) {
  return [m = Ref<MainMenu>(menu), op] {
    if (MainMenu* mm = m.get()) (mm->*op)();
  };
}

std::function<void()> Show(GameObject* go, bool on) {
  return [g = Ref<GameObject>(go), on] {
    if (GameObject* o = g.get()) o->SetActive(on);
  };
}

// A placeholder selection screen with a continue button bound to the next step.
GameObject* SelectionScreen(const std::string& name, const std::string& title, Transform* parent,
                            std::function<void()> onContinue) {
  auto* panel = ui::Panel(name, parent, ui::kPanel, false);
  ui::Label("Title", panel->transform(), title, {0.5f, 1.0f}, {0, -120}, {1200, 120}, 64);
  ui::MakeButton("ContinueBtn", panel->transform(), "Continue", {0.5f, 0.0f}, {0, 140}, {420, 120},
                 std::move(onContinue), ui::kAccent);
  return panel;
}

}  // namespace

void BuildMainMenuScene(Scene&) {
  auto* cameraObject = GameObject::Create("MenuCamera");
  cameraObject->AddComponent<Camera>()->backgroundColor = Color(0.10f, 0.12f, 0.18f, 1.0f);
  cameraObject->set_tag("MainCamera");
  GameObject::Create("BuildManager")->AddComponent<BuildManager>();

  auto* menuObject = GameObject::Create("MainMenu");
  auto* menu = menuObject->AddComponent<MainMenu>();
  menu->loadingTime = 5.0f;
  menu->privacyPolicyUrl = MainMenu::configuredPrivacyPolicyUrl.empty()
                               ? std::string("https://example.com/city-sandbox/privacy")
                               : MainMenu::configuredPrivacyPolicyUrl;

  auto* canvas = ui::Canvas("MenuCanvas", 0);
  Transform* root = canvas->transform();

  // Main panel. Its buttons are made first so every dialog is drawn above them; the settings
  // dialog is reached through a slot filled once it exists.
  auto settingsSlot = std::make_shared<Ref<GameObject>>();
  auto* main = ui::Group("MainPanel", root, true);
  Transform* m = main->transform();
  ui::Label("Title", m, "CitySandbox", {0.5f, 1.0f}, {0, -140}, {1400, 160}, 96);
  menu->avatarImage = ui::Picture("Avatar", m, Color::white(), {0, 1}, {110, -110}, {140, 140});
  menu->userNameText = ui::Label("UserName", m, "", {0, 1}, {380, -110}, {360, 80}, 40);
  ui::MakeButton("PlayBtn", m, "Play", {0.5f, 0.5f}, {0, 0}, {520, 160},
                 Call(menu, &MainMenu::Play), ui::kAccent);
  ui::MakeButton("SettingsBtn", m, "Settings", {0.5f, 0.5f}, {-300, -220}, {360, 110},
                 [settingsSlot, setting = Call(menu, &MainMenu::Setting)] {
                   if (GameObject* panel = settingsSlot->get()) panel->SetActive(true);
                   setting();
                 });
  ui::MakeButton("ProfileBtn", m, "Profile", {0.5f, 0.5f}, {0, -220}, {360, 110},
                 [mm = Ref<MainMenu>(menu)] {
                   if (mm && mm->profilePanel) mm->profilePanel->gameObject()->SetActive(true);
                 });
  ui::MakeButton("RateUsBtn", m, "Rate us", {0.5f, 0.5f}, {300, -220}, {360, 110},
                 Call(menu, &MainMenu::RateUs));
  ui::MakeButton("PrivacyBtn", m, "Privacy policy", {1, 0}, {-220, 80}, {380, 90},
                 Call(menu, &MainMenu::PrivacyPolicy));
  ui::MakeButton("QuitBtn", m, "Quit", {0, 0}, {180, 80}, {300, 90}, Call(menu, &MainMenu::QuitFun),
                 ui::kDanger);

  auto* settingsPanel = ui::Panel("SettingsPanel", root, ui::kPanel, false, 240);
  ui::Label("Title", settingsPanel->transform(), "Settings", {0.5f, 1.0f}, {0, -90}, {800, 100},
            56);
  ui::MakeButton("CloseBtn", settingsPanel->transform(), "Close", {0.5f, 0.0f}, {0, 110},
                 {360, 110},
                 [close = Show(settingsPanel, false), m2 = Call(menu, &MainMenu::SettingClose)] {
                   close();
                   m2();
                 });
  *settingsSlot = settingsPanel;

  auto* profileObject = ui::Panel("ProfilePanel", root, ui::kPanel, false, 200);
  auto* profile = profileObject->AddComponent<Profile>();
  profile->avatars = {"Avatar0", "Avatar1", "Avatar2", "Avatar3"};
  ui::Label("Title", profileObject->transform(), "Profile", {0.5f, 1.0f}, {0, -90}, {800, 100}, 56);
  ui::MakeButton("CloseBtn", profileObject->transform(), "Close", {0.5f, 0.0f}, {0, 110},
                 {360, 110}, Show(profileObject, false));
  menu->profilePanel = profile;

  auto* quitPanel = ui::Panel("QuitPanel", root, ui::kPanel, false, 300);
  ui::Label("Question", quitPanel->transform(), "Quit the game?", {0.5f, 0.6f}, {0, 0}, {900, 120},
            56);
  ui::MakeButton("YesBtn", quitPanel->transform(), "Yes", {0.5f, 0.3f}, {-220, 0}, {320, 110},
                 Call(menu, &MainMenu::Quit), ui::kDanger);
  ui::MakeButton("NoBtn", quitPanel->transform(), "No", {0.5f, 0.3f}, {220, 0}, {320, 110},
                 Call(menu, &MainMenu::QuitNo));
  menu->quitPanel = quitPanel;

  // The vehicle selection screens; each continue button leads to the next step.
  menu->carSelectionPanel = SelectionScreen("CarSelectionPanel", "Choose a car", root,
                                            Call(menu, &MainMenu::OpenBikeSelection));
  menu->bikeSelectionPanel = SelectionScreen("BikeSelectionPanel", "Choose a bike", root,
                                             Call(menu, &MainMenu::OpenSecondaryVehicleSelection));
  menu->secondaryVehiclePanel = SelectionScreen("SecondaryVehiclePanel", "Choose a vehicle", root,
                                                Call(menu, &MainMenu::StartGame));

  // The loading screen is drawn above everything else.
  auto* loading = ui::Panel("LoadingPanel", root, Color(0.02f, 0.02f, 0.04f, 1.0f), false);
  ui::Label("Title", loading->transform(), "Loading", {0.5f, 0.5f}, {0, 80}, {800, 100}, 56);
  menu->loadingFillBar =
      ui::FillBar("LoadingBar", loading->transform(), {0.5f, 0.5f}, {0, -40}, {1000, 48});
  menu->loadingPanel = loading;
}

}  // namespace cs
