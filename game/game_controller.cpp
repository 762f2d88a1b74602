/*
 * Runs the gameplay session: what the player controls, timed ad breaks, death and revival, loading
 * screens and weapon pickups. A vehicle takes control through EnterControlMode, which finds the
 * mode's row in ControlModes, shows its camera and controls and calls its hand-over step;
 * SwitchToCharacter goes back to walking. Both repoint currentPlayerTransform and the targets of
 * police and zombies. Waits are sequences started on this object. AdBreak and the revive branch of
 * DeathSequence end with the time scale still changed, so the handler that follows has to restore
 * it.
 */
#include "game/game_controller.h"

#include <type_traits>
#include <utility>

#include "abilities/weapon_selection.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/rate_us.h"
#include "ads/remote_config.h"
#include "animals/animal_camera.h"
#include "animals/controlable_animal.h"
#include "game/save_data.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/packages/helicopter/helicopter_camera.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/motorbike/bike_camera.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/vehicle_physics/car_camera.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/vehicle_physics/vehicle_physics_settings.h"
#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"
#include "platform/packages/weapons/weapon_controller.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "vehicles/aero_plane.h"
#include "vehicles/boat.h"
#include "vehicles/train.h"
#include "vehicles/vehicle_interaction.h"
#include "world/damage.h"
#include "world/police_system.h"
#include "world/zombie_manager.h"

namespace cs {

namespace {

// The stored unlock flag of a world weapon slot; null for a slot that has none.
const StoredBool* WeaponUnlockFlag(int index) {
  // UnlockEvnWeaponByAd returns at once on null, so a pickup with index 0, 1 or 5 does nothing
  // there. A new unlockable slot needs its case here.
  switch (index) {
    case 2:
      return &SaveData::IsAkUnlocked;
    case 3:
      return &SaveData::IsSniperUnlocked;
    case 4:
      return &SaveData::IsRocketUnlocked;
    default:
      return nullptr;
  }
}

bool Within(const Transform* t, const Transform* root) {
  return t && root && (t == root || t->IsChildOf(root));
}

}  // namespace

// --- creation and the frame ---

void GameController::Awake() {
  if (!Instance) Instance = this;
  Register(this);

  Time::SetTimeScale(1);
  AdsManager::ShowBanner();
  AdsManager::HideMrec();

  currentPlayerTransform = CharacterTransform();

  // A scene opened directly plays in its own mode; after any loading screen the stored one wins.
  if (SaveData::isFromMenu) {
    currentGameMode = SaveData::currentGameMode;
  } else {
    SaveData::currentGameMode = currentGameMode;
  }

  SetActive(enterBtn, false);
  // Must follow the mode choice above, because it reads the stored mode: the police object is
  // active in Simple mode only.
  if (PoliceSystem* police = policeSystem.get())
    police->gameObject()->SetActive(SaveData::currentGameMode == GameMode::Simple);
  UpdatePowerUpCount();
  AdsManager::SendFirebaseEevents("In_House_Gameplay_start");
  SetActive(immersiveAds, QXRemoteConfig::Imm_All);
}

void GameController::Start() {
  StartSequence(EnableMobileControlsNextFrame());
}

Sequence GameController::EnableMobileControlsNextFrame() {
  // One frame's delay puts this write after any made to the setting during the frame Start runs
  // in.
  co_await NextFrame{};
  if (VehiclePhysicsSettings* settings = VehiclePhysicsSettings::Instance())
    settings->mobileController = true;
}

void GameController::Update() {
  if (Input::GetKeyDown(KeyCode::E)) OnDoorBtnClick();
  if (Input::GetKeyDown(KeyCode::R)) OnExitBtnClick();

  // Scaled time: the timer stands still during a break and runs slow on the death panel.
  adTimer += Time::deltaTime();
  // While a break is up the game is frozen; with a zero interval the test would otherwise
  // start a second break on top of the first every frame.
  if (ad_break_running_) return;
  // With an interval of 60, the break starts on the first frame where the timer is at 60 or more
  // and an interstitial is ready. If none is ready the timer keeps growing, so the break comes as
  // soon as one is.
  if (adTimer >= static_cast<float>(QXRemoteConfig::Inter_timer_ad) &&
      AdsManager::IsInterstitialAvailable()) {
    StartSequence(AdBreak());
    adTimer = 0.0f;
  }
}

// --- ad break ---

Sequence GameController::AdBreak() {
  // Update tests this flag before starting another break, and ShowTimerAD is what clears it, along
  // with the time scale and the volume.
  ad_break_running_ = true;
  Time::SetTimeScale(0);
  AudioListener::set_volume(0);
  SetActive(adTimerPanel, true);
  // Real seconds, because with the time scale at 0 a scaled wait would never end.
  co_await WaitForSecondsRealtime{1.5f};
  SetActive(adTimerPanel, false);
  AdsManager::ShowMrec("MRec");
  // The game stays frozen until the player presses the panel's button.
  SetActive(adBreakPanel, true);
}

// Ends what AdBreak began. That sequence finishes with the game still frozen and silent, so time,
// volume, flag and panel must all be restored here. Zeroing adTimer makes the next interval count
// from the end of the break.
void GameController::ShowTimerAD() {
  SetActive(adBreakPanel, false);
  ad_break_running_ = false;
  adTimer = 0.0f;
  Time::SetTimeScale(1);
  AudioListener::set_volume(1);
  AdsManager::HideMrec();
  AdsManager::ShowBanner();
  if (AdsManager::IsInterstitialAvailable() && !RateUs::IsFirstTimeShowed()) {
    if (RateUs::ShowRateUS) RateUs::ShowRateUS();
  }
  AdsManager::ShowInterstitilAd("GamePlay_Timer_AD", true);
}

// --- enter and exit ---

void GameController::OnDoorBtnClick() {
  SetActive(enterBtn, false);
  if (IIteractable* i = iteractable.get()) i->Interact();
}

void GameController::OnExitBtnClick() {
  VehicleInteraction* player = vehicleInteraction.get();
  if (!player) return;
  // The train switch hid the other trains; they come back before the player leaves.
  if (dynamic_cast<Train*>(player->currentVehicle.get()))
    for (const auto& t : trains) SetActive(t, true);
  player->ExitVehicle();
}

// --- control modes ---

Transform* GameController::CharacterTransform() const {
  VehicleInteraction* player = vehicleInteraction.get();
  return player ? player->transform() : nullptr;
}

// Points everything that follows the player at its new transform. Zombies get a target of their
// own, since the bike and helicopter hand-overs may name the camera for them and the vehicle for
// the police.
void GameController::RepointPlayer(Transform* player, Transform* zombieTarget) {
  if (PoliceSystem* police = policeSystem.get()) police->target = player;
  currentPlayerTransform = player;
  if (ZombieManager* zombies = zombieManager.get()) zombies->player = zombieTarget;
}

void GameController::DisableCharacterElements() {
  SetActive(characterCamera, false);
  SetActive(characterCanvas, false);
}

// Every mode but Character: its camera, its control set and the step that hands over control.
std::array<GameController::ControlModeRow, kControlModeCount - 1> GameController::ControlModes() {
  auto object = [](const auto& ref) -> GameObject* {
    auto* c = ref.get();
    // *c has a reference type, so without remove_cvref_t the comparison with GameObject would
    // never be true.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*c)>, GameObject>) {
      return c;
    } else {
      return c ? c->gameObject() : nullptr;
    }
  };
  // Built anew on each call, so it carries the references as they are now. The last field is
  // showWithoutVehicle: Car, Tank and Boat bring up their camera and controls even with a null
  // vehicle. The array has kControlModeCount - 1 = 8 rows, so a new mode needs a row here as well
  // as a case in ControlModeCamera.
  return {{
      {ControlMode::Car, object(carCamera), carCanvas.get(), &GameController::HandOverCar, true},
      // The tank drives with the car's camera and controls and adds its fire buttons itself.
      {ControlMode::Tank, object(carCamera), carCanvas.get(), &GameController::HandOverCar, true},
      {ControlMode::Bike, nullptr, bikeUI.get(), &GameController::HandOverBike, false},
      {ControlMode::Helicopter, nullptr, HeliUI.get(), &GameController::HandOverHelicopter, false},
      {ControlMode::AeroPlane, nullptr, aeroPlaneUI.get(), &GameController::HandOverAeroPlane,
       false},
      {ControlMode::Train, nullptr, trainUI.get(), &GameController::HandOverTrain, false},
      {ControlMode::Boat, boatCamera.get(), boatUI.get(), &GameController::HandOverBoat, true},
      {ControlMode::Animal, nullptr, animalUI.get(), &GameController::HandOverAnimal, false},
  }};
}

// Hides the on-foot camera and canvas, then lets the row's hand-over set up the vehicle. For a
// bike, the row has no camera, HandOverBike places and shows bikeCamera, bikeUI comes on, and the
// returned pair goes to RepointPlayer. A previous vehicle's camera and controls are switched off
// by SwitchToCharacter, not here.
void GameController::EnterControlMode(ControlMode mode, Component* vehicle) {
  if (mode == ControlMode::Character) {
    SwitchToCharacter();
    return;
  }
  for (const ControlModeRow& row : ControlModes()) {
    if (row.mode != mode) continue;
    DisableCharacterElements();
    // The rows without a camera of their own place theirs at the vehicle in the hand-over.
    if (row.showWithoutVehicle && row.camera) row.camera->SetActive(true);
    if (!vehicle && !row.showWithoutVehicle) return;
    control_mode_ = mode;
    // The hand-over casts the component to its own type. A null or a wrong type gives an empty
    // pair, and then the police, the zombies and currentPlayerTransform keep their targets.
    auto [player, zombieTarget] = (this->*row.handOver)(vehicle);
    if (row.controls && (vehicle || row.showWithoutVehicle)) row.controls->SetActive(true);
    if (player) RepointPlayer(player, zombieTarget);
    return;
  }
}

void GameController::SetControlsShown(ControlMode mode, bool shown) {
  // The tank drives with the car's controls; what it switches itself is its fire buttons.
  if (mode == ControlMode::Tank) {
    SetActive(tankUiBtns, shown);
    return;
  }
  // Character has no row in the table, so for that mode the call changes nothing.
  for (const ControlModeRow& row : ControlModes())
    if (row.mode == mode && row.controls) row.controls->SetActive(shown);
}

// Also serves the tank. With a null or non-car vehicle the scene manager and the camera are still
// told, with a null, that there is no car; the empty pair then leaves the targets alone.
std::pair<Transform*, Transform*> GameController::HandOverCar(Component* vehicle) {
  auto* carController = dynamic_cast<CarController*>(vehicle);
  if (VehicleSceneManager* manager = VehicleSceneManager::Instance())
    manager->SetActivePlayerVehicle(carController);
  if (CarCamera* cam = carCamera.get()) cam->SetTarget(carController);
  if (!carController) return {};
  carController->canControl = true;
  carController->StartEngineInstant();
  return {carController->transform(), carController->transform()};
}

// The camera is put at the bike before it is switched on, so it does not start from its old place.
// Zombies are aimed at the camera when there is one, the police at the bike itself.
std::pair<Transform*, Transform*> GameController::HandOverBike(Component* vehicle) {
  auto* bikeController = dynamic_cast<BikeController*>(vehicle);
  if (!bikeController) return {};
  Transform* bike = bikeController->transform();
  BikeCamera* cam = bikeCamera.get();
  if (cam) {
    cam->transform()->SetPositionAndRotation(bike->position(), bike->rotation());
    cam->gameObject()->SetActive(true);
    cam->target = bike;
  }
  bikeController->canControl = true;
  return {bike, cam ? cam->transform() : bike};
}

std::pair<Transform*, Transform*> GameController::HandOverHelicopter(Component* vehicle) {
  auto* helicopterController = dynamic_cast<HelicopterController*>(vehicle);
  if (!helicopterController) return {};
  Transform* heli = helicopterController->transform();
  HelicopterCamera* cam = heliCamera.get();
  if (cam) {
    cam->transform()->SetPositionAndRotation(heli->position(), heli->rotation());
    // LaunchHelicopterWeapon reads this target to find the aircraft; with no target it launches
    // nothing.
    cam->target = heli;
    cam->gameObject()->SetActive(true);
  }
  helicopterController->SetControlActive(true);
  return {heli, cam ? cam->transform() : heli};
}

std::pair<Transform*, Transform*> GameController::HandOverAeroPlane(Component* vehicle) {
  auto* aeroPlane = dynamic_cast<AeroPlane*>(vehicle);
  if (!aeroPlane) return {};
  GameObject* rig = aeroPlaneCamera.get();
  // The table row has no camera for this mode; the plane is handed the rig's transform, or null
  // when no rig is set.
  aeroPlane->ActiveControl(rig ? rig->transform() : nullptr);
  return {aeroPlane->transform(), aeroPlane->transform()};
}

// Hides every other train in the list while this one is driven; OnExitBtnClick shows them all
// again before the player leaves.
std::pair<Transform*, Transform*> GameController::HandOverTrain(Component* vehicle) {
  auto* train = dynamic_cast<Train*>(vehicle);
  if (!train) return {};
  if (AnimalCamera* cam = trainCamera.get()) {
    cam->transform()->set_position(train->transform()->position());
    cam->gameObject()->SetActive(true);
    cam->SetTarget(train->transform());
    // The coaches follow the locomotive on their own objects; they never block its camera.
    for (const auto& box : train->boxes)
      if (GameObject* coach = box.get())
        for (Collider* c : coach->GetComponentsInChildren<Collider>(true))
          cam->IgnoredColliders.emplace_back(c);
  }
  // Only the boarded train stays in the scene while it is driven.
  for (const auto& t : trains) SetActive(t, t.get() == train);
  train->activeControl = true;
  return {train->transform(), train->transform()};
}

std::pair<Transform*, Transform*> GameController::HandOverBoat(Component* vehicle) {
  auto* boat = dynamic_cast<Boat*>(vehicle);
  if (!boat) return {};
  // The table row already shows the boat's camera, so only the control flag is left to set.
  boat->activeControl = true;
  return {boat->transform(), boat->transform()};
}

std::pair<Transform*, Transform*> GameController::HandOverAnimal(Component* vehicle) {
  auto* animalController = dynamic_cast<ControlableAnimal*>(vehicle);
  if (!animalController) return {};
  Transform* animal = animalController->transform();
  if (AnimalCamera* cam = animalCamera.get()) {
    cam->transform()->set_position(animal->position());
    cam->gameObject()->SetActive(true);
    cam->SetTarget(animal);
  }
  return {animal, animal};
}

void GameController::SwitchToCarControll(CarController* carController) {
  EnterControlMode(ControlMode::Car, carController);
}
void GameController::SwitchToBikeControl(BikeController* bikeController) {
  EnterControlMode(ControlMode::Bike, bikeController);
}
void GameController::SwitchToHelicopter(HelicopterController* helicopterController) {
  EnterControlMode(ControlMode::Helicopter, helicopterController);
}
void GameController::SwitchToAeroPlane(AeroPlane* aeroPlane) {
  EnterControlMode(ControlMode::AeroPlane, aeroPlane);
}
void GameController::SwitchToTrain(Train* train) {
  EnterControlMode(ControlMode::Train, train);
}
void GameController::SwitchToBoat(Boat* boat) {
  EnterControlMode(ControlMode::Boat, boat);
}
void GameController::SwitchToAnimal(ControlableAnimal* animalController) {
  EnterControlMode(ControlMode::Animal, animalController);
}

// Switches off the cameras and control sets of all the table's modes without asking which was in
// use, so it can be called from any of them. A new mode's camera and controls must be added to
// this list.
void GameController::SwitchToCharacter() {
  control_mode_ = ControlMode::Character;
  if (VehicleInteraction* player = vehicleInteraction.get()) player->SetActivePlayerScripts(true);
  if (CarCamera* cam = carCamera.get())
    if (CarController* car = cam->cameraTarget.playerVehicle.get()) car->canControl = false;

  SetActive(carCamera, false);
  SetActive(carCanvas, false);
  SetActive(heliCamera, false);
  SetActive(HeliUI, false);
  SetActive(characterCamera, true);
  SetActive(characterCanvas, true);
  SetActive(bikeCamera, false);
  SetActive(bikeUI, false);
  SetActive(animalCamera, false);
  SetActive(animalUI, false);
  SetActive(trainCamera, false);
  SetActive(trainUI, false);
  SetActive(aeroPlaneCamera, false);
  SetActive(aeroPlaneUI, false);
  SetActive(boatCamera, false);
  SetActive(boatUI, false);

  Transform* character = CharacterTransform();
  // Unlike RepointPlayer, this leaves the zombies' target alone while their manager is inactive.
  if (ZombieManager* zombies = zombieManager.get())
    if (zombies->gameObject()->activeInHierarchy()) zombies->player = character;
  if (PoliceSystem* police = policeSystem.get()) police->target = character;
  currentPlayerTransform = character;
  // The character rode parented to the seat.
  if (character) character->SetParent(nullptr, true);
}

// --- what the lower parts of the game ask ---

void GameController::SetEnterButton(bool visible, bool adBadge) {
  GameObject* button = enterBtn.get();
  if (!button) return;
  button->SetActive(visible);
  Transform* t = button->transform();
  // The badge is found as the button's first child, so reordering the children would switch the
  // wrong object.
  if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(adBadge);
}

void GameController::HideEnterButton() {
  SetActive(enterBtn, false);
}

bool GameController::PlayerIsSwimming() const {
  Swimming* swim = swimming.get();
  return swim && swim->isSwimming;
}

// Acts only when the destroyed object is the vehicle the player last used and the player is still
// on it. The character is put back on foot first and then takes 200 blast damage.
void GameController::VehicleDestroyed(GameObject* whole) {
  VehicleInteraction* player = vehicleInteraction.get();
  Vehicle* vehicle = player ? player->currentVehicle.get() : nullptr;
  GameObject* wholeObject = whole;
  if (vehicle && wholeObject && vehicle->gameObject() == wholeObject) {
    // Leaving does not forget the vehicle, so also ask whether the player still rides it.
    const Transform* root = wholeObject->transform();
    // Worked out before SwitchToCharacter, which unparents the character and repoints
    // currentPlayerTransform; asked afterwards, both tests would fail.
    const bool inside =
        Within(currentPlayerTransform.get(), root) || Within(player->transform(), root);
    if (inside) {
      Log::Info("Player is in Car");
      SwitchToCharacter();
      ThirdPersonController* character = player->thirdPersonController.get();
      if (!character) character = player->GetComponent<ThirdPersonController>();
      if (character) character->TakeDamage(MakeDamageRecord(200.0f, DamageSenderType::Blast));
    }
  }
}

// ControlModes cannot answer this, as its rows for Bike, Helicopter, AeroPlane, Train and Animal
// hold no camera. The result is null when the mode's camera is not set.
GameObject* GameController::ControlModeCamera(ControlMode mode) const {
  auto object = [](const auto& ref) -> GameObject* {
    auto* c = ref.get();
    return c ? c->gameObject() : nullptr;
  };
  switch (mode) {
    case ControlMode::Character:
      return characterCamera.get();
    case ControlMode::Car:
    case ControlMode::Tank:
      return object(carCamera);
    case ControlMode::Bike:
      return object(bikeCamera);
    case ControlMode::Helicopter:
      return object(heliCamera);
    case ControlMode::AeroPlane:
      return aeroPlaneCamera.get();
    case ControlMode::Train:
      return object(trainCamera);
    case ControlMode::Boat:
      return boatCamera.get();
    case ControlMode::Animal:
      return object(animalCamera);
  }
  return nullptr;
}

void GameController::LaunchHelicopterWeapon() {
  HelicopterCamera* cam = heliCamera.get();
  Transform* heli = cam ? cam->target.get() : nullptr;
  if (!heli) return;
  if (auto* weapons = heli->gameObject()->GetComponentInChildren<WeaponController>(true))
    weapons->LaunchAlternating();
}

void GameController::UpdatePowerUpCount() {
  Text* label = powerUpCountText.get();
  if (!label) return;
  const int count = SaveData::PowerUpCount.Get();
  // A count of 3 shows "3"; 0 or a negative count shows "AD".
  label->set_text(count <= 0 ? "AD" : std::to_string(count));
}

// --- death and revive ---

void GameController::Dead() {
  // One death at a time: a second notification while the panel is up changes nothing.
  if (death_sequence_ && Engine::Current().sequences().IsRunning(death_sequence_)) return;
  death_sequence_ = StartSequence(DeathSequence());
}

Sequence GameController::DeathSequence() {
  // Time stays at 0.3 until Revive, DontRevive or the reload below sets it back to 1.
  Time::SetTimeScale(0.3f);
  SetActive(failPanel, true);
  SetActive(HUD, false);
  SetActive(characterUI, false);
  // Real time, so the decision comes 4 s after death whatever the time scale.
  co_await WaitForSecondsRealtime{4.0f};
  // With a rewarded ad ready, or no AdController at all, the choice is the player's and the
  // sequence ends with the panel up. Otherwise the scene reloads by itself after 4 more real
  // seconds, 8 in all since death.
  if (AdsManager::IsRewardedAvailable() || !AdController::instance) {
    SetActive(reviveByAdPanel, true);
    AdsManager::ShowMrec("Revive");
    co_return;
  }
  AdsManager::ShowMrec("MRec");
  co_await WaitForSecondsRealtime{4.0f};
  // LoadingSequence waits in scaled time, so at 0.3 its 1 second would take about 3.3 real ones.
  Time::SetTimeScale(1);
  ReloadActiveScene();
}

// Without an AdController the revival is free. Otherwise it happens in the reward callback, which
// holds a Ref and tests it, since the controller may be gone by the time the ad ends.
void GameController::ShowAdForRevive() {
  if (!AdController::instance) {
    Revive();
    return;
  }
  AdsManager::ShowRewardedAd(
      [self = Ref<GameController>(this)] {
        if (!self) return;
        self->Revive();
        AdsManager::HideMrec();
      },
      "Revive_in_gameplay");
}

// Puts back what DeathSequence changed: time scale, fail panel, HUD and character UI. A missing
// player skips the animation, health and input steps, but the screen is still restored.
void GameController::Revive() {
  VehicleInteraction* player = vehicleInteraction.get();
  if (player)
    if (Animator* animator = player->animator.get()) animator->SetTrigger("Revive");
  Time::SetTimeScale(1);
  if (player)
    if (ThirdPersonController* character = player->thirdPersonController.get()) {
      character->ResetHealth();
      character->LockAllInput(false);
    }
  SetActive(failPanel, false);
  SetActive(reviveByAdPanel, false);
  SetActive(HUD, true);
  SetActive(characterUI, true);
  AdsManager::SendFirebaseEevents("Player_revived_Yes_Clk");
}

void GameController::DontRevive() {
  AdsManager::ShowMrec("MRec");
  AdsManager::SendFirebaseEevents("Player_revived_No_Clk");
  if (QXRemoteConfig::Inter_revive) AdsManager::ShowInterstitilAd("Inter_revive", true);
  Time::SetTimeScale(1);
  ReloadActiveScene();
}

// --- scene changes ---

void GameController::MainMenu() {
  AdsManager::SendFirebaseEevents("Back_Btn_clk");
  StartSequence(LoadingSequence("MainMenu"));
}

void GameController::ReloadActiveScene() {
  StartSequence(LoadingSequence(SceneManager::GetActiveScene().name()));
}

// The name is taken by value, so the coroutine keeps its own copy after the caller's string is
// gone.
Sequence GameController::LoadingSequence(std::string sceneName) {
  // Makes the next scene's Awake take the stored game mode instead of its own.
  SaveData::isFromMenu = true;
  if (Image* bar = loadingFillBar.get()) {
    bar->set_fillAmount(0);
    SetActive(loadingPanel, true);
    // Fills the bar over 1 second, matching the wait below; the load starts only after that.
    if (Tween* t = Tweens::Fill(bar, 1.0f, 1.0f)) t->SetEase(Ease::Linear);
  } else {
    SetActive(loadingPanel, true);
  }
  AdsManager::ShowMrec("Loading");
  co_await WaitForSeconds{1.0f};
  SceneManager::LoadSceneAsync(sceneName);
}

// --- world weapons ---

Sequence GameController::ReactivateAfter(Ref<GameObject> object, float seconds) {
  co_await WaitForSeconds{seconds};
  // The object may have been destroyed during the wait, so it is looked up again.
  if (GameObject* go = object.get()) go->SetActive(true);
}

// Gives the weapon at once when its slot is unlocked and the mode is Simple. In any other case, an
// unlocked slot in another mode included, the unlock panel opens. Either way the pickup is
// switched back on 10 scaled seconds after it is taken.
void GameController::UnlockEvnWeaponByAd(GameObject* pickUpObject, int index, bool sendEvent,
                                         const std::string& eventName) {
  const StoredBool* unlocked = WeaponUnlockFlag(index);
  if (!unlocked) return;
  Ref<GameObject> pickup = pickUpObject;

  if (unlocked->Get() && currentGameMode == GameMode::Simple) {
    if (WeaponSelection* weapons = weaponSelection.get()) weapons->SelectWeaponFunction(index);
    if (pickUpObject) pickUpObject->SetActive(false);
    StartSequence(ReactivateAfter(pickup, 10.0f));
    return;
  }

  SetActive(weaponUnlockPanel, true);
  AdsManager::ShowMrec("weapon");
  Button* watch = weaponUnlockWatchAdBtn.get();
  if (!watch) return;
  // Every pickup uses the same button; without this, a click would also run the actions of pickups
  // shown earlier.
  watch->onClick.RemoveAllListeners();
  // The values are captured by copy, eventName included, because the click comes after this call
  // has returned and the caller's string may be gone.
  watch->onClick.AddListener(
      [self = Ref<GameController>(this), pickup, index, sendEvent, eventName] {
        if (!self) return;
        if (sendEvent) AdsManager::SendFirebaseEevents(eventName);
        SetActive(self->weaponUnlockPanel, false);
        SetActive(pickup, false);
        AdsManager::HideMrec();
        self->StartSequence(self->ReactivateAfter(pickup, 10.0f));
        if (WeaponSelection* weapons = self->weaponSelection.get())
          weapons->UnlockEvnWeaponByAd(index);
      });
}

void GameController::CloseWeaponBtn() {
  if (QXRemoteConfig::Inter_Env_weapon) AdsManager::ShowInterstitilAd("Inter_Env_weapon", true);
  AdsManager::HideMrec();
}

// --- cheat panel and phone ---

void GameController::OnCheatBtnClick() {
  SetActive(cheatPanel, true);
  AdsManager::ShowMrec("cheats");
  AdsManager::SendFirebaseEevents("Gameplay_Cheat_Clk");
}

void GameController::OnCheatPanelClose() {
  AdsManager::HideMrec();
  if (QXRemoteConfig::Inter_cheat_pnl_cls)
    AdsManager::ShowInterstitilAd("Inter_cheat_pnl_cls", true);
}

// A remote switch of its own turns this ad on or off, as for the ads on closing the cheat and
// weapon panels.
void GameController::OnMobileLeave() {
  if (QXRemoteConfig::Inter_mobile_leave) AdsManager::ShowInterstitilAd("Inter_mobile_leave", true);
}

// --- pass-through ---

void GameController::SendEvent(const std::string& eventName) {
  AdsManager::SendFirebaseEevents(eventName);
}

// Without an audio source or a clip this plays nothing, so a caller may pass null.
void GameController::PlaySound(AudioClip* clip) {
  if (AudioSource* source = sfxAudioSource.get())
    if (clip) source->PlayOneShot(clip);
}

}  // namespace cs
