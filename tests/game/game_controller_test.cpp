/*
 * Drives a real GameController through the gameplay fixture and checks what it does to the clock,
 * panels, cameras, ads, vehicles and weapons around it. A typical test sets the static switches
 * and the scene mode, calls OpenGameplay, which sets gc, and then calls the controller or presses
 * a key and steps the engine. Ad requests are read back from a recording ad controller, analytics
 * from the log, and scene loads from the builds counter. Switches and stored values meant to act
 * on creation have to be set before OpenGameplay, and gc changes whenever the scene is built
 * again.
 */
#include "game/game_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "animals/controlable_animal.h"
#include "game/gameplay_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"
#include "platform/packages/weapons/weapon_controller.h"
#include "vehicles/aero_plane.h"
#include "vehicles/boat.h"

namespace cs {
namespace {

using AdType = AdController::AdType;
using BannerAdTypes = AdController::BannerAdTypes;

// The smallest thing a player can interact with: it only counts the calls, so a test can tell one
// press from two.
class TestTrigger : public Behaviour, public IIteractable {
 public:
  int interactions = 0;
  void Interact() override { ++interactions; }
};

// A train that notes whether every train was visible again when the player asked to leave.
class RecordingTrain : public Train {
 public:
  std::vector<Train*> others;
  int exits = 0;
  bool allVisibleAtExit = false;
  // The flag starts as true and is narrowed by each train in others, so an empty list would pass
  // unnoticed. The test has to fill it before the exit.
  void Exit() override {
    ++exits;
    allVisibleAtExit = true;
    for (Train* t : others) allVisibleAtExit = allVisibleAtExit && t->gameObject()->activeSelf();
  }
};

class GameControllerTest : public test::GameplayFixture {
 protected:
  // Police and the controller follow the same transform, while the zombies may be given another
  // one. On a bike or in a helicopter they get the camera's transform, in the other vehicles the
  // vehicle's own.
  void ExpectPlayerIs(Transform* pursued, Transform* zombieTarget) {
    EXPECT_EQ(policeSystem->target.get(), pursued);
    EXPECT_EQ(gc->currentPlayerTransform.get(), pursued);
    EXPECT_EQ(zombieManager->player.get(), zombieTarget);
  }
  // On foot, exactly the character's pair is on and both halves of all seven vehicle pairs are
  // off. A control set added to the controller needs its camera and UI in this list, or a leftover
  // would go unseen.
  void ExpectOnFootControls() {
    EXPECT_TRUE(Active(gc->characterCamera));
    EXPECT_TRUE(Active(gc->characterCanvas));
    for (bool on : {Active(gc->carCamera), Active(gc->carCanvas), Active(gc->heliCamera),
                    Active(gc->HeliUI), Active(gc->bikeCamera), Active(gc->bikeUI),
                    Active(gc->animalCamera), Active(gc->animalUI), Active(gc->trainCamera),
                    Active(gc->trainUI), Active(gc->aeroPlaneCamera), Active(gc->aeroPlaneUI),
                    Active(gc->boatCamera), Active(gc->boatUI)})
      EXPECT_FALSE(on);
  }
  void ExpectCharacterElementsOff() {
    EXPECT_FALSE(Active(gc->characterCamera));
    EXPECT_FALSE(Active(gc->characterCanvas));
  }
  // Creates the object and its component inside Build, the way the fixtures create scene content.
  // T cannot be deduced and is named by the caller, as in Make<Boat>("Boat").
  template <typename T>
  T* Make(const char* name, Vector3 pos = {}, Quaternion rot = {}) {
    return Build([&] { return GameObject::Create(name, pos, rot)->AddComponent<T>(); });
  }
};

// --- creation ---

TEST_F(GameControllerTest, SceneModeOrStoredModeDecidesAndPoliceOnlyInSimple) {
  struct Case {
    bool fromMenu;
    GameMode stored, scene, expected;
  };
  // Stored and scene mode differ in every row, so the result shows which of them won: the scene's
  // own when not coming from the menu, the stored one otherwise.
  for (Case c : {Case{false, GameMode::Simple, GameMode::Zombie, GameMode::Zombie},
                 Case{false, GameMode::Zombie, GameMode::Simple, GameMode::Simple},
                 Case{true, GameMode::Simple, GameMode::Stunt, GameMode::Simple},
                 Case{true, GameMode::Zombie, GameMode::Simple, GameMode::Zombie}}) {
    // These three are set before the scene opens, because the mode is settled while the controller
    // is being created.
    SaveData::isFromMenu = c.fromMenu;
    SaveData::currentGameMode = c.stored;
    sceneMode = c.scene;
    OpenGameplay();
    SCOPED_TRACE(std::string("from menu ") + (c.fromMenu ? "yes" : "no") + ", scene " +
                 std::string(GameModeName(c.scene)));
    EXPECT_EQ(GameController::Instance.get(), gc) << "the new scene's controller takes over";
    EXPECT_EQ(gc->currentGameMode, c.expected);
    // The winning mode is also written back. In the first row the stored Simple becomes Zombie.
    EXPECT_EQ(SaveData::currentGameMode, c.expected);
    EXPECT_EQ(policeSystem->gameObject()->activeSelf(), c.expected == GameMode::Simple);
  }
}

TEST_F(GameControllerTest, CreationPreparesTheHud) {
  // Set before opening, since the immersive ads are switched on or off during creation. The second
  // opening below tests the other value.
  QXRemoteConfig::Imm_All = false;
  OpenGameplay();
  EXPECT_EQ(gc->powerUpCountText->text(), "5");
  EXPECT_FALSE(Active(gc->enterBtn));
  EXPECT_FALSE(Active(gc->immersiveAds));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(gc->currentPlayerTransform.get(), character->transform());
  EXPECT_TRUE(log.Contains("QX_In_House_Gameplay_start"));

  EXPECT_FALSE(VehiclePhysicsSettings::Instance()->mobileController);
  Step();
  EXPECT_TRUE(VehiclePhysicsSettings::Instance()->mobileController)
      << "touch controls for cars one frame after start";

  // Zero and anything below it read as "AD" instead of a number. The negative count makes sure
  // that the test is not merely for zero.
  SaveData::PowerUpCount.Set(0);
  gc->UpdatePowerUpCount();
  EXPECT_EQ(gc->powerUpCountText->text(), "AD");
  SaveData::PowerUpCount.Set(-2);
  gc->UpdatePowerUpCount();
  EXPECT_EQ(gc->powerUpCountText->text(), "AD");
  SaveData::PowerUpCount.Set(12);
  gc->UpdatePowerUpCount();
  EXPECT_EQ(gc->powerUpCountText->text(), "12");

  QXRemoteConfig::Imm_All = true;
  OpenGameplay();
  EXPECT_TRUE(Active(gc->immersiveAds));
}

TEST_F(GameControllerTest, EmptySceneReferencesAreSkipped) {
  // None of this controller's references are assigned, so every call below has to cope with empty
  // ones.
  auto* bare = Build([] { return GameObject::Create("GC")->AddComponent<GameController>(); });
  Step();
  bare->SwitchToCharacter();
  bare->OnDoorBtnClick();
  bare->OnExitBtnClick();
  bare->UpdatePowerUpCount();
  bare->LaunchHelicopterWeapon();
  bare->PlaySound(nullptr);
  bare->Dead();
  // Just past the four second wait that follows a death, so that the delayed part also runs with
  // nothing assigned.
  StepSeconds(4.1);
  bare->ShowAdForRevive();
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// --- ad timer and ad break ---

TEST_F(GameControllerTest, ZeroTimerWithReadyInterstitialBreaksInTheFirstFrame) {
  AddFacade();
  AddController()->interstitialLoaded = true;
  // With a limit of 0 the break is due at once, so the clock is expected to stand still without
  // any further step after opening.
  QXRemoteConfig::Inter_timer_ad = 0;
  int rateUsShown = 0;
  RateUs::ShowRateUS = [&] { ++rateUsShown; };

  OpenGameplay();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_TRUE(Active(gc->adTimerPanel));
  EXPECT_FALSE(Active(gc->adBreakPanel));

  // The two waits, 1.45 s and then 1.55 s in total, enclose the 1.5 s for which the warning panel
  // stays up. The clock is frozen meanwhile, so that countdown cannot depend on scaled time.
  StepSeconds(1.45);
  EXPECT_TRUE(Active(gc->adTimerPanel));
  StepSeconds(0.1);
  EXPECT_FALSE(Active(gc->adTimerPanel));
  EXPECT_TRUE(Active(gc->adBreakPanel));
  EXPECT_EQ(controller->requests.back().placement, "MRec");

  // Frozen until the player presses the button; no second break piles up meanwhile.
  StepSeconds(5);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(Active(gc->adTimerPanel));
  EXPECT_EQ(controller->CountBanner("ShowBannerAd", BannerAdTypes::NATIVE), 1);

  gc->ShowTimerAD();
  controller->interTimeComplete = false;  // the shown ad starts the controller's capping
  EXPECT_FALSE(Active(gc->adBreakPanel));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_EQ(gc->adTimer, 0.0f);
  EXPECT_EQ(rateUsShown, 1) << "the rating panel opens at the first break";
  EXPECT_TRUE(facadePanel->activeSelf()) << "the interstitial comes through the facade's notice";
  // The interstitial is requested only after the facade's notice has been up for a while, so the
  // count is read 1.6 s later.
  StepSeconds(1.6);
  EXPECT_EQ(controller->CountShowAd(AdType::INTERSTITIAL, "GamePlay_Timer_AD"), 1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameControllerTest, TimerWaitsForAnInterstitialAndBreaksInTheFirstFrameOneIsReady) {
  AddFacade();
  AddController();
  // The limit is 2 s and the wait below is 3 s, so the break is overdue and only the missing ad
  // holds it back.
  QXRemoteConfig::Inter_timer_ad = 2;
  OpenGameplay();
  StepSeconds(3);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(gc->adTimer, 3.0f, 0.05f) << "the timer keeps growing while nothing is ready";

  controller->interstitialLoaded = true;
  Step();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(Active(gc->adTimerPanel));
  // The timer starts over when the break begins, not when the player closes it.
  EXPECT_EQ(gc->adTimer, 0.0f);
}

TEST_F(GameControllerTest, RatingPanelOnlyAtTheFirstBreakWithAnAdReady) {
  struct Case {
    bool interstitialReady, shownBefore;
    int expected;
  };
  AddFacade();
  AddController();
  // Both conditions are needed: an ad that is ready and a panel not shown before. The second and
  // third rows each take one of them away.
  for (Case c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
    OpenGameplay();
    controller->interstitialLoaded = c.interstitialReady;
    // Written in every pass, so that no case inherits the flag from the one before.
    PlayerPrefs::SetInt("IsFirstTimeShowed", c.shownBefore ? 1 : 0);
    int shown = 0;
    RateUs::ShowRateUS = [&] { ++shown; };
    gc->ShowTimerAD();
    EXPECT_EQ(shown, c.expected) << "ready " << c.interstitialReady << " shown " << c.shownBefore;
    // The callback holds a reference to this pass's local counter and must not outlive it.
    RateUs::ShowRateUS = nullptr;
  }
  gc->ShowTimerAD();  // no panel in the scene: nothing to open
}

// --- death and revive ---

TEST_F(GameControllerTest, DeathWaitsInRealTimeWhileTheAdTimerRunsSlow) {
  OpenGameplay();
  // Puts the player in the state a death leaves behind, so that the revive below has health to
  // refill and a lock to release.
  thirdPerson->currentHealth = 0;
  thirdPerson->LockAllInput(true);
  const float before = gc->adTimer;

  gc->Dead();
  EXPECT_EQ(Time::timeScale(), 0.3f);
  EXPECT_TRUE(Active(gc->failPanel));
  EXPECT_FALSE(Active(gc->HUD));
  EXPECT_FALSE(Active(gc->characterUI));

  // The offer comes after 4 s of real time: still hidden at 3.9 s, shown at 4.05 s. The ad timer
  // runs on the slowed clock and gains only 0.3 * 3.9 = 1.17 s in the first stretch.
  StepSeconds(3.9);
  EXPECT_FALSE(Active(gc->reviveByAdPanel));
  EXPECT_NEAR(gc->adTimer - before, 0.3f * 3.9f, 0.05f);
  StepSeconds(0.15);
  EXPECT_TRUE(Active(gc->reviveByAdPanel)) << "without an ad controller the offer is always made";
  EXPECT_EQ(Time::timeScale(), 0.3f);

  // No ad controller: the revive is free and immediate.
  gc->ShowAdForRevive();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Active(gc->failPanel));
  EXPECT_FALSE(Active(gc->reviveByAdPanel));
  EXPECT_TRUE(Active(gc->HUD));
  EXPECT_TRUE(Active(gc->characterUI));
  EXPECT_EQ(thirdPerson->currentHealth, thirdPerson->maxHealth);
  EXPECT_FALSE(thirdPerson->inputLocked);
  EXPECT_EQ(animator->CountParameterEvents("Revive"), 1);
  EXPECT_TRUE(log.Contains("QX_Player_revived_Yes_Clk"));
}

TEST_F(GameControllerTest, RewardedReviveWaitsForTheReward) {
  AddFacade();
  AddController()->rewardedLoaded = true;
  OpenGameplay();
  gc->Dead();
  StepSeconds(4.05);
  ASSERT_TRUE(Active(gc->reviveByAdPanel));
  EXPECT_EQ(controller->requests.back().placement, "Revive");

  gc->ShowAdForRevive();
  EXPECT_EQ(controller->CountShowAd(AdType::REWARDED, "Revive_in_gameplay"), 1);
  EXPECT_TRUE(Active(gc->failPanel)) << "no reward yet: the offer stays";
  EXPECT_TRUE(Active(gc->reviveByAdPanel));
  // Counted right before the reward, so the difference of one below belongs to the revive alone
  // and not to earlier hides.
  const int hides = controller->CountBanner("HideBannerAd", BannerAdTypes::NATIVE);

  controller->DeliverReward();
  EXPECT_FALSE(Active(gc->failPanel));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(controller->CountBanner("HideBannerAd", BannerAdTypes::NATIVE), hides + 1);
}

TEST_F(GameControllerTest, NoRewardedAdMeansReloadAfterTheSecondWait) {
  AddFacade();
  AddController();
  OpenGameplay();
  // The reload makes gc point to the new scene's controller, so the one that died is kept here for
  // the checks before it.
  GameController* first = gc;
  first->Dead();
  StepSeconds(4.05);
  EXPECT_FALSE(Active(first->reviveByAdPanel));
  // With no rewarded ad there is nothing to offer, so the plain ad placement is requested here
  // instead of "Revive".
  EXPECT_EQ(controller->requests.back().placement, "MRec");
  EXPECT_EQ(Time::timeScale(), 0.3f);

  // A second wait of 4 s in real time, ending about 8 s after the death. Only then does the clock
  // return to normal speed.
  StepSeconds(4.0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(Active(first->loadingPanel));
  EXPECT_TRUE(SaveData::isFromMenu);
  EXPECT_EQ(controller->requests.back().placement, "Loading");
  // The loading panel is already up but the old scene is still running. The new one is built
  // during the 1.2 s that follow.
  EXPECT_EQ(builds, 1);
  StepSeconds(1.2);
  EXPECT_EQ(builds, 2) << "the active scene is reloaded";
  EXPECT_EQ(engine->activeScene().name(), "GamePlay");
  EXPECT_EQ(GameController::Instance.get(), gc);
}

TEST_F(GameControllerTest, DontReviveAsksForTheInterstitialAndReloads) {
  // The remote switch decides only whether the interstitial is requested. The reload has to happen
  // in both passes.
  for (bool interRevive : {true, false}) {
    AddFacade();
    AddController()->rewardedLoaded = true;
    controller->interstitialLoaded = true;
    QXRemoteConfig::Inter_revive = interRevive;
    OpenGameplay();
    // The counter runs on across the two passes, so each one compares with its own starting value.
    const int before = builds;
    gc->Dead();
    StepSeconds(4.05);
    gc->DontRevive();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains("QX_Player_revived_No_Clk"));
    StepSeconds(1.6);
    EXPECT_EQ(controller->CountShowAd(AdType::INTERSTITIAL, "Inter_revive"), interRevive ? 1 : 0);
    EXPECT_EQ(builds, before + 1);
    // The next pass adds its own controller and facade. Removing these, with a frame to settle,
    // lets it count ads from zero.
    Destroy(controller->gameObject());
    Destroy(facade->gameObject());
    Step();
  }
}

// --- scene changes ---

TEST_F(GameControllerTest, BackButtonLoadsTheMenuBehindTheLoadingBar) {
  OpenGameplay();
  gc->MainMenu();
  EXPECT_TRUE(log.Contains("QX_Back_Btn_clk"));
  EXPECT_TRUE(Active(gc->loadingPanel));
  EXPECT_EQ(gc->loadingFillBar->fillAmount(), 0.0f);
  EXPECT_TRUE(SaveData::isFromMenu);
  // The bar takes about a second to fill, so it is near the middle after half a second and the old
  // scene is still active.
  StepSeconds(0.5);
  EXPECT_NEAR(gc->loadingFillBar->fillAmount(), 0.5f, 0.1f);
  EXPECT_EQ(engine->activeScene().name(), "GamePlay");
  StepSeconds(0.6);
  // A few more frames for the scene change itself once the bar is full.
  Step(6);
  EXPECT_EQ(engine->activeScene().name(), "MainMenu");
}

// --- enter and exit ---

TEST_F(GameControllerTest, EnterButtonAndKeyActOnTheStoredInteractable) {
  OpenGameplay();
  auto* trigger = Make<TestTrigger>("Trigger");
  gc->iteractable = trigger;
  gc->enterBtn->SetActive(true);
  gc->OnDoorBtnClick();
  EXPECT_EQ(trigger->interactions, 1);
  EXPECT_FALSE(Active(gc->enterBtn));
  EXPECT_TRUE(gc->iteractable) << "the boarding layer clears it, not the button";

  // The button has been hidden by the click above, yet the key still reaches the stored
  // interactable.
  Input::PressKey(KeyCode::E);
  Step();
  EXPECT_EQ(trigger->interactions, 2);

  Destroy(trigger->gameObject());
  Step();
  // The reference reads as empty once its object is destroyed, so the click after it has nothing
  // to call and must simply return.
  EXPECT_FALSE(gc->iteractable);
  gc->OnDoorBtnClick();
}

TEST_F(GameControllerTest, ExitFromATrainShowsEveryTrainFirst) {
  OpenGameplay();
  // The third train is not part of the fixture's scene, so it has to be added to the controller's
  // list by hand. The other two are the ones it watches.
  auto* train = Make<RecordingTrain>("TrainC", Vector3(300, 0, 0));
  train->others = {trainA, trainB};
  gc->trains.push_back(train);
  gc->SwitchToTrain(train);
  EXPECT_FALSE(trainA->gameObject()->activeSelf());
  EXPECT_FALSE(trainB->gameObject()->activeSelf());

  // Leaving goes through the character's current vehicle. Without this line the key would find
  // nothing to exit.
  character->currentVehicle = train;
  Input::PressKey(KeyCode::R);
  Step();
  EXPECT_EQ(train->exits, 1);
  EXPECT_TRUE(train->allVisibleAtExit);
}

TEST_F(GameControllerTest, ExitWithoutAVehicleDoesNothing) {
  OpenGameplay();
  gc->OnExitBtnClick();
  EXPECT_TRUE(Active(gc->characterCamera));
  EXPECT_EQ(gc->currentPlayerTransform.get(), character->transform());
}

// --- control modes ---

TEST_F(GameControllerTest, CarSwitchAndBackOnFoot) {
  OpenGameplay();
  auto* car = Make<CarController>("Car", Vector3(10, 0, 0));
  gc->SwitchToCarControll(car);
  ExpectCharacterElementsOff();
  EXPECT_TRUE(Active(gc->carCamera));
  EXPECT_TRUE(Active(gc->carCanvas));
  EXPECT_EQ(gc->carCamera->cameraTarget.playerVehicle.get(), car);
  EXPECT_EQ(VehicleSceneManager::Instance()->activePlayerVehicle.get(), car);
  EXPECT_TRUE(car->canControl);
  EXPECT_TRUE(car->engineRunning);
  ExpectPlayerIs(car->transform(), car->transform());

  // Riding parents the character to the seat; on foot it stands where the seat was.
  auto* seat =
      Build([&] { return GameObject::Create("Seat", Vector3(11, 1, 0), {}, car->transform()); });
  // Parented without keeping the world pose, so the character moves to the seat at (11, 1, 0). It
  // must still be there after the switch has detached it.
  character->transform()->SetParent(seat->transform(), false);
  // Disabled as it would be during a ride, so the last check proves that the switch turns it on
  // again.
  thirdPerson->set_enabled(false);

  gc->SwitchToCharacter();
  EXPECT_FALSE(car->canControl);
  ExpectOnFootControls();
  ExpectPlayerIs(character->transform(), character->transform());
  EXPECT_EQ(character->transform()->parent(), nullptr);
  EXPECT_EQ(character->transform()->position(), Vector3(11, 1, 0));
  EXPECT_TRUE(thirdPerson->enabled()) << "the character's own scripts are back on";
}

TEST_F(GameControllerTest, BikeAndHelicopterCamerasTakeTheVehiclePose) {
  OpenGameplay();
  // A quarter turn, so that a camera which copied only the position would fail the rotation check.
  const Quaternion yaw = Quaternion::Euler(0, 90, 0);
  auto* bike = Make<BikeController>("Bike", Vector3(5, 1, 2), yaw);
  gc->SwitchToBikeControl(bike);
  ExpectCharacterElementsOff();
  EXPECT_TRUE(Active(gc->bikeCamera));
  EXPECT_TRUE(Active(gc->bikeUI));
  EXPECT_EQ(gc->bikeCamera->transform()->position(), Vector3(5, 1, 2));
  EXPECT_NEAR(Quaternion::Angle(gc->bikeCamera->transform()->rotation(), yaw), 0.0f, 0.01f);
  EXPECT_EQ(gc->bikeCamera->target.get(), bike->transform());
  EXPECT_TRUE(bike->canControl);
  ExpectPlayerIs(bike->transform(), gc->bikeCamera->transform());

  gc->SwitchToCharacter();
  auto* heli = Make<HelicopterController>("Heli", Vector3(0, 20, 5), yaw);
  // The launcher sits below the helicopter in the hierarchy and is there before the switch. Each
  // launch call must reach it exactly once.
  auto* weapons = Build([&] {
    return GameObject::Create("Launchers", heli->transform())->AddComponent<WeaponController>();
  });
  gc->SwitchToHelicopter(heli);
  ExpectCharacterElementsOff();
  EXPECT_TRUE(Active(gc->heliCamera));
  EXPECT_TRUE(Active(gc->HeliUI));
  EXPECT_EQ(gc->heliCamera->transform()->position(), Vector3(0, 20, 5));
  EXPECT_EQ(gc->heliCamera->target.get(), heli->transform());
  EXPECT_TRUE(heli->controlActive);
  ExpectPlayerIs(heli->transform(), gc->heliCamera->transform());
  gc->LaunchHelicopterWeapon();
  gc->LaunchHelicopterWeapon();
  EXPECT_EQ(weapons->launchCount, 2);

  gc->SwitchToCharacter();
  ExpectOnFootControls();
}

TEST_F(GameControllerTest, AeroPlaneBoatAndAnimalSwitches) {
  OpenGameplay();
  auto* plane = Make<AeroPlane>("Plane", Vector3(0, 5, 50));
  gc->SwitchToAeroPlane(plane);
  ExpectCharacterElementsOff();
  EXPECT_TRUE(plane->activeControl);
  EXPECT_TRUE(Active(gc->aeroPlaneCamera));
  EXPECT_TRUE(Active(gc->aeroPlaneUI));
  ExpectPlayerIs(plane->transform(), plane->transform());
  gc->SwitchToCharacter();
  ExpectOnFootControls();

  // The same controller is taken from one vehicle to the next with a return on foot in between, so
  // a camera or UI left on by an earlier switch shows up here.
  auto* boat = Make<Boat>("Boat", Vector3(-30, 0, 0));
  gc->SwitchToBoat(boat);
  ExpectCharacterElementsOff();
  EXPECT_TRUE(boat->activeControl);
  EXPECT_TRUE(Active(gc->boatCamera));
  EXPECT_TRUE(Active(gc->boatUI));
  ExpectPlayerIs(boat->transform(), boat->transform());
  gc->SwitchToCharacter();
  ExpectOnFootControls();

  auto* animal = Make<ControlableAnimal>("Horse", Vector3(7, 0, 7));
  gc->SwitchToAnimal(animal);
  ExpectCharacterElementsOff();
  EXPECT_TRUE(Active(gc->animalCamera));
  EXPECT_TRUE(Active(gc->animalUI));
  EXPECT_EQ(gc->animalCamera->transform()->position(), Vector3(7, 0, 7));
  EXPECT_EQ(gc->animalCamera->FollowNode.get(), animal->transform());
  EXPECT_FALSE(animal->activeControl) << "the animal takes control itself after the switch";
  ExpectPlayerIs(animal->transform(), animal->transform());
  gc->SwitchToCharacter();
  ExpectOnFootControls();
}

TEST_F(GameControllerTest, TrainSwitchHidesTheOtherTrains) {
  OpenGameplay();
  gc->SwitchToTrain(trainB);
  ExpectCharacterElementsOff();
  EXPECT_FALSE(trainA->gameObject()->activeSelf());
  EXPECT_TRUE(trainB->gameObject()->activeSelf());
  EXPECT_TRUE(trainB->activeControl);
  EXPECT_TRUE(Active(gc->trainCamera));
  EXPECT_TRUE(Active(gc->trainUI));
  // The camera is moved to the train at once as well as told to follow it.
  EXPECT_EQ(gc->trainCamera->transform()->position(), Vector3(200, 0, 0));
  EXPECT_EQ(gc->trainCamera->FollowNode.get(), trainB->transform());
  ExpectPlayerIs(trainB->transform(), trainB->transform());
  gc->SwitchToCharacter();
  ExpectOnFootControls();
}

TEST_F(GameControllerTest, InactiveZombieManagerKeepsItsTarget) {
  OpenGameplay();
  auto* car = Make<CarController>("Car");
  gc->SwitchToCarControll(car);
  // Switched off while its target is the car, so the return on foot passes it by. The police are
  // still active and do get the character.
  zombieManager->gameObject()->SetActive(false);
  gc->SwitchToCharacter();
  EXPECT_EQ(zombieManager->player.get(), car->transform());
  EXPECT_EQ(policeSystem->target.get(), character->transform());
}

// --- world weapons ---

TEST_F(GameControllerTest, WorldWeaponIsEquippedOrOfferedForAnAd) {
  struct Case {
    GameMode mode;
    bool unlocked;
    int index;
    bool dialog;
  };
  // Only an unlocked weapon in Simple mode is equipped directly. A locked one is offered for an
  // ad, and so is an unlocked one in the Zombie and Stunt modes.
  for (Case c : {Case{GameMode::Simple, true, 2, false}, Case{GameMode::Simple, false, 3, true},
                 Case{GameMode::Zombie, true, 4, true}, Case{GameMode::Stunt, true, 2, true}}) {
    SCOPED_TRACE("index " + std::to_string(c.index) + " mode " + std::string(GameModeName(c.mode)));
    // Wipes what the previous pass stored, so an unlock cannot leak into the next case.
    PlayerPrefs::DeleteAll();
    sceneMode = c.mode;
    OpenGameplay();
    // Index 2, 3 and 4 stand for the AK, the sniper rifle and the rocket. Another index in the
    // table would silently end up on the rocket's flag.
    const StoredBool& flag = c.index == 2   ? SaveData::IsAkUnlocked
                             : c.index == 3 ? SaveData::IsSniperUnlocked
                                            : SaveData::IsRocketUnlocked;
    flag.Set(c.unlocked);
    auto* pickup = Build([] { return GameObject::Create("Pickup"); });

    gc->UnlockEvnWeaponByAd(pickup, c.index, true, "Env_weapon_clk");
    EXPECT_EQ(Active(gc->weaponUnlockPanel), c.dialog);
    if (!c.dialog) {
      EXPECT_EQ(weapons->selected, std::vector<int>{c.index});
      EXPECT_FALSE(pickup->activeSelf());
    } else {
      EXPECT_TRUE(pickup->activeSelf());
      EXPECT_TRUE(weapons->selected.empty());
      // This test adds no ad controller, so the click grants the weapon immediately, with no
      // reward to wait for.
      EXPECT_TRUE(gc->weaponUnlockWatchAdBtn->Click());
      EXPECT_TRUE(log.Contains("QX_Env_weapon_clk"));
      EXPECT_FALSE(Active(gc->weaponUnlockPanel));
      EXPECT_FALSE(pickup->activeSelf());
      EXPECT_EQ(weapons->unlockedByAd, std::vector<int>{c.index});
    }
    // Still hidden at 9.9 s and back at 10.1 s. This holds for both ways of getting the weapon.
    StepSeconds(9.9);
    EXPECT_FALSE(pickup->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(pickup->activeSelf()) << "the pickup comes back 10 s later";
  }
}

TEST_F(GameControllerTest, WeaponDialogReplacesItsHandlersAndIgnoresOtherSlots) {
  OpenGameplay();
  auto* pickup = Build([] { return GameObject::Create("Pickup"); });
  // Slots 1 and 5 lie just outside the range from 2 to 4 that can be offered, so no dialog may
  // open.
  gc->UnlockEvnWeaponByAd(pickup, 1, true, "x");
  gc->UnlockEvnWeaponByAd(pickup, 5, true, "x");
  EXPECT_FALSE(Active(gc->weaponUnlockPanel));

  gc->UnlockEvnWeaponByAd(pickup, 3, true, "first");
  // A second offer while the first is still open. The click must run only the newer handler:
  // exactly one unlock, for slot 4, and no event from the first.
  gc->UnlockEvnWeaponByAd(pickup, 4, false, "second");
  gc->weaponUnlockWatchAdBtn->Click();
  EXPECT_EQ(weapons->unlockedByAd, std::vector<int>{4});
  EXPECT_FALSE(log.Contains("QX_first"));
  EXPECT_FALSE(log.Contains("QX_second")) << "no event when sendEvent is false";
}

// --- ad moments gated by remote switches ---

TEST_F(GameControllerTest, SwitchedInterstitialsUseTheirOwnPlacement) {
  struct Case {
    const char* placement;
    // A pointer to the switch itself, so the loop can flip it for whichever case is running.
    bool* remoteSwitch;
    std::function<void(GameController&)> op;
  };
  AddFacade();
  AddController()->interstitialLoaded = true;
  OpenGameplay();
  const Case cases[] = {{"Inter_cheat_pnl_cls", &QXRemoteConfig::Inter_cheat_pnl_cls,
                         [](GameController& g) { g.OnCheatPanelClose(); }},
                        {"Inter_mobile_leave", &QXRemoteConfig::Inter_mobile_leave,
                         [](GameController& g) { g.OnMobileLeave(); }},
                        {"Inter_Env_weapon", &QXRemoteConfig::Inter_Env_weapon,
                         [](GameController& g) { g.CloseWeaponBtn(); }}};
  for (const Case& c : cases) {
    // Off comes first because the recorded requests add up: 0 after the first pass, 1 after the
    // second. In the reverse order the off pass would still find the earlier request.
    for (bool on : {false, true}) {
      *c.remoteSwitch = on;
      c.op(*gc);
      // Leaves time for the facade's notice, after which the request is made.
      StepSeconds(1.6);
      EXPECT_EQ(controller->CountShowAd(AdType::INTERSTITIAL, c.placement), on ? 1 : 0)
          << c.placement << (on ? " on" : " off");
    }
  }
}

TEST_F(GameControllerTest, CheatPanelShowsItsMrecAndEvent) {
  AddController();
  OpenGameplay();
  gc->OnCheatBtnClick();
  EXPECT_TRUE(Active(gc->cheatPanel));
  EXPECT_EQ(controller->requests.back().placement, "cheats");
  EXPECT_TRUE(log.Contains("QX_Gameplay_Cheat_Clk"));
  gc->OnCheatPanelClose();
  // Closing the panel must take its ad away again, and that has to be the last request made.
  EXPECT_EQ(controller->requests.back().kind, "HideBannerAd");
}

TEST_F(GameControllerTest, EventsAndSoundsPassThrough) {
  OpenGameplay();
  gc->SendEvent("Horn clk");
  // The name gets the QX_ prefix and loses its space, so "Horn clk" is logged as "QX_Hornclk".
  EXPECT_TRUE(log.Contains("QX_Hornclk"));
  gc->PlaySound(AudioClip::Create("Mount", 1.0f));
  EXPECT_EQ(gc->sfxAudioSource->oneShotCount(), 1);
}

}  // namespace
}  // namespace cs
