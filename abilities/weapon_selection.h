#pragma once
// The on-foot player's weapon switcher and dash button.
//
// Five weapon slots: 0 bare hands, 1 hand gun (always there), 2 AK-47, 3 sniper rifle and
// 4 rocket launcher, which are locked until a rewarded ad is watched. An unlock is stored only
// in the game mode Simple; in the other modes every pick of a locked slot asks for an ad again.
// With no ad controller running, locked weapons are handed over at once and nothing is stored.
//
// The dash spends one stored power-up charge per use (a fresh install has five) and plays the
// character's "Dash" animation for a second; with no charge left the button offers a rewarded
// ad worth three more charges instead.
//
// Callbacks: OnEnable takes the live session (GameSession::Current()) and refreshes the ad badges
// (Start does it again, for a scene whose controller woke after this); Update turns the hardware
// keys 1 to 5 into slots 0 to 4; OnDisable ends a dash cut short by hiding the on-foot controls.

#include <vector>

#include "game/game_mode.h"
#include "game/game_session.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/image.h"

namespace cs {

class Animator;
class GameObject;
class MyToggle;
class ShooterManager;
class ShooterWeapon;
struct StoredBool;

class WeaponSelection : public Behaviour {
 public:
  static constexpr int kSlotCount = 5;

  // Equips weapons (the character package's shooter).
  Ref<ShooterManager> shooterManager;
  // The player character's; receives the trigger "Dash".
  Ref<Animator> animator;
  // Dash effect, shown while a dash plays.
  Ref<GameObject> dashParticle;
  // Aim button; hidden for the bare hands.
  Ref<MyToggle> aimToggle;
  // The weapon wheel; closed on every selection.
  Ref<GameObject> circleMenu;
  // The on-foot control overlay; shown on every selection.
  Ref<GameObject> playerControl;
  // The attack button: handSprite for the bare hands, fireSprite for a gun.
  Ref<Image> shootImage;
  Sprite handSprite = "Hand";
  Sprite fireSprite = "Fire";
  // Ad badges on the locked weapon buttons (slots 3, 4 and 2).
  Ref<GameObject> sinperADIcon;
  Ref<GameObject> rocketADIcon;
  Ref<GameObject> ak47ADIcon;
  // The weapon objects; list index = slot. Entry 0 stands for the bare hands and is never
  // equipped.
  std::vector<Ref<ShooterWeapon>> shooterWeapons;
  // Taken from the live session; its game mode decides whether unlocks are stored.
  InterfaceRef<GameSession> gameController;
  bool playingDash = false;
  // Game seconds a dash lasts.
  float dashDuration = 1.0f;

  // Raised after a slot is equipped, with the slot (the HUD shows the weapon in hand).
  Event<int> onWeaponEquipped;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The weapon buttons and the keys 1 to 5: slots 0 and 1 at once, slots 2 to 4 when unlocked
  // in Simple mode or with no ad controller, else after a rewarded ad. Other values: nothing.
  void SelectWeapon(int slot);
  // Activates `weapon`'s object and puts it in the hand, bypassing slots and locks.
  void SelectWeapon(ShooterWeapon* weapon);
  // Equips a slot without any lock test (the unlock rewards and the world pickups use it).
  virtual void SelectWeaponFunction(int index);
  // A locked weapon picked up in the world (slots 2 to 4): the rewarded ad with the pickup's
  // placement, then the weapon.
  virtual void UnlockEvnWeaponByAd(int index);
  // The dash button.
  void PlayDashAbility();

  // Shows the ad badges of the weapons that would ask for an ad.
  void RefreshAdBadges();
  // The slot equipped last (0 until something is chosen).
  int currentSlot() const { return current_slot_; }

  // The stored unlock flag of slots 2 to 4; null for the others.
  static const StoredBool* UnlockFlag(int slot);

 private:
  GameSession* Controller();
  GameMode Mode();
  bool InSimpleMode();
  void RequestUnlock(int slot, const char* placement);
  void EndDash();
  Sequence DashSequence();

  int current_slot_ = 0;
};

}  // namespace cs
