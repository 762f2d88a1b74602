// The gameplay scene: ground, the player character, the session controller with every camera
// and control set it switches (each with the phone's sticks and buttons), the HUD with the dash
// counter, and the panels of the ad break, death, revive, loading, world weapons and cheats. The
// city is added by BuildCity.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "abilities/mobile_phone.h"
#include "abilities/weapon_selection.h"
#include "animals/animal_camera.h"
#include "content/abilities/phone.h"
#include "content/abilities/player_weapons.h"
#include "content/animals/animal_templates.h"
#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/damage/damage_parts.h"
#include "content/police/police_hud.h"
#include "content/police/police_units.h"
#include "content/scenes/build_list.h"
#include "content/scenes/gameplay_hud.h"
#include "content/scenes/rating_panel.h"
#include "content/scenes/ui_kit.h"
#include "content/vehicles/aircraft_and_boats.h"
#include "content/vehicles/player_character.h"
#include "content/vehicles/train_template.h"
#include "content/vehicles/vehicle_templates.h"
#include "content/world/ad_boards.h"
#include "content/world/stunt_ramps.h"
#include "content/world/vehicle_markers.h"
#include "content/zombies/zombie_templates.h"
#include "game/build_manager.h"
#include "game/game_controller.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/input/input.h"
#include "platform/packages/helicopter/helicopter_camera.h"
#include "platform/packages/motorbike/bike_camera.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/traffic/traffic_lane.h"
#include "platform/packages/vehicle_physics/car_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "vehicles/vehicle_interaction.h"
#include "world/police_system.h"
#include "world/zombie_manager.h"

namespace cs {

namespace {

using Op = void (GameController::*)();

std::function<void()> Call(GameController* gc, Op op) {
  return [g = Ref<GameController>(gc), op] {
    if (GameController* c = g.get()) (c->*op)();
  };
}

std::function<void()> Hide(GameObject* go) {
  return [g = Ref<GameObject>(go)] {
    if (GameObject* o = g.get()) o->SetActive(false);
  };
}

GameObject* CameraObject(const std::string& name, Vector3 position, bool active) {
  auto* go = GameObject::Create(name, position);
  go->AddComponent<Camera>();
  go->SetActive(active);
  return go;
}

// The phone's sticks and Jump, Roll and Shoot buttons under a control set. Every set puts them
// in the same places, so a thumb finds Jump on foot where it finds it on the bike; the right
// hand's column is spaced so the look stick, the on-foot Dash and Enter buttons and Jump do not
// overlap. Centres are measured from the bottom-right corner.
GameObject* PhoneControls(Transform* set) {
  GameObject* controls = BuildPhoneControls(set);
  struct Spot {
    const char* name;
    Vector2 centre;
    float size;
  };
  const Spot spots[] = {{"LookStick", {-230, 230}, 260},
                        {"JumpButton", {-250, 590}, 150},
                        {"RollButton", {-520, 560}, 150},
                        {"ShootButton", {-560, 250}, 150}};
  for (const Spot& s : spots) {
    Transform* t = controls->transform()->Find(s.name);
    RectLayout* layout = t ? t->gameObject()->GetComponent<RectLayout>() : nullptr;
    if (!layout) continue;
    layout->Place({1, 0}, s.centre, {s.size, s.size})->pivot = {0.5f, 0.5f};
  }
  return controls;
}

// What a control set does with one of the phone's controls: hides it where the vehicle does not
// read it, or names it after what it does there (the train's Jump brakes).
struct ControlUse {
  const char* object;
  const char* label;  // null: not shown
};

// A vehicle control set: a group with the phone's controls and the exit button.
GameObject* ControlSet(const std::string& name, Transform* canvas, GameController* gc,
                       std::initializer_list<ControlUse> uses) {
  auto* set = ui::Group(name, canvas, false);
  GameObject* controls = PhoneControls(set->transform());
  for (const ControlUse& use : uses) {
    Transform* t = controls->transform()->Find(use.object);
    if (!t) continue;
    if (!use.label) {
      t->gameObject()->SetActive(false);
    } else if (auto* button = t->gameObject()->GetComponent<OnScreenButton>()) {
      button->label = use.label;
    }
  }
  ui::MakeButton("ExitBtn", set->transform(), "Exit", {1, 1}, {-150, -220}, {220, 110},
                 Call(gc, &GameController::OnExitBtnClick), ui::kDanger);
  return set;
}

// A car's or a motorbike's controls: the stick drives and steers, Handbrake (cars) and Horn sit
// under the right thumb, and the exit button above them. The look stick and Jump, Roll and
// Shoot would do nothing here, so they are not shown.
GameObject* DriveControlSet(const std::string& name, Transform* canvas, GameController* gc,
                            bool handbrake) {
  auto* set = ui::Group(name, canvas, false);
  GameObject* controls = BuildPhoneControls(set->transform());
  for (const char* unused : {"LookStick", "JumpButton", "RollButton", "ShootButton"})
    if (Transform* t = controls->transform()->Find(unused)) t->gameObject()->SetActive(false);
  struct Pad {
    const char* object;
    const char* button;
    const char* label;
    Vector2 centre;
    float size;
  };
  const Pad brake{"HandbrakeButton", "Handbrake", "Brake", {-260, 260}, 240};
  const Pad horn{"HornButton", "Horn", "Horn", handbrake ? Vector2(-540, 230) : Vector2(-260, 260),
                 handbrake ? 150.0f : 200.0f};
  // Under their own group, which the tank's controls replace while they are shown.
  auto* pads = ui::Group("DrivePads", controls->transform(), true);
  for (const Pad& p : handbrake ? std::vector<Pad>{brake, horn} : std::vector<Pad>{horn}) {
    auto* go = GameObject::Create(p.object, pads->transform());
    go->AddComponent<RectLayout>()->Place({1, 0}, p.centre, {p.size, p.size})->pivot = {0.5f, 0.5f};
    auto* pad = go->AddComponent<OnScreenButton>();
    pad->buttonName = p.button;
    pad->label = p.label;
  }
  ui::MakeButton("ExitBtn", set->transform(), "Exit", {1, 1}, {-150, -220}, {220, 110},
                 Call(gc, &GameController::OnExitBtnClick), ui::kDanger);
  return set;
}

// A vehicle's own fire button, left of the look stick and below Roll.
Button* FireButton(Transform* parent, std::function<void()> onClick) {
  return ui::MakeButton("FireBtn", parent, "Fire", {1, 0}, {-420, 360}, {180, 120},
                        std::move(onClick), ui::kDanger);
}

// Every traffic car comes from the same template; each is named after its lane and its place
// among that lane's cars ("TrafficCar_Block11_0"), so the log and test scripts can tell them
// apart.
void NameTrafficCars(Scene& scene) {
  std::map<std::string, int> perLane;
  for (const auto& go : scene.objects()) {
    if (go->transform()->parent()) continue;
    auto* driver = go->GetComponentInChildren<TrafficCar>(true);
    TrafficLane* lane = driver ? driver->lane.get() : nullptr;
    if (!lane) continue;
    const std::string& laneName = lane->gameObject()->name();
    go->set_name("TrafficCar_" + laneName + "_" + std::to_string(perLane[laneName]++));
  }
}

}  // namespace

void BuildGamePlayScene(Scene& scene) {
  auto* sun = GameObject::Create("Sun", Vector3(0, 50, 0), Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>();

  auto* ground = GameObject::Create("Ground");
  auto* groundShape = ground->AddComponent<ShapeRenderer>();
  groundShape->primitive = PrimitiveType::Plane;
  groundShape->size = Vector3(50, 1, 50);
  groundShape->color = Color(0.30f, 0.45f, 0.28f, 1.0f);

  // The player character.
  auto* player = GameObject::Create("Player", Vector3(0, 1, 0));
  player->set_tag("Player");
  auto* character = player->AddComponent<VehicleInteraction>();
  auto* thirdPerson = player->AddComponent<ThirdPersonController>();
  character->thirdPersonController = thirdPerson;
  character->animator = player->AddComponent<Animator>();
  auto* swimming = player->AddComponent<Swimming>();

  auto* characterCamera = CameraObject("CharacterCamera", Vector3(0, 4, -8), true);
  characterCamera->set_tag("MainCamera");
  characterCamera->transform()->LookAt(Vector3(0, 1, 0));
  DressPlayerCharacter(*player, *characterCamera);

  auto* police = GameObject::Create("PoliceSystem")->AddComponent<PoliceSystem>();
  auto* zombies = GameObject::Create("ZombieManager")->AddComponent<ZombieManager>();
  SetUpZombieMode(*zombies->gameObject(), player->transform());
  auto* weapons = AddWeaponsToPlayer(*player);

  // The ad boards along the roads round the car park, and the stunt ramps they frame.
  const CityLayout cityLayout = LoadCityLayout(DefaultCityLayoutPath());
  BuildStuntRamps(cityLayout);
  GameObject* immersiveAds = BuildImmersiveAds(cityLayout);

  auto* gcObject = GameObject::Create("GameController");
  auto* gc = gcObject->AddComponent<GameController>();
  gc->currentGameMode = GameMode::Simple;
  gc->immersiveAds = immersiveAds;
  gc->policeSystem = police;
  gc->vehicleInteraction = character;
  gc->weaponSelection = weapons;
  gc->swimming = swimming;
  gc->zombieManager = zombies;
  gc->sfxAudioSource = gcObject->AddComponent<AudioSource>();
  gc->characterCamera = characterCamera;
  SetUpPoliceUnits(*gc);
  thirdPerson->onDead.AddListener(Call(gc, &GameController::Dead));

  // Vehicle cameras, all off until their switch.
  gc->carCamera = CameraObject("CarCamera", Vector3(0, 3, -6), false)->AddComponent<CarCamera>();
  gc->heliCamera =
      CameraObject("HeliCamera", Vector3(0, 6, -12), false)->AddComponent<HelicopterCamera>();
  gc->bikeCamera = CameraObject("BikeCamera", Vector3(0, 2, -5), false)->AddComponent<BikeCamera>();
  gc->animalCamera =
      CameraObject("AnimalCamera", Vector3(0, 3, -6), false)->AddComponent<AnimalCamera>();
  // Above and behind the rider, far enough back for the elephant.
  gc->animalCamera->FollowPointFraming = Vector2(0.0f, 2.4f);
  gc->animalCamera->DefaultDistance = 8.0f;
  gc->trainCamera =
      CameraObject("TrainCamera", Vector3(0, 6, -14), false)->AddComponent<AnimalCamera>();
  // High behind the locomotive, so the coaches behind it are in the picture.
  gc->trainCamera->FollowPointFraming = Vector2(0.0f, 3.5f);
  gc->trainCamera->MaxDistance = 24.0f;
  gc->trainCamera->DefaultDistance = 16.0f;
  gc->aeroPlaneCamera = CameraObject("AeroPlaneCamera", Vector3(0, 4, -14), false);
  gc->boatCamera = CameraObject("BoatCamera", Vector3(0, 4, -10), false);

  // --- UI ---
  auto* canvasObject = ui::Canvas("GameCanvas", 0);
  Transform* canvas = canvasObject->transform();

  auto* hud = ui::Group("HUD", canvas, true);
  ui::Picture("DashIcon", hud->transform(), ui::kAccent, {1, 1}, {-260, -70}, {90, 90});
  gc->powerUpCountText =
      ui::Label("DashCount", hud->transform(), "5", {1, 1}, {-160, -70}, {120, 90}, 48);
  ui::MakeButton("BackBtn", hud->transform(), "Menu", {0, 1}, {120, -70}, {200, 90},
                 Call(gc, &GameController::MainMenu));
  Button* cheatButton = ui::MakeButton("CheatBtn", hud->transform(), "Cheats", {0, 1}, {340, -70},
                                       {200, 90}, Call(gc, &GameController::OnCheatBtnClick));
  gc->HUD = hud;
  BuildCashLabel(hud->transform());
  SetUpPoliceSystem(*police, hud->transform(), player->transform());
  BuildGameplayHud(hud->transform(), *player, cityLayout);

  auto* characterCanvas = ui::Group("CharacterCanvas", canvas, true);
  auto* characterUI = ui::Group("CharacterUI", characterCanvas->transform(), true);
  GameObject* onFootPad = PhoneControls(characterUI->transform());
  gc->characterCanvas = characterCanvas;
  gc->characterUI = characterUI;
  BuildWeaponControls(*weapons, *gc);
  // On foot the weapons' attack button holds "Shoot" and shows what is in hand; a second Shoot
  // pad beside it would only be in the way.
  if (Transform* attack = characterUI->transform()->Find("ShootBtn"))
    if (attack->gameObject()->GetComponent<OnScreenButton>())
      if (Transform* pad = onFootPad->transform()->Find("ShootButton"))
        pad->gameObject()->SetActive(false);

  // Above the right hand's column of controls.
  auto* enter = ui::MakeButton("EnterBtn", canvas, "Enter", {1, 0.5f}, {-160, 200}, {220, 120},
                               Call(gc, &GameController::OnDoorBtnClick), ui::kAccent);
  ui::Picture("AdBadge", enter->transform(), ui::kDanger, {1, 1}, {0, 0}, {50, 50})
      ->gameObject()
      ->SetActive(false);
  gc->enterBtn = enter->gameObject();

  auto* carCanvas = DriveControlSet("CarCanvas", canvas, gc, true);
  auto* tankButtons = ui::Group("TankUiBtns", carCanvas->transform(), false);
  FireButton(tankButtons->transform(), [] { TouchInput::PressButton("Shoot"); });
  // The tank turns its turret with the look stick; the car's brake and horn make way for it.
  auto* turret = GameObject::Create("LookStick", tankButtons->transform());
  turret->AddComponent<RectLayout>()->Place({1, 0}, {-260, 260}, {300, 300})->pivot = {0.5f, 0.5f};
  auto* turretStick = turret->AddComponent<OnScreenStick>();
  turretStick->horizontalAxis = "Horizontal1";
  turretStick->verticalAxis = "Vertical1";
  if (Transform* drivePads = carCanvas->transform()->Find("TouchControls/DrivePads"))
    carCanvas->AddComponent<ui::ShownUnless>()->Watch(drivePads->gameObject(), tankButtons);
  gc->carCanvas = carCanvas;
  gc->tankUiBtns = tankButtons;
  gc->bikeUI = DriveControlSet("BikeUI", canvas, gc, false);
  // Each set shows only what its vehicle reads: the helicopter and the aeroplane fly with both
  // sticks, an animal walks, looks round and jumps, the train's Jump brakes and its Roll sounds
  // the horn, a boat steers with one stick.
  constexpr ControlUse kNoJump{"JumpButton", nullptr}, kNoRoll{"RollButton", nullptr},
      kNoShoot{"ShootButton", nullptr}, kNoLook{"LookStick", nullptr};
  auto* heliUI = ControlSet("HeliUI", canvas, gc, {kNoJump, kNoRoll, kNoShoot});
  FireButton(heliUI->transform(), Call(gc, &GameController::LaunchHelicopterWeapon));
  gc->HeliUI = heliUI;
  gc->animalUI = ControlSet("AnimalUI", canvas, gc, {kNoRoll, kNoShoot});
  gc->trainUI = ControlSet("TrainUI", canvas, gc,
                           {{"JumpButton", "Brake"}, {"RollButton", "Horn"}, kNoShoot});
  gc->aeroPlaneUI = ControlSet("AeroPlaneUI", canvas, gc, {kNoJump, kNoRoll, kNoShoot});
  gc->boatUI = ControlSet("BoatUI", canvas, gc, {kNoLook, kNoJump, kNoRoll, kNoShoot});

  // Panels above the controls, in the order they stack. The cheat button takes the phone out
  // and puts the on-foot controls away until it is closed or a call brings a vehicle. Each panel
  // shown with the medium-rectangle ad keeps the middle of the screen for it: its title above,
  // its buttons beside it.
  constexpr Color kDim{0.04f, 0.05f, 0.08f, 0.82f};
  RegisterVehicleTemplates();
  auto* phone = BuildPhone(canvas, *gc, *player);
  gc->cheatPanel = phone->gameObject();
  cheatButton->onClick.AddListener([controls = Ref<GameObject>(characterUI)] {
    if (GameObject* o = controls.get()) o->SetActive(false);
  });

  auto* weaponPanel = ui::AdPanel("WeaponUnlockPanel", canvas, kDim, false);
  ui::BandTitle("Title", weaponPanel->transform(), "Watch an ad to take this weapon", 52);
  gc->weaponUnlockWatchAdBtn = ui::ColumnButton("WatchAdBtn", weaponPanel->transform(), "Watch ad",
                                                ui::Column::Left, 0, {}, ui::kAccent);
  ui::ColumnButton("CloseBtn", weaponPanel->transform(), "Close", ui::Column::Right, 0,
                   [hide = Hide(weaponPanel), close = Call(gc, &GameController::CloseWeaponBtn)] {
                     hide();
                     close();
                   });
  gc->weaponUnlockPanel = weaponPanel;

  auto* fail = ui::AdPanel("FailPanel", canvas, Color(0.4f, 0.0f, 0.0f, 0.45f), false);
  ui::BandTitle("Wasted", fail->transform(), "WASTED", 96);
  gc->failPanel = fail;

  auto* revive = ui::AdPanel("ReviveByAdPanel", canvas, kDim, false);
  ui::BandTitle("Title", revive->transform(), "Revive?", 64);
  ui::ColumnButton("ReviveBtn", revive->transform(), "Revive (ad)", ui::Column::Left, 0,
                   Call(gc, &GameController::ShowAdForRevive), ui::kAccent);
  ui::ColumnButton("NoBtn", revive->transform(), "No thanks", ui::Column::Right, 0,
                   Call(gc, &GameController::DontRevive));
  gc->reviveByAdPanel = revive;

  auto* adTimer = ui::Panel("AdTimerPanel", canvas, Color(0, 0, 0, 0.6f), false);
  ui::Label("Note", adTimer->transform(), "Ad break coming up...", {0.5f, 0.5f}, {0, 0},
            {1000, 120}, 56);
  gc->adTimerPanel = adTimer;

  auto* adBreak = ui::AdPanel("AdBreakPanel", canvas, kDim, false);
  ui::BandTitle("Title", adBreak->transform(), "Ad break", 64);
  ui::ColumnLabel("Note", adBreak->transform(), "The game is paused", ui::Column::Left, 0, 40);
  ui::ColumnButton("ContinueBtn", adBreak->transform(), "Continue", ui::Column::Right, 0,
                   Call(gc, &GameController::ShowTimerAD), ui::kAccent, {380, 130});
  gc->adBreakPanel = adBreak;

  BuildRatingPanel(canvas);

  auto* loading = ui::AdPanel("LoadingPanel", canvas, Color(0.02f, 0.02f, 0.04f, 1.0f), false);
  ui::BandTitle("Title", loading->transform(), "Loading", 56);
  gc->loadingFillBar =
      ui::FillBar("LoadingBar", loading->transform(), {0.5f, 1.0f}, {0, -150}, {1000, 30});
  gc->loadingPanel = loading;

  GameObject::Create("BuildManager")->AddComponent<BuildManager>();

  // The city places its parked vehicles, traffic and pedestrians from the templates.
  BuildCity(scene);
  NameTrafficCars(scene);
  PlaceAnimals(scene);
  PlaceTrains(scene, *gc);
  PlaceAircraftAndBoats(scene, *gc);
  PlaceWeaponPickups();
  PlaceBystander();
  // Last: a parking spot is made only for a kind the city has not already placed.
  PlaceVehicleMarkers(scene);
}

}  // namespace cs
