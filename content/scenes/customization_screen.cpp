/*
 * Builds the wardrobe screen in two halves, a stage with the character and a canvas panel, and
 * ties both to one CharacterCustomization component. A wardrobe index links a button, a close-up
 * camera and a set of variants, so the shot table, the names and the item list must keep the same
 * order. The click handlers hold Refs and check the component before calling it. The menu's
 * Wardrobe button hides the main panel and enables the screen, and Back undoes this from the
 * overview.
 */
#include "content/scenes/customization_screen.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "abilities/character_customization.h"
#include "content/characters/humanoid_body.h"
#include "content/characters/wardrobe.h"
#include "content/scenes/ui_kit.h"
#include "game/main_menu.h"
#include "platform/core/transform.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// Far to the side of the vehicle stages, so no camera of the menu sees both.
constexpr Vector3 kStage{-60.0f, 0.0f, 0.0f};
constexpr Color kBackdrop{0.16f, 0.17f, 0.22f, 1.0f};

// "CowboyHat" -> "Cowboy Hat".
std::string Spaced(const std::string& name) {
  std::string out;
  for (char c : name) {
    // Each capital after the first character gets a space, so neighbouring capitals are split too:
    // "TShirt" becomes "T Shirt". The cast is needed because isupper is undefined for negative
    // char values.
    if (!out.empty() && std::isupper(static_cast<unsigned char>(c))) out += ' ';
    out += c;
  }
  return out;
}

// Where each item's camera stands and what it looks at, in the stage's space, and its view.
struct ItemShot {
  Vector3 eye;
  Vector3 target;
  float fieldOfView;
};

// The character faces the overview camera, turned a little to its left so the face and the
// side of the clothes both show. Each item sits in the upper two thirds of its picture: the
// caption and the SELECT button take the lower third.
const ItemShot kShots[kWardrobeItemCount] = {
    {{-0.35f, 1.85f, -1.7f}, {0, 1.62f, 0}, 30},  // hair
    {{-0.35f, 1.95f, -1.7f}, {0, 1.66f, 0}, 30},  // hat
    {{-0.7f, 1.5f, -3.0f}, {0, 1.31f, 0}, 36},    // shirt
    {{-0.7f, 0.75f, -3.5f}, {0, 0.38f, 0}, 38},   // trousers
    {{-0.7f, 0.95f, -2.1f}, {0, 0.1f, 0}, 32},    // shoes
    {{-0.35f, 1.85f, -1.7f}, {0, 1.62f, 0}, 30},  // mask
};

// Makes one camera of the stage from a shot given in the stage's space. It is returned inactive,
// so the caller has to put it where the screen's component can switch it on.
GameObject* StageCamera(const std::string& name, Transform* stage, const ItemShot& shot,
                        float depth) {
  auto* go = GameObject::Create(name, stage);
  go->transform()->set_localPosition(shot.eye);
  // LookAt takes a world point, while the shot's target is local to the stage. The hair target (0,
  // 1.62, 0) becomes (-60, 1.62, 0); unconverted, the camera would turn towards the world origin.
  go->transform()->LookAt(stage->TransformPoint(shot.target));
  auto* camera = go->AddComponent<Camera>();
  camera->fieldOfView = shot.fieldOfView;
  camera->nearClipPlane = 0.05f;
  camera->farClipPlane = 200.0f;
  camera->backgroundColor = kBackdrop;
  camera->depth = depth;
  go->set_tag("MainCamera");
  go->SetActive(false);
  return go;
}

// A round platform under the character and a curtain behind, lit by the menu's sun.
void StageSet(Transform* stage) {
  // Positions are local to the stage, so the whole set moves with it.
  auto add = [stage](const char* name, PrimitiveType p, Vector3 at, Vector3 size, Color color) {
    auto* go = GameObject::Create(name, stage);
    go->transform()->set_localPosition(at);
    auto* s = go->AddComponent<ShapeRenderer>();
    s->primitive = p;
    s->size = size;
    s->color = color;
  };
  add("Platform", PrimitiveType::Cylinder, {0, -0.06f, 0}, {2.4f, 0.06f, 2.4f},
      Color(0.32f, 0.34f, 0.4f, 1));
  add("PlatformRim", PrimitiveType::Cylinder, {0, -0.1f, 0}, {2.6f, 0.05f, 2.6f}, ui::kAccent);
  add("Floor", PrimitiveType::Box, {0, -0.2f, 2}, {30, 0.1f, 30}, Color(0.2f, 0.21f, 0.26f, 1));
  // The cameras stand at negative z and look towards positive z, which puts the curtain at z = 6
  // behind the character.
  add("Curtain", PrimitiveType::Box, {0, 4, 6}, {30, 10, 0.2f}, Color(0.24f, 0.2f, 0.3f, 1));
}

// Scene content: the edited item and the previewed variant, in words ("Hat: Cap (2 of 4)").
class VariantCaption : public Behaviour {
 public:
  Ref<CharacterCustomization> screen;
  Ref<Text> text;
  // Rebuilds the caption from the component's current values on each Update, so the arrow and item
  // buttons need not notify it.
  void Update() override {
    CharacterCustomization* s = screen.get();
    Text* t = text.get();
    // currentItem is used as an index below; a negative value or one past the list leaves the
    // caption as it was.
    if (!s || !t || s->currentItem < 0 ||
        s->currentItem >= static_cast<int>(s->CustomizationItems.size()))
      return;
    const int count =
        s->CustomizationItems[static_cast<size_t>(s->currentItem)].ItemVariants.VariantCount();
    // variantCounter counts from zero, so a value of 1 is shown as 2.
    t->set_text(WardrobeItemName(s->currentItem) + ": " +
                Spaced(WardrobeVariantName(s->currentItem, s->variantCounter)) + " (" +
                std::to_string(s->variantCounter + 1) + " of " + std::to_string(count) + ")");
  }
};

using Op = void (CharacterCustomization::*)();

// Turns a member function without arguments into a click handler. The Ref is looked up at each
// click, and a click does nothing when it yields null.
std::function<void()> Call(CharacterCustomization* screen, Op op) {
  return [s = Ref<CharacterCustomization>(screen), op] {
    if (CharacterCustomization* c = s.get()) (c->*op)();
  };
}

}  // namespace

// Builds the whole screen and returns its component. mainPanel must not be null, because the
// Wardrobe button is placed under it.
CharacterCustomization* BuildCustomizationScreen(Transform* canvas, GameObject* mainPanel,
                                                 MainMenu* menu) {
  auto* screenObject = GameObject::Create("CharacterCustomization");
  auto* screen = screenObject->AddComponent<CharacterCustomization>();
  Ref<CharacterCustomization> ref(screen);

  // The stage.
  auto* stageObject = GameObject::Create("CustomizationStage");
  stageObject->transform()->set_position(kStage);
  Transform* stage = stageObject->transform();
  StageSet(stage);
  auto* character = GameObject::Create("Character", stage);
  // A turn of 180 degrees would face the overview camera almost squarely; the other 20 give the
  // three-quarter view.
  character->transform()->set_localEulerAngles(Vector3(0, 200, 0));
  BuildHumanoidBody(*character, WardrobeBaseLook(), 0.0f);
  // The body has to exist before it is dressed. The result is indexed by wardrobe item without a
  // check, so it must hold at least kWardrobeItemCount entries.
  std::vector<CustomizationData> items = DressWardrobe(*character);
  GameObject* overview =
      StageCamera("OverviewCamera", stage, {{-0.45f, 1.2f, -4.4f}, {0, 1.0f, 0}, 42}, 1);

  // The canvas.
  auto* panel = ui::Group("CustomizationPanel", canvas, false);
  Transform* p = panel->transform();
  ui::Picture("TopBar", p, ui::kPanel, {0.5f, 1.0f}, {0, 0}, {1920, 150});
  ui::Label("Title", p, "Wardrobe", {0.5f, 1.0f}, {0, -75}, {1000, 110}, 64);

  auto* list = ui::Group("Items", p, true);
  for (int i = 0; i < kWardrobeItemCount; ++i) {
    const std::string name = WardrobeItemName(i);
    // Buttons run down the left edge at y = 330, 205, 80 and so on; the step of 125 leaves 20
    // between buttons 105 high. The handler captures i by value, so each button keeps its own
    // item.
    Button* button =
        ui::MakeButton(name + "Btn", list->transform(), name, {0.0f, 0.5f},
                       {100, 330.0f - 125.0f * static_cast<float>(i)}, {320, 105}, [ref, i] {
                         if (CharacterCustomization* c = ref.get()) c->SelectItem(i);
                       });
    ItemsData item;
    item.Camera = StageCamera(name + "Camera", stage, kShots[i], 2);
    item.m_Button = button;
    item.ItemVariants = std::move(items[static_cast<size_t>(i)]);
    // Appended in index order, so that the number passed to SelectItem is also the item's place in
    // this list.
    screen->CustomizationItems.push_back(std::move(item));
  }

  auto* hint = ui::Group("Overview", p, true);
  ui::Label("Hint", hint->transform(), "Pick an item to change it", {0.5f, 1.0f}, {0, -200},
            {1000, 70}, 40);

  auto* edit = ui::Group("Edit", p, false);
  Transform* e = edit->transform();
  ui::MakeButton("LeftBtn", e, "<", {0.5f, 0.5f}, {-330, 0}, {140, 160},
                 Call(screen, &CharacterCustomization::LeftClick));
  ui::MakeButton("RightBtn", e, ">", {0.5f, 0.5f}, {330, 0}, {140, 160},
                 Call(screen, &CharacterCustomization::RightClick));
  // Starts empty; VariantCaption writes the text once an item is being edited.
  Text* caption = ui::Label("Variant", e, "", {0.5f, 0.0f}, {0, 300}, {1000, 70}, 44);
  screen->VariantSelectButton =
      ui::MakeButton("SelectBtn", e, "SELECT", {0.5f, 0.0f}, {0, 190}, {380, 110},
                     Call(screen, &CharacterCustomization::SelectVariant), ui::kAccent);
  // Placed on the Edit group because the caption matters only while that group is shown.
  auto* captions = edit->AddComponent<VariantCaption>();
  captions->screen = screen;
  captions->text = caption;

  // Back: from an item to the overview, from the overview to the menu.
  ui::MakeButton("BackBtn", p, "Back", {0, 0}, {100, 80}, {320, 100},
                 [ref, edit = Ref<GameObject>(edit), main = Ref<GameObject>(mainPanel)] {
                   CharacterCustomization* c = ref.get();
                   if (!c) return;
                   // The Edit group's own active flag tells which step Back takes, so no separate
                   // state is kept. While an item is open, the first press returns to the overview
                   // and leaves the screen up; the next press closes it.
                   if (edit && edit->activeSelf()) {
                     c->DefaultView();
                     return;
                   }
                   c->EnableCustomization(false);
                   if (main) main->SetActive(true);
                 });
  ui::MakeButton(
      "ContinueBtn", p, "Play", {1, 0}, {-230, 80}, {380, 110},
      [m = Ref<MainMenu>(menu)] {
        if (MainMenu* mm = m.get()) mm->ContinueFromCustomization();
      },
      ui::kAccent);

  // These lists sort the objects by when they are shown: in the overview, while an item is edited,
  // and for as long as the screen is open. A new object needs a place in one of them or under an
  // object already listed.
  screen->DefaultViewObjects = {overview, hint};
  screen->ItemSelectedObjects = {edit};
  screen->CustomizationScreenObjects = {panel, stageObject};
  // The panel was created inactive already; switching off the stage as well keeps the character
  // and set out of the menu until the screen opens.
  stageObject->SetActive(false);

  ui::MakeButton("CustomizeBtn", mainPanel->transform(), "Wardrobe", {0.5f, 0.5f}, {0, -360},
                 {360, 110}, [ref, main = Ref<GameObject>(mainPanel)] {
                   if (main) main->SetActive(false);
                   if (CharacterCustomization* c = ref.get()) c->EnableCustomization(true);
                 });
  return screen;
}

}  // namespace cs
