// The main menu: profile line, Play and the menu buttons, the quit and settings dialogs, the
// profile editor, the three vehicle selection screens and the loading screen.
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "content/scenes/build_list.h"
#include "content/scenes/customization_screen.h"
#include "content/scenes/rating_panel.h"
#include "content/scenes/ui_kit.h"
#include "content/vehicles/vehicle_parts.h"
#include "game/build_manager.h"
#include "game/main_menu.h"
#include "game/profile.h"
#include "game/save_data.h"
#include "game/selection_screen.h"
#include "game/settings.h"
#include "game/vehicle_type.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/graphics/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

using Op = void (MainMenu::*)();

// A click handler that calls `op` on the menu while it exists.
std::function<void()> Call(MainMenu* menu, Op op) {
  // The lambda holds a Ref instead of the raw pointer, so a click that arrives after the menu is
  // gone finds null and does nothing.
  return [m = Ref<MainMenu>(menu), op] {
    if (MainMenu* mm = m.get()) (mm->*op)();
  };
}

// Builds a handler that always applies the same state: `on` is fixed when the handler is made, so
// it sets the object active or inactive and does not toggle it. It uses the same null check as
// Call.
std::function<void()> Show(GameObject* go, bool on) {
  return [g = Ref<GameObject>(go), on] {
    if (GameObject* o = g.get()) o->SetActive(on);
  };
}

// --- the vehicle selection screens ---

struct StageVehicle {
  // The type supplies the button caption and the model's name, and through KindOf it also picks
  // the model's shape.
  VehicleType type;
  // Tints both the picture on the button and the main parts of the display model, so the two
  // match.
  Color color;
  // Copied into the screen's props. It also decides the wording of the lock badge.
  LockProps lock;
};

// The body shapes DisplayModel can build. Several vehicle types share one shape and differ by
// colour and name.
enum class ModelKind { Car, Bike, Tank, Helicopter, Plane };

// Maps a vehicle type to the shape that stands for it on the stage. Types without a case of their
// own take the default, so a newly added type shows up as a car until it gets a case here. ATV
// takes that path too: it is offered among the bikes but has the four-wheeled body.
ModelKind KindOf(VehicleType t) {
  switch (t) {
    case VehicleType::CBRBike:
    case VehicleType::NinjaBike:
      return ModelKind::Bike;
    case VehicleType::Tank:
      return ModelKind::Tank;
    case VehicleType::Helicopter:
      return ModelKind::Helicopter;
    case VehicleType::AeroPlane:
      return ModelKind::Plane;
    default:
      return ModelKind::Car;
  }
}

// A display model made of shapes, named after the vehicle (the button shows that name).
GameObject* DisplayModel(const StageVehicle& v, Transform* stage) {
  auto* root = GameObject::Create(std::string(VehicleTypeName(v.type)), stage);
  const Color dark{0.1f, 0.1f, 0.12f, 1.0f};
  const Color glass{0.55f, 0.75f, 0.9f, 1.0f};
  // The quarter turn about Z lays the cylinder on its side, so its round faces point left and
  // right. Callers pass a centre height equal to the radius, as with 0.38 for the car and 0.4 for
  // the bike, which rests the wheel on the model's zero height.
  auto wheel = [&](Vector3 at, float r) {
    auto* w = parts::Child(*root, "Wheel", at, Quaternion::Euler(0, 0, 90));
    parts::Shape(*w, PrimitiveType::Cylinder, Vector3(r * 2, 0.15f, r * 2), parts::kTyre);
  };
  switch (KindOf(v.type)) {
    case ModelKind::Car:
      parts::Shape(*parts::Child(*root, "Body", {0, 0.55f, 0}), PrimitiveType::Box,
                   {1.9f, 0.6f, 4.2f}, v.color);
      parts::Shape(*parts::Child(*root, "Cabin", {0, 1.1f, -0.2f}), PrimitiveType::Box,
                   {1.6f, 0.5f, 2.0f}, glass);
      // Two x values times two z values give the four corner wheels.
      for (float x : {-0.95f, 0.95f})
        for (float z : {-1.35f, 1.35f}) wheel({x, 0.38f, z}, 0.38f);
      break;
    case ModelKind::Bike:
      parts::Shape(*parts::Child(*root, "Frame", {0, 0.75f, 0}), PrimitiveType::Box,
                   {0.35f, 0.45f, 1.5f}, v.color);
      parts::Shape(*parts::Child(*root, "Seat", {0, 1.05f, -0.3f}), PrimitiveType::Box,
                   {0.3f, 0.12f, 0.6f}, dark);
      // Both wheels sit on the centre line, one ahead and one behind, so only z varies.
      for (float z : {-0.8f, 0.8f}) wheel({0, 0.4f, z}, 0.4f);
      break;
    case ModelKind::Tank:
      parts::Shape(*parts::Child(*root, "Hull", {0, 0.7f, 0}), PrimitiveType::Box,
                   {2.8f, 0.9f, 5.0f}, v.color);
      parts::Shape(*parts::Child(*root, "Turret", {0, 1.45f, -0.3f}), PrimitiveType::Box,
                   {1.8f, 0.6f, 2.0f}, v.color);
      // The quarter turn about X tips the upright cylinder so that its length runs along Z, the
      // direction in which the hull is longest.
      parts::Shape(*parts::Child(*root, "Barrel", {0, 1.45f, 1.8f}, Quaternion::Euler(90, 0, 0)),
                   PrimitiveType::Cylinder, {0.22f, 1.2f, 0.22f}, dark);
      for (float x : {-1.4f, 1.4f})
        parts::Shape(*parts::Child(*root, "Track", {x, 0.45f, 0}), PrimitiveType::Box,
                     {0.5f, 0.8f, 5.2f}, dark);
      break;
    case ModelKind::Helicopter:
      parts::Shape(*parts::Child(*root, "Cabin", {0, 1.4f, 0}), PrimitiveType::Sphere,
                   {2.2f, 2.0f, 3.0f}, v.color);
      parts::Shape(*parts::Child(*root, "Tail", {0, 1.6f, -2.8f}), PrimitiveType::Box,
                   {0.3f, 0.3f, 3.2f}, v.color);
      parts::Shape(*parts::Child(*root, "Rotor", {0, 2.6f, 0}), PrimitiveType::Box,
                   {0.2f, 0.05f, 7.0f}, dark);
      parts::Shape(*parts::Child(*root, "Skids", {0, 0.2f, 0}), PrimitiveType::Box,
                   {1.6f, 0.1f, 2.6f}, dark);
      break;
    case ModelKind::Plane:
      // Tipped about X like the tank's barrel, so the capsule lies along the plane's length
      // instead of standing on end.
      parts::Shape(*parts::Child(*root, "Fuselage", {0, 1.2f, 0}, Quaternion::Euler(90, 0, 0)),
                   PrimitiveType::Capsule, {1.2f, 3.0f, 1.2f}, v.color);
      parts::Shape(*parts::Child(*root, "Wings", {0, 1.2f, 0.4f}), PrimitiveType::Box,
                   {8.0f, 0.12f, 1.4f}, v.color);
      parts::Shape(*parts::Child(*root, "Tail", {0, 2.0f, -2.6f}), PrimitiveType::Box,
                   {0.12f, 1.2f, 0.9f}, v.color);
      parts::Shape(*parts::Child(*root, "Stabiliser", {0, 1.3f, -2.6f}), PrimitiveType::Box,
                   {2.6f, 0.1f, 0.7f}, v.color);
      break;
  }
  // Models start hidden because a line-up's models share one stage and get no position of their
  // own; showing several at once would draw them through each other.
  root->SetActive(false);
  return root;
}

// Scene content of a selection screen: hides the main panel while it shows, turns the stage
// and shows each button's lock badge while its vehicle is locked.
class SelectionStage : public Behaviour {
 public:
  Ref<SelectionScreen> screen;
  Ref<GameObject> mainPanel;
  Ref<Transform> stage;
  // Parallel to the screen's props: badge i belongs to lock i.
  std::vector<Ref<GameObject>> badges;
  // At 20 degrees per second, a full turn of the stage takes 18 seconds.
  float degreesPerSecond = 20.0f;

  // Runs when the panel is switched on, so whatever code opens a selection screen need not hide
  // the main panel itself. Nothing in this class shows the main panel again.
  void OnEnable() override {
    if (GameObject* m = mainPanel.get()) m->SetActive(false);
  }
  void Update() override {
    // Scaling by the frame time keeps the turning speed the same at any frame rate.
    if (Transform* t = stage.get()) t->Rotate(Vector3(0, degreesPerSecond * Time::deltaTime(), 0));
    // Lock states are read again on each update, so a badge disappears soon after its vehicle is
    // unlocked, with no event needed. The stage turns even if the screen is gone, since this check
    // comes after the rotation.
    SelectionScreen* s = screen.get();
    if (!s) return;
    for (size_t i = 0; i < badges.size(); ++i)
      if (GameObject* b = badges[i].get())
        b->SetActive(i < s->props.size() && s->props[i].isLocked);
  }
};

// A selection screen: title, a row of vehicle buttons (label, picture, selection mark, lock
// badge), a stage with one display model per vehicle, and the continue button.
SelectionScreen* BuildSelectionScreen(const std::string& name, const std::string& title,
                                      Transform* parent, GameObject* mainPanel, MainMenu* menu,
                                      const std::vector<StageVehicle>& lineUp) {
  auto* panel = ui::Group(name, parent, false);
  auto* screen = panel->AddComponent<SelectionScreen>();
  screen->mainMenu = menu;
  Transform* p = panel->transform();
  ui::Picture("TopBar", p, ui::kPanel, {0.5f, 1.0f}, {0, 0}, {1920, 240});
  ui::Label("Title", p, title, {0.5f, 1.0f}, {0, -90}, {1200, 120}, 64);
  ui::Picture("BottomBar", p, ui::kPanel, {0.5f, 0.0f}, {0, 0}, {1920, 490});

  // Created without a parent, so the stage stands in the world and not under the canvas. Switching
  // the panel off therefore does not switch the stage off, and its models have to be hidden
  // individually.
  auto* stageObject = GameObject::Create(name + "Stage");
  stageObject->transform()->set_position(Vector3(0, 1.4f, 11.0f));
  stageObject->transform()->set_localEulerAngles(Vector3(0, 35, 0));

  auto* row = ui::Group("Vehicles", p, true);
  const float width = 200.0f, gap = 20.0f;
  // Centres the row on x = 0. Eight vehicles with a step of 220 start at -0.5 * 7 * 220 = -770 and
  // end at 770; three start at -220 and end at 220.
  const float first = -0.5f * (static_cast<float>(lineUp.size()) - 1.0f) * (width + gap);
  std::vector<Ref<GameObject>> badges;
  for (size_t i = 0; i < lineUp.size(); ++i) {
    const StageVehicle& v = lineUp[i];
    const std::string vehicleName(VehicleTypeName(v.type));
    Vector2 at{first + static_cast<float>(i) * (width + gap), 300};
    // No click handler is given here. The button is handed to the screen through vehicleButtons
    // below, at the same index as its vehicle.
    Button* button = ui::MakeButton(vehicleName + "Btn", row->transform(), vehicleName,
                                    {0.5f, 0.0f}, at, {width, 130}, nullptr);
    // Relies on the caption being the button's first child, so this must stay in step with how
    // MakeButton builds a button. The caption moves to the lower edge to leave room for the
    // picture.
    Transform* label = button->transform()->GetChild(0);
    label->GetComponent<RectLayout>()->Place({0.5f, 0.0f}, {0, 8}, {width, 40});
    label->GetComponent<Text>()->set_fontSize(24);
    ui::Picture("Picture", button->transform(), v.color, {0.5f, 1.0f}, {0, -12}, {110, 50});
    auto* mark = ui::Picture("Selected", button->transform(), ui::kAccent, {0.5f, 1.0f}, {0, 6},
                             {width, 10});
    mark->gameObject()->SetActive(false);
    // An ad unlock takes precedence over a coin price when both are set. A lock priced at 500
    // coins reads "500 coins". A free vehicle gets "Locked", but that badge stays hidden while
    // isLocked is false.
    std::string badgeText = v.lock.unlockByAD      ? "Watch ad"
                            : v.lock.unlockByCoins ? std::to_string(v.lock.price) + " coins"
                                                   : "Locked";
    auto* badge =
        ui::Label("Lock", button->transform(), badgeText, {0.5f, 1.0f}, {0, 44}, {width, 36}, 22);
    badge->set_color(ui::kAccent);
    // Starts hidden; SelectionStage shows it on an update if the vehicle is locked.
    badge->gameObject()->SetActive(false);
    badges.emplace_back(badge->gameObject());

    // These four lists and the badges are filled together, one entry per vehicle, so a single
    // index finds the lock, model, name, button and badge. Adding to one without the others would
    // shift the pairing for all later vehicles.
    screen->props.push_back(v.lock);
    screen->vehicles.emplace_back(DisplayModel(v, stageObject->transform()));
    screen->vehicleSprites.push_back(vehicleName);
    screen->vehicleButtons.emplace_back(button);
  }
  ui::MakeButton(
      "ContinueBtn", p, "Continue", {0.5f, 0.0f}, {0, 110}, {420, 110},
      [s = Ref<SelectionScreen>(screen)] {
        if (SelectionScreen* sc = s.get()) sc->OnSelectFunc();
      },
      ui::kAccent);

  // Placed on the panel itself so that enabling the panel triggers OnEnable, which hides the main
  // panel.
  auto* stage = panel->AddComponent<SelectionStage>();
  stage->screen = screen;
  stage->mainPanel = mainPanel;
  stage->stage = stageObject->transform();
  stage->badges = std::move(badges);
  return screen;
}

// The string is the prefix followed by the type's name, so it differs between vehicles as long as
// their type names differ. A free vehicle has all three flags off and no price.
LockProps Free(VehicleType t) {
  return {"Vehicle_" + std::string(VehicleTypeName(t)), false, false, false, 0};
}
// Locked at first and opened by watching an ad, so the price is left at zero.
LockProps ByAd(VehicleType t) {
  return {"Vehicle_" + std::string(VehicleTypeName(t)), true, true, false, 0};
}
// Locked at first and opened for `price` coins; the ad flag stays off, so the badge shows the
// price.
LockProps ByCoins(VehicleType t, int price) {
  return {"Vehicle_" + std::string(VehicleTypeName(t)), true, false, true, price};
}

// The order here is the left-to-right order of the buttons and the index used in all the screen's
// lists. Each row names its type twice, once for the vehicle and once for its lock, and the two
// must agree. Each of the three line-ups begins with a free vehicle, so there is one to pick
// without an ad or coins.
std::vector<StageVehicle> Cars() {
  using V = VehicleType;
  return {
      {V::Ferrari, {0.85f, 0.1f, 0.1f, 1}, Free(V::Ferrari)},
      {V::Lambourghini, {0.95f, 0.75f, 0.1f, 1}, Free(V::Lambourghini)},
      {V::Mustang, {0.15f, 0.35f, 0.85f, 1}, ByAd(V::Mustang)},
      {V::Bhugati, {0.1f, 0.1f, 0.3f, 1}, ByAd(V::Bhugati)},
      {V::NissanGTR, {0.75f, 0.75f, 0.8f, 1}, ByCoins(V::NissanGTR, 500)},
      {V::Pigani, {0.2f, 0.6f, 0.3f, 1}, ByCoins(V::Pigani, 1000)},
      {V::BatCar, {0.12f, 0.12f, 0.12f, 1}, ByAd(V::BatCar)},
      {V::MonsterTruck, {0.9f, 0.45f, 0.1f, 1}, ByCoins(V::MonsterTruck, 2000)},
  };
}

// This short row shows all three lock kinds: free, by ad and for 300 coins.
std::vector<StageVehicle> Bikes() {
  using V = VehicleType;
  return {
      {V::CBRBike, {0.85f, 0.15f, 0.15f, 1}, Free(V::CBRBike)},
      {V::NinjaBike, {0.2f, 0.7f, 0.2f, 1}, ByAd(V::NinjaBike)},
      {V::ATV, {0.6f, 0.5f, 0.2f, 1}, ByCoins(V::ATV, 300)},
  };
}

// Nothing here costs coins: the tank is free and the other two are opened by ads.
std::vector<StageVehicle> SecondaryVehicles() {
  using V = VehicleType;
  return {
      {V::Tank, {0.35f, 0.42f, 0.25f, 1}, Free(V::Tank)},
      {V::Helicopter, {0.2f, 0.3f, 0.6f, 1}, ByAd(V::Helicopter)},
      {V::AeroPlane, {0.85f, 0.85f, 0.9f, 1}, ByAd(V::AeroPlane)},
  };
}

// --- the profile editor ---

// A text field under its caption, at `position` from `anchor`.
InputField* Field(const std::string& name, Transform* parent, const std::string& caption,
                  Vector2 anchor, Vector2 position, int limit, InputField::ContentType type) {
  // With centred pivots, the 80-high field reaches 40 above its position and the 60-high caption
  // starts 45 above it, which leaves a gap of 5 between them.
  Text* label = ui::Label(name + "Caption", parent, caption, anchor, {position.x, position.y + 75},
                          {400, 60}, 36);
  Image* back =
      ui::Picture(name, parent, Color(0.95f, 0.95f, 0.95f, 1.0f), anchor, position, {400, 80});
  // Both rectangles must be placed by their centres for the caption offset above to hold. The
  // casts give the braced list a single element type, since Text and Image pointers differ.
  for (Component* c : {static_cast<Component*>(label), static_cast<Component*>(back)})
    c->GetComponent<RectLayout>()->pivot = {0.5f, 0.5f};
  auto* field = back->gameObject()->AddComponent<InputField>();
  field->set_characterLimit(limit);
  field->set_contentType(type);
  Text* shown = ui::Label("Text", back->transform(), "", {0.5f, 0.5f}, {0, 0}, {380, 70}, 36);
  shown->set_color(Color(0.05f, 0.05f, 0.05f, 1.0f));
  Text* hint = ui::Label("Placeholder", back->transform(), "", {0.5f, 0.5f}, {0, 0}, {380, 70}, 36);
  hint->set_color(Color(0.5f, 0.5f, 0.5f, 1.0f));
  field->textComponent = shown;
  field->placeholder = hint;
  return field;
}

// A grid of picture buttons around `center` (from `anchor`), `columns` to a row, each with its
// selection mark as child 0. The handlers are wired by the profile editor when it opens.
std::vector<Ref<Button>> PictureGrid(const std::string& stem, Transform* parent, size_t count,
                                     size_t columns, Vector2 anchor, Vector2 center, Vector2 size,
                                     const std::vector<Color>& colors) {
  std::vector<Ref<Button>> buttons;
  const float gap = 30.0f;
  // Division rounded up, so a partly filled last row counts: five flags in three columns give (5 +
  // 2) / 3 = 2 rows. `columns` must not be zero.
  const size_t rows = (count + columns - 1) / columns;
  for (size_t i = 0; i < count; ++i) {
    const size_t row = i / columns, column = i % columns;
    // The last row holds whatever is left over. For five flags in three columns, row 1 has 5 - 1 *
    // 3 = 2 buttons.
    const size_t inRow = row + 1 < rows ? columns : count - row * columns;
    // Each row is centred by its own length. Flags 110 wide with the gap of 30 step by 140, so the
    // full row sits at -140, 0 and 140 and the row of two at -70 and 70, relative to the centre.
    const float x =
        center.x +
        (static_cast<float>(column) - 0.5f * (static_cast<float>(inRow) - 1)) * (size.x + gap);
    // Subtracted because y grows upwards while rows count downwards. Two rows of 70-high flags
    // land 50 above and 50 below the centre.
    const float y = center.y - (static_cast<float>(row) - 0.5f * (static_cast<float>(rows) - 1)) *
                                   (size.y + gap);
    auto* go = GameObject::Create(stem + std::to_string(i), parent);
    go->AddComponent<RectLayout>()->Place(anchor, {x, y}, size)->pivot = {0.5f, 0.5f};
    // Colours repeat when there are more buttons than colours. The list must not be empty, because
    // its size is the divisor.
    go->AddComponent<Image>()->set_color(colors[i % colors.size()]);
    auto* mark =
        ui::Picture("Selected", go->transform(), ui::kAccent, {0.5f, 0.0f}, {0, -14}, {size.x, 10});
    mark->gameObject()->SetActive(false);
    buttons.emplace_back(go->AddComponent<Button>());
  }
  return buttons;
}

// The editor keeps its controls in the left and right columns: the medium-rectangle ad it shows
// takes the middle of the screen.
Profile* BuildProfile(Transform* root, MainMenu* menu) {
  using ui::Column;
  auto* profileObject = ui::AdPanel("ProfilePanel", root, ui::kPanel, false);
  auto* profile = profileObject->AddComponent<Profile>();
  Transform* t = profileObject->transform();
  profile->menu = menu;
  // The lengths of these two lists set the number of buttons in the grids below, so adding a name
  // also adds a button.
  profile->avatars = {"Avatar0", "Avatar1", "Avatar2", "Avatar3"};
  profile->flags = {"FlagUS", "FlagGB", "FlagIN", "FlagPK", "FlagBR"};
  ui::BandTitle("Title", t, "Profile", 56);

  // The avatar page is active at first and the name page is not; the Next button swaps them.
  auto* avatarPage = ui::Group("AvatarPage", t, true);
  ui::ColumnLabel("Hint", avatarPage->transform(), "Choose your avatar", Column::Left, 210, 36);
  profile->avatarButtons = PictureGrid(
      "Avatar", avatarPage->transform(), profile->avatars.size(), 2, ui::ColumnAnchor(Column::Left),
      ui::ColumnPosition(Column::Left, 20), {150, 150},
      {{0.9f, 0.5f, 0.3f, 1}, {0.3f, 0.6f, 0.9f, 1}, {0.5f, 0.8f, 0.4f, 1}, {0.8f, 0.4f, 0.8f, 1}});

  auto* namePage = ui::Group("NamePage", t, false);
  Transform* n = namePage->transform();
  profile->playerNameField =
      Field("NameField", n, "Name", ui::ColumnAnchor(Column::Left),
            ui::ColumnPosition(Column::Left, 140), 16, InputField::ContentType::Standard);
  profile->ageField =
      Field("AgeField", n, "Age", ui::ColumnAnchor(Column::Left),
            ui::ColumnPosition(Column::Left, -40), 3, InputField::ContentType::IntegerNumber);
  // A child of the name page, so although it is active itself it appears only once the name page
  // is shown.
  auto* countryPage = ui::Group("CountryPage", n, true);
  ui::ColumnLabel("Country", countryPage->transform(), "Country", Column::Right, 210, 36);
  profile->flagButtons =
      PictureGrid("Flag", countryPage->transform(), profile->flags.size(), 3,
                  ui::ColumnAnchor(Column::Right), ui::ColumnPosition(Column::Right, 80), {110, 70},
                  {{0.7f, 0.2f, 0.2f, 1},
                   {0.2f, 0.3f, 0.7f, 1},
                   {0.95f, 0.6f, 0.2f, 1},
                   {0.1f, 0.5f, 0.2f, 1},
                   {0.2f, 0.7f, 0.3f, 1}});
  profile->avatarPanel = avatarPage;
  profile->profilePanel = namePage;
  profile->countryPanel = countryPage;

  // Shared by the field listeners and the buttons below, each of which checks it before calling
  // into the profile.
  Ref<Profile> ref(profile);
  profile->playerNameField->onValueChanged.AddListener([ref](const std::string& text) {
    if (Profile* p = ref.get()) p->OnInputChange(text);
  });
  profile->ageField->onValueChanged.AddListener([ref](const std::string& text) {
    if (Profile* p = ref.get()) p->OnAgeInputChange(text);
  });

  // The avatar is saved before the pages swap. The swap does not depend on the result, so Next
  // moves on whatever SaveAvatar does.
  ui::ColumnButton("NextBtn", avatarPage->transform(), "Next", Column::Left, -260,
                   [ref, a = Ref<GameObject>(avatarPage), b = Ref<GameObject>(namePage)] {
                     if (Profile* p = ref.get()) p->SaveAvatar();
                     if (a) a->SetActive(false);
                     if (b) b->SetActive(true);
                   },
                   ui::kAccent, {360, 100});
  ui::ColumnButton("SaveBtn", n, "Save", Column::Left, -260,
                   [ref] {
                     if (Profile* p = ref.get()) p->Save();
                   },
                   ui::kAccent, {360, 100});
  // Attached to the panel and not to a page, so it can be used on both pages. It closes without
  // calling Save, and it must take the ad down as well, since hiding the panel does not do that
  // here.
  ui::ColumnButton("CloseBtn", t, "Close", Column::Right, -260,
                   [g = Ref<GameObject>(profileObject)] {
                     if (g) g->SetActive(false);
                     AdsManager::HideMrec();
                   },
                   ui::kButton, {300, 100});
  return profile;
}

// --- the settings dialog ---

// Scene content: the switch captions say what each switch is set to.
class SwitchCaptions : public Behaviour {
 public:
  Ref<Text> sound;
  Ref<Text> music;
  // Reads the saved values on each update instead of listening for changes, so the captions follow
  // the switches whichever code changes them.
  void Update() override {
    if (Text* t = sound.get()) t->set_text(SaveData::Sound.Get() ? "Sound: on" : "Sound: off");
    if (Text* t = music.get()) t->set_text(SaveData::Music.Get() ? "Music: on" : "Music: off");
  }
};

// The sound and music switches. The Settings component sits on an object that is active from
// the start, so the stored switch states reach the mixer without opening the dialog.
void BuildSettings(GameObject* panel) {
  auto* settings = GameObject::Create("Settings")->AddComponent<Settings>();
  settings->mixer = GameMixer();
  settings->onSprite = "SwitchOn";
  settings->offSprite = "SwitchOff";
  Ref<Settings> ref(settings);
  // In the left column: the dialog shares the screen with the medium-rectangle ad.
  Button* sound = ui::ColumnButton("SoundBtn", panel->transform(), "Sound", ui::Column::Left, 80,
                                   [ref] {
                                     if (Settings* s = ref.get()) s->ToggleSound();
                                   },
                                   ui::kButton, {380, 110});
  Button* music = ui::ColumnButton("MusicBtn", panel->transform(), "Music", ui::Column::Left, -70,
                                   [ref] {
                                     if (Settings* s = ref.get()) s->ToggleMusic();
                                   },
                                   ui::kButton, {380, 110});
  // The Settings object lives outside the dialog, so it is given the images of the dialog's
  // buttons to work with.
  settings->soundImage = sound->image();
  settings->musicImage = music->image();
  auto* captions = panel->AddComponent<SwitchCaptions>();
  // As on the vehicle buttons, the caption is expected to be the button's first child.
  captions->sound = sound->transform()->GetChild(0)->GetComponent<Text>();
  captions->music = music->transform()->GetChild(0)->GetComponent<Text>();
}

}  // namespace

// Builds the whole menu in one pass and wires it through the MainMenu component. Siblings under
// the canvas are drawn in creation order, so moving a block changes what covers what: main panel,
// dialogs, selection screens, customization, rating popup, loading.
void BuildMainMenuScene(Scene&) {
  auto* cameraObject = GameObject::Create("MenuCamera");
  cameraObject->AddComponent<Camera>()->backgroundColor = Color(0.10f, 0.12f, 0.18f, 1.0f);
  cameraObject->set_tag("MainCamera");
  GameObject::Create("BuildManager")->AddComponent<BuildManager>();

  auto* menuObject = GameObject::Create("MainMenu");
  auto* menu = menuObject->AddComponent<MainMenu>();
  menu->loadingTime = 5.0f;
  // The configured address wins when it is set, otherwise the built-in one is used. It is read
  // once here, so setting it after the scene is built has no effect on this menu.
  menu->privacyPolicyUrl = MainMenu::configuredPrivacyPolicyUrl.empty()
                               ? std::string("https://example.com/city-sandbox/privacy")
                               : MainMenu::configuredPrivacyPolicyUrl;

  auto* canvas = ui::Canvas("MenuCanvas", 0);
  Transform* root = canvas->transform();

  // Main panel. Its buttons are made first so every dialog is drawn above them; the settings
  // dialog is reached through a slot filled once it exists.
  auto settingsSlot = std::make_shared<Ref<GameObject>>();
  // Also handed to the selection and customization screens; the former hide it when they open.
  auto* main = ui::Group("MainPanel", root, true);
  Transform* m = main->transform();
  ui::Label("Title", m, "CitySandbox", {0.5f, 1.0f}, {0, -140}, {1400, 160}, 96);
  menu->avatarImage = ui::Picture("Avatar", m, Color::white(), {0, 1}, {110, -110}, {140, 140});
  menu->userNameText = ui::Label("UserName", m, "", {0, 1}, {380, -110}, {360, 80}, 40);
  ui::MakeButton("PlayBtn", m, "Play", {0.5f, 0.5f}, {0, 0}, {520, 160},
                 Call(menu, &MainMenu::Play), ui::kAccent);
  ui::MakeButton("ZombieModeBtn", m, "Zombie mode", {0.5f, 0.5f}, {0, 170}, {420, 100},
                 Call(menu, &MainMenu::PlayZombieMode), ui::kDanger);
  // The handler shares ownership of the slot, so it sees the panel that is stored there later. It
  // opens the dialog first and then tells the menu.
  ui::MakeButton("SettingsBtn", m, "Settings", {0.5f, 0.5f}, {-300, -220}, {360, 110},
                 [settingsSlot, setting = Call(menu, &MainMenu::Setting)] {
                   if (GameObject* panel = settingsSlot->get()) panel->SetActive(true);
                   setting();
                 });
  // Looks up profilePanel at the moment of the click, so the button can be made before the editor
  // exists.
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

  // The settings and quit dialogs come with the medium-rectangle ad: title above it, buttons
  // beside it.
  auto* settingsPanel = ui::AdPanel("SettingsPanel", root, ui::kPanel, false);
  ui::BandTitle("Title", settingsPanel->transform(), "Settings", 56);
  // Hides the dialog before the menu's own closing step runs.
  ui::ColumnButton("CloseBtn", settingsPanel->transform(), "Close", ui::Column::Right, 0,
                   [close = Show(settingsPanel, false), m2 = Call(menu, &MainMenu::SettingClose)] {
                     close();
                     m2();
                   });
  *settingsSlot = settingsPanel;
  BuildSettings(settingsPanel);

  // From here on the Profile button has a panel to open.
  menu->profilePanel = BuildProfile(root, menu);

  auto* quitPanel = ui::AdPanel("QuitPanel", root, ui::kPanel, false);
  ui::BandTitle("Question", quitPanel->transform(), "Quit the game?", 56);
  ui::ColumnButton("YesBtn", quitPanel->transform(), "Yes", ui::Column::Left, 0,
                   Call(menu, &MainMenu::Quit), ui::kDanger);
  ui::ColumnButton("NoBtn", quitPanel->transform(), "No", ui::Column::Right, 0,
                   Call(menu, &MainMenu::QuitNo));
  // The menu gets the panel itself because the Quit and No buttons only call menu methods and do
  // not switch the dialog directly.
  menu->quitPanel = quitPanel;

  // The vehicle selection screens; each continue button leads to the next step.
  SelectionScreen* cars =
      BuildSelectionScreen("CarSelectionPanel", "Choose a car", root, main, menu, Cars());
  SelectionScreen* bikes =
      BuildSelectionScreen("BikeSelectionPanel", "Choose a bike", root, main, menu, Bikes());
  SelectionScreen* others = BuildSelectionScreen("SecondaryVehiclePanel", "Choose a vehicle", root,
                                                 main, menu, SecondaryVehicles());
  // Chains the steps: cars lead to bikes, bikes to the secondary vehicles, and those start the
  // game. A new screen has to be linked in here between its neighbours.
  cars->OnSelect.AddListener(Call(menu, &MainMenu::OpenBikeSelection));
  bikes->OnSelect.AddListener(Call(menu, &MainMenu::OpenSecondaryVehicleSelection));
  others->OnSelect.AddListener(Call(menu, &MainMenu::StartGame));
  // The menu needs the panels as objects so that it can open and close them as the steps advance.
  menu->carSelectionPanel = cars->gameObject();
  menu->bikeSelectionPanel = bikes->gameObject();
  menu->secondaryVehiclePanel = others->gameObject();

  BuildCustomizationScreen(root, main, menu);

  // The rating popup comes up over the menu after a minute there; only loading covers it.
  BuildRatingPopup(root);

  // The loading screen is drawn above everything else.
  auto* loading = ui::AdPanel("LoadingPanel", root, Color(0.02f, 0.02f, 0.04f, 1.0f), false);
  ui::BandTitle("Title", loading->transform(), "Loading", 56);
  // The menu keeps the bar as well as the panel, so it can show progress while the loading screen
  // is up.
  menu->loadingFillBar =
      ui::FillBar("LoadingBar", loading->transform(), {0.5f, 1.0f}, {0, -150}, {1000, 30});
  menu->loadingPanel = loading;
}

}  // namespace cs
