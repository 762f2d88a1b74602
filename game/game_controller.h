#pragma once
// The session controller of a gameplay scene, reached by every other component through
// `Instance`. It decides the scene's game mode when the scene starts, owns the control mode
// (which camera, which on-screen control set and which control component is live), relays the
// enter and exit buttons to the boarding layer, runs the gameplay ad timer and the ad break,
// the death sequence with its revive offer, every scene change from gameplay with its loading
// bar, the world-weapon dialog, the cheat-panel buttons and pass-through analytics events.
//
// The control modes are one table (ControlModes() in the .cpp): for each mode its camera, its
// on-screen control set and the step that hands the vehicle control. EnterControlMode enters
// one; the SwitchTo... operations are forwards to it. Entering a mode also re-points the three
// references that name the player for other subsystems: the police system's target, the
// zombie manager's player and currentPlayerTransform.
//
// It is the GameSession the lower parts of the game (vehicles, world, abilities, animals) talk
// to; they never name this class.
//
// Callbacks: Awake (creation, after the scene is built) takes the mode and sets up the HUD;
// Start waits one frame and turns on the touch controls of the car package; Update reads the
// development keys E and R and runs the ad timer in scaled time.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/control_mode.h"
#include "game/game_mode.h"
#include "game/game_session.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "vehicles/vehicle.h"

namespace cs {

class AeroPlane;
class AnimalCamera;
class AudioClip;
class AudioSource;
class BikeCamera;
class BikeController;
class Boat;
class Button;
class CarCamera;
class CarController;
class ControlableAnimal;
class HelicopterCamera;
class HelicopterController;
class Image;
class PoliceSystem;
class Swimming;
class Text;
class Train;
class VehicleInteraction;
class WeaponSelection;
class ZombieManager;

class GameController : public Behaviour, public GameSession {
 public:
  // The live controller; empty once it is destroyed, so the next gameplay scene's takes over.
  static inline Ref<GameController> Instance;

  // In-world advertising boards; active only while the remote switch Imm_All is on.
  Ref<GameObject> immersiveAds;
  // World vehicles farther than this from the player are cleaned up.
  static inline float distanceToDestroyVehicles = 200.0f;
  // The scene's own mode; replaced on creation by the stored one after a loading screen.
  GameMode currentGameMode = GameMode::Simple;
  Ref<PoliceSystem> policeSystem;
  // The player character; its transform is the player on foot.
  Ref<VehicleInteraction> vehicleInteraction;
  Ref<WeaponSelection> weaponSelection;
  // Asked by the vehicle triggers whether the player is swimming.
  Ref<Swimming> swimming;
  Ref<Text> powerUpCountText;
  Ref<Image> loadingFillBar;
  Ref<GameObject> loadingPanel;
  // Notice shown for 1.5 s before an ad break.
  Ref<GameObject> adTimerPanel;
  // Its button calls ShowTimerAD.
  Ref<GameObject> adBreakPanel;
  // Its first child is the badge of an ad-gated vehicle.
  Ref<GameObject> enterBtn;
  Ref<GameObject> cheatPanel;
  Ref<GameObject> failPanel;
  Ref<GameObject> HUD;
  Ref<GameObject> characterUI;
  // Its buttons call ShowAdForRevive and DontRevive.
  Ref<GameObject> reviveByAdPanel;
  Ref<GameObject> weaponUnlockPanel;
  // Its click handlers are replaced each time the dialog opens.
  Ref<Button> weaponUnlockWatchAdBtn;
  // Dropped by a dead police officer.
  TemplateRef pistolPickup;
  Ref<AudioSource> sfxAudioSource;
  Ref<ZombieManager> zombieManager;
  Ref<GameObject> characterCamera;
  Ref<GameObject> characterCanvas;
  Ref<CarCamera> carCamera;
  Ref<GameObject> carCanvas;
  Ref<GameObject> tankUiBtns;
  Ref<HelicopterCamera> heliCamera;
  Ref<GameObject> HeliUI;
  Ref<GameObject> bikeUI;
  Ref<BikeCamera> bikeCamera;
  Ref<AnimalCamera> animalCamera;
  Ref<GameObject> animalUI;
  Ref<AnimalCamera> trainCamera;
  Ref<GameObject> trainUI;
  // Every train of the scene.
  std::vector<Ref<Train>> trains;
  Ref<GameObject> aeroPlaneCamera;
  Ref<GameObject> aeroPlaneUI;
  Ref<GameObject> boatCamera;
  Ref<GameObject> boatUI;
  // Scaled gameplay seconds since the last ad break.
  float adTimer = 0.0f;
  // Whatever the player currently is or drives.
  Ref<Transform> currentPlayerTransform;
  // The interactable whose trigger the player entered last; the enter button acts on it.
  InteractableRef iteractable;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- control modes ---
  void EnterControlMode(ControlMode mode, Component* vehicle) override;
  ControlMode CurrentControlMode() const override { return control_mode_; }
  void SetControlsShown(ControlMode mode, bool shown) override;
  void SwitchToCarControll(CarController* carController);
  void SwitchToBikeControl(BikeController* bikeController);
  void SwitchToHelicopter(HelicopterController* helicopterController);
  void SwitchToAeroPlane(AeroPlane* aeroPlane);
  void SwitchToTrain(Train* train);
  void SwitchToBoat(Boat* boat);
  void SwitchToAnimal(ControlableAnimal* animalController);
  // Back on foot. Scene references left empty are skipped.
  void SwitchToCharacter() override;
  void DisableCharacterElements();
  void UpdatePowerUpCount() override;
  // A weapon lying in the world: index 2 assault rifle, 3 sniper rifle, 4 rocket launcher.
  void UnlockEvnWeaponByAd(GameObject* pickUpObject, int index, bool sendEvent,
                           const std::string& eventName);

  // --- what the lower parts of the game ask (GameSession) ---
  Transform* CurrentPlayerTransform() const override { return currentPlayerTransform.get(); }
  Transform* CharacterTransform() const override;
  void SetInteractable(InteractableRef interactable) override { iteractable = interactable; }
  IIteractable* Interactable() const override { return iteractable.get(); }
  void SetEnterButton(bool visible, bool adBadge) override;
  void HideEnterButton() override;
  bool PlayerIsSwimming() const override;
  GameMode CurrentGameMode() const override { return currentGameMode; }
  void VehicleDestroyed(GameObject* vehicle) override;
  void ShowVehicleControls(ControlMode mode, bool show) override;
  void OfferWorldWeapon(GameObject* pickUpObject, int index, bool sendEvent,
                        const std::string& eventName) override {
    UnlockEvnWeaponByAd(pickUpObject, index, sendEvent, eventName);
  }

  // --- bound to buttons and notifications in the scene ---
  void OnDoorBtnClick();
  void OnExitBtnClick();
  void ShowTimerAD();
  void MainMenu();
  void Dead();
  void ShowAdForRevive();
  void DontRevive();
  void OnCheatBtnClick();
  void OnCheatPanelClose();
  void OnMobileLeave();
  void CloseWeaponBtn();
  void LaunchHelicopterWeapon();
  void SendEvent(const std::string& eventName);
  void PlaySound(AudioClip* clip);

  // An ad break is between its notice and the player's press of the break panel's button.
  bool adBreakInProgress() const { return ad_break_running_; }

 private:
  Sequence EnableMobileControlsNextFrame();
  Sequence AdBreak();
  Sequence DeathSequence();
  Sequence LoadingSequence(std::string sceneName);
  Sequence ReactivateAfter(Ref<GameObject> object, float seconds);
  void Revive();
  void ReloadActiveScene();
  // Points the police target and currentPlayerTransform at `player`, the zombies at `zombieTarget`.
  void RepointPlayer(Transform* player, Transform* zombieTarget);

  // One row of the control-mode table.
  struct ControlModeRow {
    ControlMode mode;
    // Shown while the mode lasts, hidden when the player is back on foot.
    GameObject* camera;
    GameObject* controls;
    // Aims the camera and hands `vehicle` control; returns what the police and
    // currentPlayerTransform (first) and the zombies (second) follow, or nulls when there is
    // nothing to control.
    std::pair<Transform*, Transform*> (GameController::*handOver)(Component* vehicle);
    // Whether the camera and controls are shown before the hand-over even without a vehicle.
    bool showWithoutVehicle;
  };
  std::array<ControlModeRow, kControlModeCount - 1> ControlModes();
  std::pair<Transform*, Transform*> HandOverCar(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverBike(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverTank(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverHelicopter(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverAeroPlane(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverTrain(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverBoat(Component* vehicle);
  std::pair<Transform*, Transform*> HandOverAnimal(Component* vehicle);

  ControlMode control_mode_ = ControlMode::Character;
  bool ad_break_running_ = false;
  SequenceHandle death_sequence_;
};

}  // namespace cs
