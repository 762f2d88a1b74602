/*
 * Turns a finished humanoid body into one with exchangeable hair, hats, masks and clothes,
 * described as a list of CustomizationData. Head items are modelled as one object per variant,
 * with the first left switched on; clothes instead share one material per item and offer a texture
 * per colour. The table in Names() fixes the item numbers and variant order that the rest relies
 * on. The body must already be built, preferably from WardrobeBaseLook, because joints and
 * garments are found by name.
 */
#include "content/characters/wardrobe.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include "abilities/customization_handler.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

namespace {

// The first variant is the one worn at the start.
struct ItemNames {
  const char* item;
  std::vector<const char*> variants;
};

// An item's place in this table is its number everywhere else: ModelVariants and Dyed look it up,
// and DressWardrobe fills its result in the same order. Reordering it means changing those calls
// as well. The table is built on the first call and shared by reference afterwards.
const std::array<ItemNames, kWardrobeItemCount>& Names() {
  static const std::array<ItemNames, kWardrobeItemCount> names = {{
      {"Hair", {"Short", "Long", "Mohawk", "BuzzCut"}},
      {"Hat", {"None", "Cap", "Beanie", "CowboyHat"}},
      {"Shirt", {"Orange", "Blue", "White", "Green", "Red"}},
      {"Trousers", {"Denim", "Black", "Khaki"}},
      {"Shoes", {"Black", "White", "Brown", "Red"}},
      {"Mask", {"None", "Balaclava", "Helmet"}},
  }};
  return names;
}

constexpr Color kHair{0.16f, 0.10f, 0.06f, 1.0f};
// Equal to HumanoidLook's default skin, so the skin in the balaclava's slit matches a body that
// keeps that default.
constexpr Color kSkin{0.88f, 0.70f, 0.54f, 1.0f};

Color Darker(Color c) {
  return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
}

// Holds only the dyed items, so item 2 is found at index 0. Colours are in the order of the
// variant names, and Dyed reads a name for each colour, so a list here must not be longer than its
// names.
const std::array<std::vector<Color>, 3> kDyes = {{
    // Shirt
    {{0.85f, 0.45f, 0.12f, 1},
     {0.18f, 0.38f, 0.82f, 1},
     {0.93f, 0.93f, 0.90f, 1},
     {0.22f, 0.58f, 0.30f, 1},
     {0.80f, 0.14f, 0.16f, 1}},
    // Trousers
    {{0.20f, 0.28f, 0.48f, 1}, {0.11f, 0.11f, 0.12f, 1}, {0.62f, 0.55f, 0.38f, 1}},
    // Shoes
    {{0.09f, 0.08f, 0.08f, 1},
     {0.92f, 0.92f, 0.90f, 1},
     {0.40f, 0.24f, 0.12f, 1},
     {0.78f, 0.12f, 0.12f, 1}},
}};

// The offset goes on the transform here, so a rotation turns the piece about its own middle and
// not about the head joint.
ShapeRenderer* Piece(GameObject& on, const char* name, PrimitiveType p, Vector3 size, Color color,
                     Vector3 at, Quaternion rotation = Quaternion::identity()) {
  auto* go = GameObject::Create(name, on.transform());
  go->transform()->set_localPosition(at);
  go->transform()->set_localRotation(rotation);
  auto* s = go->AddComponent<ShapeRenderer>();
  s->primitive = p;
  s->size = size;
  s->color = color;
  return s;
}

// An item's holder under the head and one empty object per variant: the pieces go on these.
std::vector<GameObject*> ModelVariants(Transform& head, int item) {
  const ItemNames& n = Names()[static_cast<size_t>(item)];
  auto* holder = GameObject::Create(n.item, &head);
  std::vector<GameObject*> variants;
  // "None" gets an object too; it simply stays without pieces, so variant numbers keep matching
  // the names.
  for (const char* v : n.variants) variants.push_back(GameObject::Create(v, holder->transform()));
  return variants;
}

CustomizationData Models(const std::vector<GameObject*>& variants) {
  CustomizationData data;
  for (GameObject* v : variants) data.Variant.emplace_back(v);
  // Starts at 1 so that variant 0 remains visible; without this all the variants would show at
  // once.
  for (size_t i = 1; i < variants.size(); ++i) variants[i]->SetActive(false);
  return data;
}

// Head space: the face is a sphere 0.21 wide, 0.24 tall, centred 0.1 above the neck joint;
// +Z is the way the face looks.
CustomizationData Hair(Transform& head) {
  // Indices follow the names: 0 Short, 1 Long, 2 Mohawk, 3 BuzzCut.
  std::vector<GameObject*> v = ModelVariants(head, 0);
  using P = PrimitiveType;
  Piece(*v[0], "Top", P::Sphere, {0.225f, 0.15f, 0.235f}, kHair, {0, 0.17f, -0.008f});

  Piece(*v[1], "Top", P::Sphere, {0.23f, 0.16f, 0.24f}, kHair, {0, 0.17f, -0.01f});
  Piece(*v[1], "Back", P::Box, {0.21f, 0.2f, 0.07f}, kHair, {0, 0.05f, -0.085f});
  Piece(*v[1], "Tail", P::Capsule, {0.06f, 0.09f, 0.06f}, kHair, {0, -0.04f, -0.12f},
        Quaternion::Euler(-15, 0, 0));

  // Only just larger than the face, 0.215 against 0.21 wide, so it reads as a thin layer on the
  // scalp.
  Piece(*v[2], "Shaved", P::Sphere, {0.215f, 0.13f, 0.225f}, Color(0.30f, 0.22f, 0.16f, 1),
        {0, 0.165f, -0.005f});
  // Spans y from 0.21 to 0.30. The shaved dome ends at 0.23, so the crest is rooted in it and
  // stands 0.07 clear.
  Piece(*v[2], "Crest", P::Box, {0.035f, 0.09f, 0.22f}, kHair, {0, 0.255f, -0.01f});

  Piece(*v[3], "Stubble", P::Sphere, {0.214f, 0.125f, 0.224f}, Color(0.36f, 0.27f, 0.20f, 1),
        {0, 0.168f, -0.004f});
  return Models(v);
}

CustomizationData Hat(Transform& head) {
  // Nothing is added to v[0], the "None" variant. The cap's crown is larger than the Long hair
  // dome, 0.24 against 0.23 wide and topping out at 0.265 against 0.25, so it sits over the hair.
  std::vector<GameObject*> v = ModelVariants(head, 1);
  using P = PrimitiveType;
  const Color red{0.78f, 0.12f, 0.14f, 1}, wool{0.20f, 0.45f, 0.42f, 1};
  const Color leather{0.45f, 0.28f, 0.14f, 1};
  // A baseball cap: a rounded crown over the top of the head and a peak out front.
  Piece(*v[1], "Crown", P::Sphere, {0.24f, 0.15f, 0.25f}, red, {0, 0.19f, -0.005f});
  Piece(*v[1], "Peak", P::Box, {0.19f, 0.015f, 0.12f}, red, {0, 0.19f, 0.15f},
        Quaternion::Euler(-8, 0, 0));
  Piece(*v[1], "Button", P::Sphere, {0.025f, 0.02f, 0.025f}, red, {0, 0.265f, -0.005f});
  // A beanie: a tall knitted dome with a turned-up band and a bobble.
  Piece(*v[2], "Dome", P::Sphere, {0.24f, 0.2f, 0.25f}, wool, {0, 0.2f, -0.005f});
  Piece(*v[2], "Band", P::Cylinder, {0.245f, 0.025f, 0.255f}, Color(0.16f, 0.36f, 0.34f, 1),
        {0, 0.15f, -0.005f});
  // The dome's top is at 0.3 and the bobble reaches down to 0.275, so the two join.
  Piece(*v[2], "Bobble", P::Sphere, {0.07f, 0.07f, 0.07f}, Color(0.93f, 0.93f, 0.9f, 1),
        {0, 0.31f, -0.005f});
  // A cowboy hat: a wide brim and a tall crown with a band.
  Piece(*v[3], "Brim", P::Cylinder, {0.44f, 0.008f, 0.44f}, leather, {0, 0.2f, 0});
  Piece(*v[3], "Crown", P::Cylinder, {0.2f, 0.06f, 0.22f}, leather, {0, 0.265f, 0});
  // Slightly wider than the crown, 0.205 against 0.2; at equal size the two surfaces would
  // coincide.
  Piece(*v[3], "Band", P::Cylinder, {0.205f, 0.015f, 0.225f}, Color(0.12f, 0.08f, 0.05f, 1),
        {0, 0.222f, 0});
  return Models(v);
}

CustomizationData Mask(Transform& head) {
  std::vector<GameObject*> v = ModelVariants(head, 5);
  using P = PrimitiveType;
  const Color knit{0.1f, 0.1f, 0.11f, 1}, eye{0.08f, 0.08f, 0.1f, 1};
  // A balaclava: the whole head in black knit, skin and eyes only through the slit.
  Piece(*v[1], "Hood", P::Sphere, {0.26f, 0.31f, 0.3f}, knit, {0, 0.125f, 0.01f});
  // The hood swallows the face, so a patch of skin is laid on its front instead of cutting a hole.
  Piece(*v[1], "EyeSlit", P::Box, {0.14f, 0.045f, 0.03f}, kSkin, {0, 0.118f, 0.145f});
  // The body's own eyes end at z = 0.122, behind the slit's front at 0.16. This second pair
  // reaches 0.168 and so shows.
  for (float side : {-1.0f, 1.0f})
    Piece(*v[1], "Eye", P::Box, {0.035f, 0.03f, 0.02f}, eye, {side * 0.042f, 0.118f, 0.158f});
  // A motorbike helmet: a glossy shell, a dark visor across the eyes and a chin guard.
  const Color shell{0.92f, 0.75f, 0.10f, 1};
  Piece(*v[2], "Shell", P::Sphere, {0.29f, 0.32f, 0.3f}, shell, {0, 0.13f, -0.005f});
  // Its front, at 0.155, stands just proud of the shell's 0.145.
  Piece(*v[2], "Visor", P::Box, {0.2f, 0.085f, 0.04f}, Color(0.08f, 0.1f, 0.16f, 1),
        {0, 0.125f, 0.135f});
  Piece(*v[2], "ChinGuard", P::Box, {0.18f, 0.07f, 0.06f}, Darker(shell), {0, 0.045f, 0.125f});
  return Models(v);
}

// Gives all parts with the listed names one shared material, so changing that material's texture
// recolours the whole garment together. The renderers' own colours are left as they were.
CustomizationData Dyed(GameObject& body, int item, std::initializer_list<const char*> parts) {
  const ItemNames& n = Names()[static_cast<size_t>(item)];
  CustomizationData data;
  data.isTextureChange = true;
  data.ItemMaterial = std::make_shared<Material>(std::string(n.item) + "Cloth");
  // Only items 2 to 4 have dyes; trousers, item 3, use list 1.
  const std::vector<Color>& dyes = kDyes[static_cast<size_t>(item - 2)];
  for (size_t i = 0; i < dyes.size(); ++i)
    data.TextureVariants.push_back(
        {std::string(n.item) + n.variants[i], TexturePattern::Plain, dyes[i], 0.5f});
  // Puts on the first colour straight away, before anything is chosen. It needs at least one dye
  // in the list.
  data.ItemMaterial->set_mainTexture(data.TextureVariants.front());
  // Passing true includes inactive objects, so hidden parts are dyed as well.
  for (ShapeRenderer* r : body.GetComponentsInChildren<ShapeRenderer>(true))
    for (const char* part : parts)
      if (r->gameObject()->name() == part) r->sharedMaterial = data.ItemMaterial;
  return data;
}

}  // namespace

// Any number outside the table gives an empty string.
std::string WardrobeItemName(int item) {
  if (item < 0 || item >= kWardrobeItemCount) return "";
  return Names()[static_cast<size_t>(item)].item;
}

// Item 2, variant 1 gives "Blue"; item 3, variant 3 gives an empty string because trousers have
// three variants.
std::string WardrobeVariantName(int item, int variant) {
  if (item < 0 || item >= kWardrobeItemCount) return "";
  const auto& variants = Names()[static_cast<size_t>(item)].variants;
  if (variant < 0 || variant >= static_cast<int>(variants.size())) return "";
  return variants[static_cast<size_t>(variant)];
}

// Bald keeps BuildHumanoidBody from adding hair beneath the wardrobe's, and white cloth brings no
// colour of its own to the dyes.
HumanoidLook WardrobeBaseLook() {
  HumanoidLook look;
  look.hairStyle = HairStyle::Bald;
  look.shirt = Color::white();
  look.trousers = Color::white();
  look.shoes = Color::white();
  return look;
}

// Call it once per body, after BuildHumanoidBody, since each call creates a new set of pieces.
std::vector<CustomizationData> DressWardrobe(GameObject& root) {
  // Sized up front so that item numbers index it directly, and so that a root without the expected
  // joints still returns a full list of empty items.
  std::vector<CustomizationData> items(kWardrobeItemCount);
  Transform* body = root.transform()->Find("Body");
  Transform* head = body ? body->Find("Hips/Spine/Chest/Neck/Head") : nullptr;
  if (!body || !head) return items;
  // Shoes with a rounded toe (dyed with the rest of the shoe) on a rubber sole.
  for (const char* foot :
       {"Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", "Hips/RightUpperLeg/RightLowerLeg/RightFoot"})
    if (Transform* f = body->Find(foot)) {
      // Has to exist before the shoes are dyed below, because Dyed only reaches parts present at
      // that moment. The name "Shoe" gets it included, while "Sole" keeps the rubber its own
      // colour.
      Piece(*f->gameObject(), "Shoe", PrimitiveType::Sphere, {0.112f, 0.075f, 0.1f}, Color::white(),
            {0, -0.045f, 0.17f});
      Piece(*f->gameObject(), "Sole", PrimitiveType::Box, {0.118f, 0.022f, 0.29f},
            Color(0.86f, 0.85f, 0.8f, 1), {0, -0.081f, 0.065f});
    }
  items[0] = Hair(*head);
  items[1] = Hat(*head);
  // Forearms are included only when the look had long sleeves, since bare ones are named "Skin".
  items[2] = Dyed(*body->gameObject(), 2, {"Shirt", "Sleeve", "Collar"});
  items[3] = Dyed(*body->gameObject(), 3, {"Trousers"});
  items[4] = Dyed(*body->gameObject(), 4, {"Shoe"});
  items[5] = Mask(*head);
  // The belt was derived from the white trousers and would be plain grey. It is not among the dyed
  // parts, so it gets a fixed brown.
  for (ShapeRenderer* r : body->gameObject()->GetComponentsInChildren<ShapeRenderer>(true))
    if (r->gameObject()->name() == "Belt") r->color = Color(0.14f, 0.1f, 0.07f, 1);
  return items;
}

// The handler is added even if no body is found; its items are then empty.
CustomizationHandler* AddWardrobeHandler(GameObject& root) {
  auto* handler = root.AddComponent<CustomizationHandler>();
  handler->CustomizationItems = DressWardrobe(root);
  return handler;
}

}  // namespace cs
