/*
 * Makes the weapon objects the player carries and the touch controls that work them.
 * AddWeaponsToPlayer runs first and returns the WeaponSelection that BuildWeaponControls then
 * wires to buttons. The two share one slot number, from 0 for bare hands to 4 for the rocket
 * launcher: it indexes the selection's weapon list, the labels and the wheel buttons, so their
 * orders must agree. Presses go from a button to the selection, and onWeaponEquipped carries the
 * new slot back to the labels. The button handlers hold Ref handles and test them at each press
 * instead of keeping raw pointers.
 */
#include "content/abilities/player_weapons.h"

#include <array>
#include <cmath>
#include <string>

#include "abilities/dash_motion.h"
#include "abilities/weapon_selection.h"
#include "content/damage/damage_parts.h"
#include "content/scenes/ui_kit.h"
#include "game/game_controller.h"
#include "game/my_toggle.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/packages/third_person/humanoid_rig.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/packages/weapons/shooter_weapon.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// Where the weapons sit, in the character's space (its origin is the middle of the capsule).
const Vector3 kRightHand{0.32f, 0.25f, 0.35f};
// The grip, in the hand's own space.
const Vector3 kInHand{0.0f, -0.07f, 0.02f};
// Degrees; it replaces the camera's own field of view only while the aim toggle is on.
constexpr float kAimFieldOfView = 30.0f;

// One row per gun. The launcher's damage and range are zero because its shots are Projectile
// objects, which carry their own damage. The length in size.z also decides where the gun and its
// muzzle are placed.
struct GunModel {
  const char* name;
  float damage;
  float range;
  float fireInterval;
  Vector3 size;
  Color color;
};

// Slots 1 to 4; slot 0 is the bare hands.
constexpr std::array<GunModel, 4> kGuns = {{
    {"Pistol", 20.0f, 60.0f, 0.35f, {0.07f, 0.14f, 0.28f}, {0.20f, 0.20f, 0.22f, 1.0f}},
    {"AK47", 15.0f, 90.0f, 0.1f, {0.08f, 0.12f, 0.85f}, {0.35f, 0.25f, 0.15f, 1.0f}},
    {"Sniper", 90.0f, 250.0f, 1.2f, {0.06f, 0.10f, 1.25f}, {0.15f, 0.22f, 0.15f, 1.0f}},
    {"RocketLauncher", 0.0f, 0.0f, 1.2f, {0.18f, 0.18f, 1.0f}, {0.30f, 0.40f, 0.20f, 1.0f}},
}};

// Indexed by slot, so it has one more entry than kGuns: kGuns[i] belongs to slot i + 1, as the
// AK47 row at index 1 does to "AK-47" at index 2.
constexpr std::array<const char*, WeaponSelection::kSlotCount> kSlotLabels = {
    "Punch", "Pistol", "AK-47", "Sniper", "Rocket"};

// Built on the first call and kept, so the pool and the rocket's impactEffect refer to the same
// template. A fresh template per call would break that match.
const TemplateRef& ExplosionTemplate() {
  static const TemplateRef t = MakeTemplate("Explosion", [](GameObject& root) {
    AddExplosionEffect(root, 1.0f, 7);
    root.AddComponent<PoolMember>()->returnAfter = 1.8f;
  });
  return t;
}

// Also built once. The damage of a rocket hit is set here, not in kGuns.
const TemplateRef& RocketTemplate() {
  static const TemplateRef t = MakeTemplate("Rocket", [](GameObject& root) {
    auto* shape = root.AddComponent<ShapeRenderer>();
    shape->size = Vector3(0.14f, 0.14f, 0.5f);
    shape->color = Color(0.9f, 0.9f, 0.85f, 1.0f);
    auto* rocket = root.AddComponent<Projectile>();
    rocket->speed = 35.0f;
    rocket->damage = 120.0f;
    rocket->explosionRadius = 4.0f;
    rocket->lifetime = 4.0f;
    rocket->impactEffect = ExplosionTemplate();
  });
  return t;
}

// Builds one gun as a plain box under the holder and returns it inactive, so no gun shows until
// something activates it.
ShooterWeapon* MakeGun(const GunModel& model, Transform* holder) {
  auto* go = GameObject::Create(model.name, holder);
  // The box is centred on its object, so moving it forward by half its length puts its rear end at
  // the grip: the AK47, 0.85 long, sits at z = 0.425.
  go->transform()->set_localPosition(Vector3(0, 0, model.size.z * 0.5f));
  auto* shape = go->AddComponent<ShapeRenderer>();
  shape->size = model.size;
  shape->color = model.color;
  auto* gun = go->AddComponent<ShooterWeapon>();
  gun->damage = model.damage;
  gun->range = model.range;
  gun->fireInterval = model.fireInterval;
  go->SetActive(false);
  return gun;
}

// Accepts a null button, which lets callers pass the result of a Ref lookup straight in. A button
// without a Text below it is left alone.
void SetLabel(Button* button, const std::string& text) {
  if (!button) return;
  if (Text* label = button->GetComponentInChildren<Text>(true)) label->set_text(text);
}

// The little "AD" badge in a locked weapon button's corner.
GameObject* AdBadge(Transform* button) {
  // The badge lies over the button's corner; without this it would take the taps meant for the
  // button.
  Image* badge = ui::Picture("AdBadge", button, ui::kDanger, {1, 1}, {10, 10}, {64, 44});
  badge->set_raycastTarget(false);
  ui::Label("Label", badge->transform(), "AD", {0.5f, 0.5f}, {0, 0}, {64, 44}, 26);
  return badge->gameObject();
}

}  // namespace

// A player without a shooter or animator still gets all the weapon objects. The missing pointer is
// stored as null in the selection, and without an animator the dash animation is not added.
WeaponSelection* AddWeaponsToPlayer(GameObject& player) {
  auto* shooter = player.GetComponent<ShooterManager>();
  auto* animator = player.GetComponent<Animator>();
  if (!shooter) Log::Warning("AddWeaponsToPlayer: the player has no shooter; guns stay unused");
  if (animator) AddDashAnimation(*animator);

  // The scene's pools: rockets and their explosions are reused rather than rebuilt.
  auto* pools = GameObject::Create("WeaponPools")->AddComponent<PoolManager>();
  // Only the rocket pool is kept in a variable, because the launcher needs it. Explosions are
  // reached through the rocket's impactEffect template.
  ObjectPool* rockets = pools->AddPool(RocketTemplate(), 3, 8);
  pools->AddPool(ExplosionTemplate(), 3, 8);

  // In the right hand of the body, which holds a gun forward; a character without one carries
  // them at its right side.
  auto* rig = player.GetComponent<HumanoidRig>();
  // Null both when there is no rig and when the rig has no right hand. The parent and the offset
  // below test the same pointer, because kInHand is measured from the hand and kRightHand from the
  // character.
  Transform* hand = rig ? rig->bone(HumanoidBone::RightHand) : nullptr;
  auto* holder = GameObject::Create("Weapons", hand ? hand : player.transform());
  holder->transform()->set_localPosition(hand ? kInHand : kRightHand);

  auto* weapons = GameObject::Create("WeaponSelection")->AddComponent<WeaponSelection>();
  weapons->shooterManager = shooter;
  weapons->animator = animator;

  // Bare hands get a weapon object too, with no shape and default values, so that a slot number
  // can index shooterWeapons directly. Leaving it out would shift every gun down by one.
  auto* hands = GameObject::Create("Hands", holder->transform())->AddComponent<ShooterWeapon>();
  hands->gameObject()->SetActive(false);
  weapons->shooterWeapons.emplace_back(hands);
  for (const GunModel& model : kGuns)
    weapons->shooterWeapons.emplace_back(MakeGun(model, holder->transform()));

  // The rocket launcher fires rockets from its front end instead of a ray.
  ShooterWeapon* launcherWeapon = weapons->shooterWeapons.back().get();
  // The launcher's origin is the middle of its box, so half the length reaches the front and 0.1
  // more clears it: 1.0 * 0.5 + 0.1 = 0.6.
  auto* muzzle = GameObject::Create("Muzzle", launcherWeapon->transform());
  muzzle->transform()->set_localPosition(Vector3(0, 0, kGuns.back().size.z * 0.5f + 0.1f));
  auto* launcher = launcherWeapon->gameObject()->AddComponent<Launcher>();
  launcher->mode = LaunchMode::Projectile;
  launcher->muzzle = muzzle->transform();
  launcher->owner = player.transform();
  launcher->projectilePool = rockets;
  // The shooter's own interval paces the launcher.
  launcher->fireInterval = 0.0f;
  launcherWeapon->launcher = launcher;

  // A translucent blue shape just behind the character. It starts hidden and is handed to the
  // selection as dashParticle.
  auto* dash = GameObject::Create("DashParticle", player.transform());
  dash->transform()->set_localPosition(Vector3(0, 0, -0.6f));
  auto* trail = dash->AddComponent<ShapeRenderer>();
  trail->primitive = PrimitiveType::Sphere;
  trail->size = Vector3(0.9f, 1.6f, 0.9f);
  trail->color = Color(0.4f, 0.85f, 1.0f, 0.45f);
  dash->SetActive(false);
  weapons->dashParticle = dash;
  return weapons;
}

// Does nothing but log when the canvas or the controls are missing. A second call would add a
// second set of buttons and listeners.
void BuildWeaponControls(WeaponSelection& weapons, GameController& gc) {
  GameObject* canvas = gc.characterCanvas.get();
  GameObject* controls = gc.characterUI.get();
  if (!canvas || !controls) {
    Log::Warning("BuildWeaponControls: the controller has no character canvas or controls");
    return;
  }
  weapons.transform()->SetParent(canvas->transform(), false);
  weapons.playerControl = controls;
  Ref<WeaponSelection> self = &weapons;
  Transform* ui = controls->transform();

  // The attack button holds the touch button "Shoot": the character punches or fires.
  auto* attack = GameObject::Create("ShootBtn", ui);
  attack->AddComponent<RectLayout>()->Place({1, 0}, {-400, 110}, {210, 210});
  auto* attackImage = attack->AddComponent<Image>();
  attackImage->set_color(ui::kDanger);
  // The sprite is read once, here, so handSprite has to be set before this call to appear on the
  // button from the start.
  attackImage->set_sprite(weapons.handSprite);
  auto* pad = attack->AddComponent<OnScreenButton>();
  pad->buttonName = "Shoot";
  pad->label = kSlotLabels[0];
  weapons.shootImage = attackImage;

  // The aim button narrows the view while it is on.
  GameObject* cameraObject = gc.characterCamera.get();
  Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
  Ref<Camera> view = camera;
  // The view to go back to is the one the camera has now, not the one at the moment of aiming. The
  // 60 is never applied, since without a camera both listeners skip the change.
  const float normalView = camera ? camera->fieldOfView : 60.0f;
  Button* aimButton = ui::MakeButton("AimBtn", ui, "Aim", {1, 0}, {-420, 350}, {170, 110}, {});
  auto* aim = aimButton->gameObject()->AddComponent<MyToggle>();
  Ref<MyToggle> aimRef = aim;
  aimButton->onClick.AddListener([aimRef] {
    if (MyToggle* t = aimRef.get()) t->ToggleInteract();
  });
  Ref<Button> aimButtonRef = aimButton;
  aim->onToggleTrue.AddListener([view, aimButtonRef] {
    if (Camera* c = view.get()) c->fieldOfView = kAimFieldOfView;
    SetLabel(aimButtonRef.get(), "Aim ON");
  });
  aim->onToggleFalse.AddListener([view, aimButtonRef, normalView] {
    if (Camera* c = view.get()) c->fieldOfView = normalView;
    SetLabel(aimButtonRef.get(), "Aim");
  });
  // Aiming starts hidden. Nothing in this function shows the button again; the selection gets hold
  // of it through aimToggle.
  aimButton->gameObject()->SetActive(false);
  weapons.aimToggle = aim;

  ui::MakeButton(
      "DashBtn", ui, "Dash", {1, 0}, {-160, 380}, {180, 120},
      [self] {
        if (WeaponSelection* w = self.get()) w->PlayDashAbility();
      },
      ui::kAccent);

  // The weapon wheel: it covers the on-foot controls while it is open.
  GameObject* wheel = ui::Panel("WeaponWheel", canvas->transform(), Color(0, 0, 0, 0.55f), false);
  weapons.circleMenu = wheel;
  Ref<GameObject> wheelRef = wheel;
  Ref<GameObject> controlsRef = controls;
  // Above the height of a bottom banner.
  Button* weaponButton = ui::MakeButton("WeaponBtn", ui, kSlotLabels[0], {1, 0}, {-650, 200},
                                        {210, 110}, [wheelRef, controlsRef] {
                                          if (GameObject* w = wheelRef.get()) w->SetActive(true);
                                          if (GameObject* c = controlsRef.get())
                                            c->SetActive(false);
                                        });
  const char* buttonNames[WeaponSelection::kSlotCount] = {"PunchBtn", "PistolBtn", "Ak47Btn",
                                                          "SniperBtn", "RocketBtn"};
  for (int slot = 0; slot < WeaponSelection::kSlotCount; ++slot) {
    // Five slots spaced 72 degrees apart, clockwise from the top. Slot 0 is at 90 degrees, or (0,
    // 300); slot 1 is at 18 degrees, or about (285, 93).
    const float angle = 90.0f - 72.0f * static_cast<float>(slot);
    const float rad = angle * 3.14159265f / 180.0f;
    Vector2 at(300.0f * std::cos(rad), 300.0f * std::sin(rad));
    // The slot is captured by value, so each button keeps its own number. The handler only
    // selects; it does not close the wheel itself.
    Button* b = ui::MakeButton(buttonNames[slot], wheel->transform(), kSlotLabels[slot],
                               {0.5f, 0.5f}, at, {230, 130}, [self, slot] {
                                 if (WeaponSelection* w = self.get()) w->SelectWeapon(slot);
                               });
    // The layout places pivots; centre each button on its point of the wheel.
    b->GetComponent<RectLayout>()->pivot = {0.5f, 0.5f};
    // Only the last three slots get a badge; punch and pistol have none.
    if (slot == 2) weapons.ak47ADIcon = AdBadge(b->transform());
    if (slot == 3) weapons.sinperADIcon = AdBadge(b->transform());
    if (slot == 4) weapons.rocketADIcon = AdBadge(b->transform());
  }
  Button* close = ui::MakeButton("CloseBtn", wheel->transform(), "Close", {0.5f, 0.5f}, {0, 0},
                                 {200, 100}, [wheelRef, controlsRef] {
                                   if (GameObject* w = wheelRef.get()) w->SetActive(false);
                                   if (GameObject* c = controlsRef.get()) c->SetActive(true);
                                 });
  close->GetComponent<RectLayout>()->pivot = {0.5f, 0.5f};

  // The buttons say what is in hand.
  Ref<OnScreenButton> padRef = pad;
  Ref<Button> weaponButtonRef = weaponButton;
  // Slot 3 gives "Fire" and "Sniper". A slot outside the table gives "Fire" and "Weapon", so a bad
  // number never reads past the labels.
  weapons.onWeaponEquipped.AddListener([padRef, weaponButtonRef](int slot) {
    const bool known = slot >= 0 && slot < WeaponSelection::kSlotCount;
    if (OnScreenButton* p = padRef.get()) p->label = slot == 0 ? "Punch" : "Fire";
    SetLabel(weaponButtonRef.get(), known ? kSlotLabels[static_cast<size_t>(slot)] : "Weapon");
  });
}

}  // namespace cs
