/*
 * Builds the in-game phone as a tree of UI objects and wires it to the MobilePhone component that
 * runs it. BuildPhone() creates the hidden body, its screens, the home screen's app buttons, the
 * keypad, the cheat list and the navigation buttons. One code table feeds both the dialler's
 * dictionary and the cheat list, filtered by which vehicle templates can be loaded. Button
 * handlers hold Ref handles and check the phone or controller before calling it, so a click after
 * either is gone does nothing to it.
 */
#include "content/abilities/phone.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "abilities/cheats_panel.h"
#include "abilities/mobile_phone.h"
#include "content/abilities/style_app.h"
#include "content/scenes/ui_kit.h"
#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// One table row: type leads to the template path, code is the text to dial, and locked puts the
// code in LockedPhoneCheats().
struct CheatCode {
  VehicleType type;
  const char* code;
  bool locked;
};

// Every kind has its code here; the list only shows those whose template exists.
constexpr std::array<CheatCode, 25> kCodes = {{
    {VehicleType::MiniCooper, "1234", false},  {VehicleType::Mustang, "6464", false},
    {VehicleType::GWagon, "4444", false},      {VehicleType::ATV, "1001", false},
    {VehicleType::Truck, "2020", false},       {VehicleType::CBRBike, "1000", false},
    {VehicleType::NinjaBike, "2468", false},   {VehicleType::MonsterTruck, "6666", false},
    {VehicleType::Ferrari, "1947", true},      {VehicleType::Ferrari_458, "4580", true},
    {VehicleType::FerrariEnzo, "3636", true},  {VehicleType::Lambourghini, "5050", true},
    {VehicleType::MartinDB9, "9009", true},    {VehicleType::NissanGTR, "3535", true},
    {VehicleType::Pigani, "7777", true},       {VehicleType::Bhugati, "3456", true},
    {VehicleType::RageraR, "8181", true},      {VehicleType::Regera, "8080", true},
    {VehicleType::BatCar, "2277", true},       {VehicleType::PoliceCar, "1100", false},
    {VehicleType::PoliceTruck, "1122", false}, {VehicleType::Tank, "8888", true},
    {VehicleType::Helicopter, "4321", true},   {VehicleType::AeroPlane, "7474", true},
    {VehicleType::Dog, "3690", false},
}};

constexpr Color kPhoneBody{0.05f, 0.05f, 0.07f, 1.0f};
constexpr Color kScreen{0.12f, 0.16f, 0.26f, 1.0f};
constexpr Color kKey{0.22f, 0.25f, 0.32f, 1.0f};
constexpr Color kCall{0.15f, 0.65f, 0.30f, 1.0f};
// The 520 by 860 screen area sits 40 above the centre of this body, which leaves a strip 110 high
// at the bottom for Back, Home and Close.
constexpr Vector2 kBodySize{560, 1000};

// Wraps a MobilePhone method without arguments as a click handler. DigitPress() takes the digit,
// so the number keys need lambdas of their own.
std::function<void()> Do(MobilePhone* phone, void (MobilePhone::*op)()) {
  return [p = Ref<MobilePhone>(phone), op] {
    if (MobilePhone* ph = p.get()) (ph->*op)();
  };
}

GameObject* Screen(const std::string& name, Transform* parent, const std::string& title) {
  auto* screen = ui::Panel(name, parent, kScreen, false);
  ui::Label("Title", screen->transform(), title, {0.5f, 1.0f}, {0, -50}, {500, 70}, 40);
  return screen;
}

// Builds the number field and the keys under it, measured down from the top centre of the dial
// screen, and hands the field to the phone.
void BuildKeypad(MobilePhone& phone, Transform* dial) {
  auto* fieldImage = ui::Picture("DialField", dial, Color(0.02f, 0.02f, 0.04f, 1.0f), {0.5f, 1.0f},
                                 {0, -150}, {460, 100});
  auto* field = fieldImage->gameObject()->AddComponent<InputField>();
  field->set_contentType(InputField::ContentType::IntegerNumber);
  // Codes in the table have four digits, so twelve leaves ample room.
  field->set_characterLimit(12);
  field->textComponent =
      ui::Label("Digits", fieldImage->transform(), "", {0.5f, 0.5f}, {0, 0}, {440, 90}, 56);
  phone.inputField = field;

  const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  Ref<MobilePhone> p(&phone);
  // Three columns and three rows: i = 4, the key 5, lands in column 1 and row 1, at x = 0 and y =
  // -420. The next step of 130 after the last row gives y = -680, where Del, 0 and Call are placed
  // by hand, so a change of spacing has to be made there too.
  for (int i = 0; i < 9; ++i) {
    const float x = -150.0f + 150.0f * static_cast<float>(i % 3);
    const float y = -290.0f - 130.0f * static_cast<float>(i / 3);
    ui::MakeButton(
        std::string("Key") + keys[i], dial, keys[i], {0.5f, 1.0f}, {x, y}, {135, 110},
        [p, d = std::string(keys[i])] {
          // The handler owns its digit as a string, so it does not depend on the loop that made
          // it.
          if (MobilePhone* ph = p.get()) ph->DigitPress(d);
        },
        kKey);
  }
  ui::MakeButton("KeyDel", dial, "Del", {0.5f, 1.0f}, {-150, -680}, {135, 110},
                 Do(&phone, &MobilePhone::ClearDigit), kKey);
  ui::MakeButton(
      "Key0", dial, "0", {0.5f, 1.0f}, {0, -680}, {135, 110},
      [p] {
        if (MobilePhone* ph = p.get()) ph->DigitPress("0");
      },
      kKey);
  ui::MakeButton("CallBtn", dial, "Call", {0.5f, 1.0f}, {150, -680}, {135, 110},
                 Do(&phone, &MobilePhone::Call), kCall);
}

// The list's rows: the vehicle's name, then its code with the ad badge and the reveal button.
void BuildCheatRows(Transform* content, size_t count) {
  constexpr float kListHeight = 700.0f;
  // Rows shrink once the list is longer than the screen.
  const float rowHeight =
      count > 0 ? std::min(36.0f, kListHeight / static_cast<float>(count)) : 36.0f;
  // The text scales with the row: 25 rows get 700 / 25 = 28 each and a font size of 18. Up to 19
  // rows keep the full height of 36 and a size of 23.
  const int fontSize = static_cast<int>(rowHeight * 0.66f);
  for (size_t i = 0; i < count; ++i) {
    const float y = -static_cast<float>(i) * rowHeight;
    auto* row = GameObject::Create("Cheat" + std::to_string(i), content);
    // The row is 3 shorter than its step, which leaves a thin gap between neighbours.
    row->AddComponent<RectLayout>()->Place({0.5f, 1.0f}, {0, y}, {500, rowHeight - 3});
    auto* back = row->AddComponent<Image>();
    back->set_color(i % 2 ? Color(0.16f, 0.20f, 0.30f, 1) : Color(0.19f, 0.24f, 0.35f, 1));
    ui::Label("Name", row->transform(), "", {0.0f, 0.5f}, {10, 0}, {270, rowHeight}, fontSize);
    Text* code =
        ui::Label("Code", row->transform(), "", {1.0f, 0.5f}, {-50, 0}, {180, rowHeight}, fontSize);
    const float badge = rowHeight * 0.7f;
    // The badge and the reveal button are children of the code text, not of the row, so they move
    // and hide together with it.
    ui::Picture("AdBadge", code->transform(), ui::kAccent, {1.0f, 0.5f}, {40, 0}, {badge, badge});
    // Fully transparent and the same size as the code text, so the whole code area takes the
    // click. No handler is given here.
    ui::MakeButton("RevealBtn", code->transform(), "", {0.5f, 0.5f}, {0, 0}, {180, rowHeight}, {},
                   Color(0, 0, 0, 0));
  }
}

}  // namespace

// Keeps the table's order and drops kinds whose template does not load. The size of the result
// also decides how many rows the cheat list gets.
std::vector<VehicleDictionary> PhoneCheats() {
  std::vector<VehicleDictionary> cheats;
  for (const CheatCode& c : kCodes) {
    std::string path = VehicleTemplatePath(c.type);
    if (Resources::Load(path)) cheats.push_back({c.code, std::move(path)});
  }
  return cheats;
}

// Templates are not checked here, so a locked code may have no entry in PhoneCheats(); treat this
// as a set of codes to look up, not as a list parallel to the dictionary.
std::vector<std::string> LockedPhoneCheats() {
  std::vector<std::string> locked;
  for (const CheatCode& c : kCodes)
    if (c.locked) locked.emplace_back(c.code);
  return locked;
}

// Returns the phone with its body inactive; opening it is up to the caller.
MobilePhone* BuildPhone(Transform* canvas, GameController& gc, GameObject& player) {
  auto* body = GameObject::Create("CheatPanel", canvas);
  body->AddComponent<RectLayout>()->Place({0.5f, 0.5f}, {-650, 0}, kBodySize);
  body->AddComponent<Image>()->set_color(kPhoneBody);
  // Switched off before MobilePhone is added, so the phone stays hidden while its fields are still
  // being filled in.
  body->SetActive(false);
  auto* phone = body->AddComponent<MobilePhone>();
  // Has to come before the cheat list is built, since the row count and the panel's dictionary are
  // both taken from this field.
  phone->vehicleDictionary = PhoneCheats();
  phone->playerControlls = gc.characterUI;

  auto* glass = GameObject::Create("Screens", body->transform());
  glass->AddComponent<RectLayout>()->Place({0.5f, 0.5f}, {0, 40}, {520, 860});
  Transform* screens = glass->transform();

  GameObject* home = Screen("MainScreen", screens, "City Phone");
  GameObject* email = Screen("EmailScreen", screens, "Mail");
  ui::Label("Mail", email->transform(),
            "From: Garage\nLost your ride? Dial a code\nfrom the Cheats app and\nwe deliver it.",
            {0.5f, 0.6f}, {0, 0}, {500, 300}, 30);
  GameObject* style = Screen("CustomizationScreen", screens, "Style");
  BuildStyleApp(style->transform(), player);
  GameObject* cheats = Screen("CheatsScreen", screens, "Cheats");
  GameObject* dial = Screen("DailScreen", screens, "Dial");
  GameObject* call = Screen("CallScreen", screens, "Calling");
  phone->mainScreen = home;
  phone->emailScreen = email;
  phone->customizationScreen = style;
  phone->cheatsScreen = cheats;
  phone->dailScreen = dial;
  phone->callScreen = call;
  // Home is the one screen switched on here; the app buttons pass the others to the phone.
  home->SetActive(true);

  struct App {
    const char* name;
    const char* label;
    GameObject* screen;
    Color color;
  };
  const App apps[] = {{"DialApp", "Dial", dial, kCall},
                      {"CheatsApp", "Cheats", cheats, ui::kAccent},
                      {"EmailApp", "Mail", email, ui::kButton},
                      {"StyleApp", "Style", style, Color(0.6f, 0.3f, 0.8f, 1)}};
  Ref<MobilePhone> p(phone);
  // A two by two grid: i = 0 is top left at (-115, 120) and i = 3 bottom right at (115, -120). The
  // bound must match the number of entries in apps.
  for (int i = 0; i < 4; ++i) {
    const float x = i % 2 ? 115.0f : -115.0f;
    const float y = i < 2 ? 120.0f : -120.0f;
    ui::MakeButton(
        apps[i].name, home->transform(), apps[i].label, {0.5f, 0.5f}, {x, y}, {190, 190},
        [p, screen = Ref<GameObject>(apps[i].screen)] {
          if (MobilePhone* ph = p.get()) ph->ActiveGameObejct(screen.get());
        },
        apps[i].color);
  }

  BuildKeypad(*phone, dial->transform());
  phone->statusText =
      ui::Label("Status", call->transform(), "", {0.5f, 0.5f}, {0, 0}, {500, 120}, 48);

  auto* list = GameObject::Create("Content", cheats->transform());
  list->AddComponent<RectLayout>()->Place({0.5f, 1.0f}, {0, -130}, {500, 700});
  // One row per dictionary entry, so the rows and the dictionary given to CheatsPanel below have
  // the same length.
  BuildCheatRows(list->transform(), phone->vehicleDictionary.size());
  auto* panel = cheats->AddComponent<CheatsPanel>();
  panel->vehicleDictionary = phone->vehicleDictionary;
  panel->lockedCheats = LockedPhoneCheats();
  panel->content = list->transform();

  ui::MakeButton("BackBtn", body->transform(), "Back", {0.5f, 0.0f}, {-175, 50}, {160, 70},
                 Do(phone, &MobilePhone::BackButton), kKey);
  ui::MakeButton("HomeBtn", body->transform(), "Home", {0.5f, 0.0f}, {0, 50}, {160, 70},
                 Do(phone, &MobilePhone::ActiveHomeScreen), kKey);
  Ref<GameController> g(&gc);
  // Closing hides the phone first, then brings back the character controls, and then tells the
  // controller. The two handles are checked separately, so the phone still closes when the
  // controller is gone.
  ui::MakeButton(
      "CloseBtn", body->transform(), "Close", {0.5f, 0.0f}, {175, 50}, {160, 70},
      [g, b = Ref<GameObject>(body)] {
        if (GameObject* o = b.get()) o->SetActive(false);
        if (GameController* c = g.get()) {
          if (GameObject* controls = c->characterUI.get()) controls->SetActive(true);
          c->OnCheatPanelClose();
          c->OnMobileLeave();
        }
      },
      ui::kDanger);

  // Parented to the player, so the spawn point follows the player's position and rotation. Its
  // offset is local: 3.2 along x, 1 down and 1.5 along z.
  auto* spawns = GameObject::Create("VehicleSpawnPoints", player.transform());
  GameObject::Create("SpawnPoint", spawns->transform())
      ->transform()
      ->set_localPosition(Vector3(3.2f, -1.0f, 1.5f));
  phone->spawnPointsParent = spawns->transform();
  return phone;
}

}  // namespace cs
