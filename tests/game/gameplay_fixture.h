/*
 * Builds a small gameplay scene in code so that tests can drive a GameController. SetUp clears
 * process-wide values and gives the engine a builder, OpenGameplay has the engine load the scene,
 * and BuildGameplay creates the objects and keeps raw pointers to them in the fixture. Another
 * load repeats the build and overwrites those pointers, so a test must read gc and the others
 * again after a reload. Anything the first frame should see, such as sceneMode or the ad objects,
 * has to be set before OpenGameplay.
 */
#pragma once
// A gameplay scene reduced to what the session controller touches: the player character, the
// panels, every camera and control set, a police system, a zombie manager and two trains,
// registered as "GamePlay" (with an empty "MainMenu") so reloads rebuild it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/weapon_selection.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "ads/rate_us.h"
#include "ads/remote_config.h"
#include "animals/animal_camera.h"
#include "game/game_controller.h"
#include "game/save_data.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/packages/helicopter/helicopter_camera.h"
#include "platform/packages/motorbike/bike_camera.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/vehicle_physics/car_camera.h"
#include "platform/packages/vehicle_physics/vehicle_physics_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "vehicles/train.h"
#include "vehicles/vehicle_interaction.h"
#include "world/police_system.h"
#include "world/zombie_manager.h"

namespace cs::test {

// Records what the world-weapon dialog asks of the weapon slots.
class RecordingWeaponSelection : public WeaponSelection {
 public:
  // The overrides append without calling the base, so a test sees the order and the repeats while
  // no base behaviour runs: selecting 2, 2 and then 5 leaves {2, 2, 5}.
  std::vector<int> selected;
  std::vector<int> unlockedByAd;
  void SelectWeaponFunction(int index) override { selected.push_back(index); }
  void UnlockEvnWeaponByAd(int index) override { unlockedByAd.push_back(index); }
};

class GameplayFixture : public EngineFixture {
 protected:
  void SetUp() override {
    // The base goes first because the build list below is set on the engine it provides.
    EngineFixture::SetUp();
    ResetStatics();
    engine->SetBuildList(
        {{"GamePlay", [this](Scene&) { BuildGameplay(); }}, {"MainMenu", nullptr}});
  }
  void TearDown() override {
    // The engine goes down before the statics are reset, so a value written while objects are
    // being destroyed is cleared as well and cannot reach the next test.
    EngineFixture::TearDown();
    ResetStatics();
  }
  // These values belong to the process, not to the fixture object, so without a reset one test's
  // settings would carry over into the next.
  static void ResetStatics() {
    SaveData::ResetProcessValues();
    QXRemoteConfig::ResetToDefaults();
    RateUs::ShowRateUS = nullptr;
    VehiclePhysicsSettings::Instance()->mobileController = false;
  }

  // Loads the gameplay scene and runs its first frame.
  void OpenGameplay() {
    engine->LoadScene("GamePlay");
    Step();
  }

  // The whole-run facade object and, optionally, an ad controller (both survive reloads).
  void AddFacade() {
    Build([&] {
      auto* go = GameObject::Create("AdsManager");
      facade = go->AddComponent<AdsManager>();
      // As a child of the facade's object the panel shares its lifetime. It is not
      // gc->adBreakPanel, which has the same object name but is created again by each scene build.
      facadePanel = GameObject::Create("AdBreakPanel", go->transform());
      facadePanel->SetActive(false);
      facade->adBreakPanel = facadePanel;
      return facade;
    });
  }
  FakeAdController* AddController() {
    controller = Build([] {
      auto* go = GameObject::Create("AdController");
      // Keeps the object out of scene unloading, so the controller pointer stays valid across
      // reloads.
      DontDestroyOnLoad(go);
      return go->AddComponent<FakeAdController>();
    });
    return controller;
  }

  // BuildGameplay passes true for the character's camera, canvas and UI, the HUD, the enter button
  // and the immersive ads, so the scene starts with the player on foot and the vehicle views
  // closed.
  GameObject* Panel(const char* name, bool active = false) {
    auto* go = GameObject::Create(name);
    go->SetActive(active);
    return go;
  }

  void BuildGameplay() {
    auto* player = GameObject::Create("Player", Vector3(0, 0, 0));
    player->set_tag("Player");
    character = player->AddComponent<VehicleInteraction>();
    thirdPerson = player->AddComponent<ThirdPersonController>();
    animator = player->AddComponent<Animator>();
    character->thirdPersonController = thirdPerson;
    character->animator = animator;

    auto* police = GameObject::Create("PoliceSystem");
    policeSystem = police->AddComponent<PoliceSystem>();
    auto* zombies = GameObject::Create("ZombieManager");
    zombieManager = zombies->AddComponent<ZombieManager>();
    weapons = GameObject::Create("Weapons")->AddComponent<RecordingWeaponSelection>();

    auto* gcObject = GameObject::Create("GameController");
    gc = gcObject->AddComponent<GameController>();
    // Copied at build time: changing sceneMode later has no effect on this controller until the
    // scene is loaded again.
    gc->currentGameMode = sceneMode;
    gc->vehicleInteraction = character;
    gc->policeSystem = policeSystem;
    gc->zombieManager = zombieManager;
    gc->weaponSelection = weapons;
    gc->swimming = player->AddComponent<Swimming>();
    gc->immersiveAds = Panel("ImmersiveAds", true);
    gc->powerUpCountText = GameObject::Create("PowerUpCount")->AddComponent<Text>();
    gc->loadingPanel = Panel("LoadingPanel");
    gc->loadingFillBar =
        GameObject::Create("LoadingFill", gc->loadingPanel->transform())->AddComponent<Image>();
    gc->adTimerPanel = Panel("AdTimerPanel");
    gc->adBreakPanel = Panel("AdBreakPanel");
    gc->enterBtn = Panel("EnterBtn", true);
    gc->cheatPanel = Panel("CheatPanel");
    gc->failPanel = Panel("FailPanel");
    gc->HUD = Panel("HUD", true);
    gc->characterUI = Panel("CharacterUI", true);
    gc->reviveByAdPanel = Panel("ReviveByAdPanel");
    gc->weaponUnlockPanel = Panel("WeaponUnlockPanel");
    gc->weaponUnlockWatchAdBtn =
        GameObject::Create("WatchAdBtn", gc->weaponUnlockPanel->transform())
            ->AddComponent<Button>();
    gc->sfxAudioSource = gcObject->AddComponent<AudioSource>();
    gc->characterCamera = Panel("CharacterCamera", true);
    gc->characterCanvas = Panel("CharacterCanvas", true);
    gc->carCamera = Panel("CarCamera")->AddComponent<CarCamera>();
    gc->carCanvas = Panel("CarCanvas");
    gc->tankUiBtns = Panel("TankUiBtns");
    gc->heliCamera = Panel("HeliCamera")->AddComponent<HelicopterCamera>();
    gc->HeliUI = Panel("HeliUI");
    gc->bikeUI = Panel("BikeUI");
    gc->bikeCamera = Panel("BikeCamera")->AddComponent<BikeCamera>();
    gc->animalCamera = Panel("AnimalCamera")->AddComponent<AnimalCamera>();
    gc->animalUI = Panel("AnimalUI");
    gc->trainCamera = Panel("TrainCamera")->AddComponent<AnimalCamera>();
    gc->trainUI = Panel("TrainUI");
    // With the player at the origin the trains are 100 and 200 units away, so the two distances
    // can't tie and trainA is the nearer.
    trainA = GameObject::Create("TrainA", Vector3(100, 0, 0))->AddComponent<Train>();
    trainB = GameObject::Create("TrainB", Vector3(200, 0, 0))->AddComponent<Train>();
    gc->trains = {trainA, trainB};
    gc->aeroPlaneCamera = Panel("AeroPlaneCamera");
    gc->aeroPlaneUI = Panel("AeroPlaneUI");
    gc->boatCamera = Panel("BoatCamera");
    gc->boatUI = Panel("BoatUI");
    // Counted last, so it tells how many builds have finished: 1 after the first load, 2 after one
    // reload.
    ++builds;
  }

  // A null reference counts as inactive. The object's own flag is read, not its parents', so a
  // child of a closed panel can still report true.
  static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }
  template <typename T>
  static bool Active(const Ref<T>& c) {
    return c && c->gameObject()->activeSelf();
  }

  GameMode sceneMode = GameMode::Simple;
  int builds = 0;
  GameController* gc = nullptr;
  VehicleInteraction* character = nullptr;
  ThirdPersonController* thirdPerson = nullptr;
  Animator* animator = nullptr;
  PoliceSystem* policeSystem = nullptr;
  ZombieManager* zombieManager = nullptr;
  RecordingWeaponSelection* weapons = nullptr;
  Train* trainA = nullptr;
  Train* trainB = nullptr;
  AdsManager* facade = nullptr;
  GameObject* facadePanel = nullptr;
  FakeAdController* controller = nullptr;
};

}  // namespace cs::test
