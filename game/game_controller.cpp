#include "game/game_controller.h"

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
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "vehicles/aero_plane.h"
#include "vehicles/boat.h"
#include "vehicles/train.h"
#include "vehicles/vehicle_interaction.h"
#include "world/police_system.h"
#include "world/zombie_manager.h"

namespace cs {

namespace {

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}
template <typename T>
void SetActive(const Ref<T>& component, bool on) {
  if (T* c = component.get()) c->gameObject()->SetActive(on);
}

// The stored unlock flag of a world weapon slot; null for a slot that has none.
const StoredBool* WeaponUnlockFlag(int index) {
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

}  // namespace

// --- creation and the frame ---

void GameController::Awake() {
  if (!Instance) Instance = this;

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
  if (adTimer >= static_cast<float>(QXRemoteConfig::Inter_timer_ad) &&
      AdsManager::IsInterstitialAvailable()) {
    StartSequence(AdBreak());
    adTimer = 0.0f;
  }
}

// --- ad break ---

Sequence GameController::AdBreak() {
  ad_break_running_ = true;
  Time::SetTimeScale(0);
  AudioListener::set_volume(0);
  SetActive(adTimerPanel, true);
  co_await WaitForSecondsRealtime{1.5f};
  SetActive(adTimerPanel, false);
  AdsManager::ShowMrec("MRec");
  // The game stays frozen until the player presses the panel's button.
  SetActive(adBreakPanel, true);
}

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

void GameController::RepointPlayer(Transform* player, Transform* zombieTarget) {
  if (PoliceSystem* police = policeSystem.get()) police->target = player;
  currentPlayerTransform = player;
  if (ZombieManager* zombies = zombieManager.get()) zombies->player = zombieTarget;
}

void GameController::DisableCharacterElements() {
  SetActive(characterCamera, false);
  SetActive(characterCanvas, false);
}

void GameController::SwitchToCarControll(CarController* carController) {
  DisableCharacterElements();
  SetActive(carCamera, true);
  if (VehicleSceneManager* manager = VehicleSceneManager::Instance())
    manager->SetActivePlayerVehicle(carController);
  if (CarCamera* cam = carCamera.get()) cam->SetTarget(carController);
  SetActive(carCanvas, true);
  if (!carController) return;
  carController->canControl = true;
  carController->StartEngineInstant();
  RepointPlayer(carController->transform(), carController->transform());
}

void GameController::SwitchToBikeControl(BikeController* bikeController) {
  DisableCharacterElements();
  if (!bikeController) return;
  Transform* bike = bikeController->transform();
  if (BikeCamera* cam = bikeCamera.get()) {
    cam->transform()->SetPositionAndRotation(bike->position(), bike->rotation());
    cam->gameObject()->SetActive(true);
    cam->target = bike;
  }
  SetActive(bikeUI, true);
  bikeController->canControl = true;
  BikeCamera* cam = bikeCamera.get();
  RepointPlayer(bike, cam ? cam->transform() : bike);
}

void GameController::SwitchToHelicopter(HelicopterController* helicopterController) {
  DisableCharacterElements();
  if (!helicopterController) return;
  Transform* heli = helicopterController->transform();
  if (HelicopterCamera* cam = heliCamera.get()) {
    cam->transform()->SetPositionAndRotation(heli->position(), heli->rotation());
    cam->target = heli;
    cam->gameObject()->SetActive(true);
  }
  SetActive(HeliUI, true);
  helicopterController->controlActive = true;
  HelicopterCamera* cam = heliCamera.get();
  RepointPlayer(heli, cam ? cam->transform() : heli);
}

void GameController::SwitchToAeroPlane(AeroPlane* aeroPlane) {
  DisableCharacterElements();
  if (!aeroPlane) return;
  GameObject* rig = aeroPlaneCamera.get();
  aeroPlane->ActiveControl(rig ? rig->transform() : nullptr);
  SetActive(aeroPlaneUI, true);
  RepointPlayer(aeroPlane->transform(), aeroPlane->transform());
}

void GameController::SwitchToTrain(Train* train) {
  DisableCharacterElements();
  if (!train) return;
  if (AnimalCamera* cam = trainCamera.get()) {
    cam->transform()->set_position(train->transform()->position());
    cam->gameObject()->SetActive(true);
    cam->SetTarget(train->transform());
  }
  SetActive(trainUI, true);
  // Only the boarded train stays in the scene while it is driven.
  for (const auto& t : trains) SetActive(t, t.get() == train);
  train->activeControl = true;
  RepointPlayer(train->transform(), train->transform());
}

void GameController::SwitchToBoat(Boat* boat) {
  DisableCharacterElements();
  SetActive(boatCamera, true);
  SetActive(boatUI, true);
  if (!boat) return;
  boat->activeControl = true;
  RepointPlayer(boat->transform(), boat->transform());
}

void GameController::SwitchToAnimal(ControlableAnimal* animalController) {
  DisableCharacterElements();
  if (!animalController) return;
  Transform* animal = animalController->transform();
  if (AnimalCamera* cam = animalCamera.get()) {
    cam->transform()->set_position(animal->position());
    cam->gameObject()->SetActive(true);
    cam->SetTarget(animal);
  }
  SetActive(animalUI, true);
  RepointPlayer(animal, animal);
}

void GameController::SwitchToCharacter() {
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
  if (ZombieManager* zombies = zombieManager.get())
    if (zombies->gameObject()->activeInHierarchy()) zombies->player = character;
  if (PoliceSystem* police = policeSystem.get()) police->target = character;
  currentPlayerTransform = character;
  // The character rode parented to the seat.
  if (character) character->SetParent(nullptr, true);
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
  label->set_text(count <= 0 ? "AD" : std::to_string(count));
}

// --- death and revive ---

void GameController::Dead() {
  // One death at a time: a second notification while the panel is up changes nothing.
  if (death_sequence_ && Engine::Current().sequences().IsRunning(death_sequence_)) return;
  death_sequence_ = StartSequence(DeathSequence());
}

Sequence GameController::DeathSequence() {
  Time::SetTimeScale(0.3f);
  SetActive(failPanel, true);
  SetActive(HUD, false);
  SetActive(characterUI, false);
  // Real time, so the decision comes 4 s after death whatever the time scale.
  co_await WaitForSecondsRealtime{4.0f};
  if (AdsManager::IsRewardedAvailable() || !AdController::instance) {
    SetActive(reviveByAdPanel, true);
    AdsManager::ShowMrec("Revive");
    co_return;
  }
  AdsManager::ShowMrec("MRec");
  co_await WaitForSecondsRealtime{4.0f};
  Time::SetTimeScale(1);
  ReloadActiveScene();
}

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

Sequence GameController::LoadingSequence(std::string sceneName) {
  SaveData::isFromMenu = true;
  if (Image* bar = loadingFillBar.get()) {
    bar->set_fillAmount(0);
    SetActive(loadingPanel, true);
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
  if (GameObject* go = object.get()) go->SetActive(true);
}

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
  watch->onClick.RemoveAllListeners();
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

void GameController::OnMobileLeave() {
  if (QXRemoteConfig::Inter_mobile_leave) AdsManager::ShowInterstitilAd("Inter_mobile_leave", true);
}

// --- pass-through ---

void GameController::SendEvent(const std::string& eventName) {
  AdsManager::SendFirebaseEevents(eventName);
}

void GameController::PlaySound(AudioClip* clip) {
  if (AudioSource* source = sfxAudioSource.get())
    if (clip) source->PlayOneShot(clip);
}

}  // namespace cs
