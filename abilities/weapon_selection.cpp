/*
 * Equips weapon slots and runs the dash. A picked slot is either equipped at once or sent through
 * RequestUnlock, whose reward callback stores the unlock where the mode allows it; both ways end
 * in SelectWeaponFunction, which updates the buttons, the weapon objects and the shooter's hand
 * before it tells the listeners. Reward callbacks hold a Ref and test it, because the component
 * may be destroyed while the ad runs. The dash has its own path: it spends a charge, sets
 * playingDash and relies on EndDash, reached from its sequence or from OnDisable, to clear it.
 */
#include "abilities/weapon_selection.h"

#include <climits>
#include <string>

#include "abilities/right_hand_weapon.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "game/my_toggle.h"
#include "game/save_data.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/weapons/shooter_weapon.h"

namespace cs {

namespace {

struct Slot {
  const char* selectedEvent;
  // Rewarded placements of the weapon wheel and of a pickup lying in the world.
  const char* menuPlacement;
  const char* worldPlacement;
};

// Indexed by slot. The null placements of slots 0 and 1 never reach an ad call, because both
// callers of RequestUnlock test IsLockedSlot first.
constexpr Slot kSlots[WeaponSelection::kSlotCount] = {
    {"Punch_Selected", nullptr, nullptr},
    {"Hand_Gun_Selected", nullptr, nullptr},
    {"ak47_Selected", "Unlock_AK47", "Unlock_AK47_Env"},
    {"Sniper_Selected", "Unlock_Sniper", "Unlock_Sniper_Env"},
    {"Rocket_luncher_Selected", "Unlock_Rocket", "Unlock_Rocket_Env"},
};

constexpr int kChargesPerAd = 3;

// This range has to match the cases of UnlockFlag: SelectWeapon and the reward callback use the
// flag pointer without a null test.
bool IsLockedSlot(int slot) {
  return slot >= 2 && slot < WeaponSelection::kSlotCount;
}

}  // namespace

const StoredBool* WeaponSelection::UnlockFlag(int slot) {
  switch (slot) {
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

// --- lifecycle ---

GameSession* WeaponSelection::Controller() {
  // An empty reference is looked up again on each call, so a session that starts after this
  // component is still found.
  if (!gameController) gameController = GameSession::CurrentRef();
  return gameController.get();
}

GameMode WeaponSelection::Mode() {
  if (GameSession* gc = Controller()) return gc->CurrentGameMode();
  return SaveData::currentGameMode;
}

bool WeaponSelection::InSimpleMode() {
  return Mode() == GameMode::Simple;
}

void WeaponSelection::OnEnable() {
  if (GameSession::Current()) gameController = GameSession::CurrentRef();
  RefreshAdBadges();
}

void WeaponSelection::Start() {
  RefreshAdBadges();
}

void WeaponSelection::Update() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + slot);
    if (Input::GetKeyDown(key)) SelectWeapon(slot);
  }
}

void WeaponSelection::OnDisable() {
  // Hiding the on-foot controls (boarding a vehicle) stops the dash's wait; the dash must not
  // stay "playing" for ever after.
  StopAllSequences();
  if (playingDash) EndDash();
}

// --- weapon slots ---

void WeaponSelection::RefreshAdBadges() {
  // The reverse of the `unlocked` test in SelectWeapon; change both together. A stored unlock
  // hides its badge in Simple mode, while other modes show all three badges.
  const bool simple = InSimpleMode();
  SetActive(ak47ADIcon, !simple || !SaveData::IsAkUnlocked.Get());
  SetActive(sinperADIcon, !simple || !SaveData::IsSniperUnlocked.Get());
  SetActive(rocketADIcon, !simple || !SaveData::IsRocketUnlocked.Get());
}

void WeaponSelection::SelectWeapon(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  if (!IsLockedSlot(slot)) {
    SelectWeaponFunction(slot);
    AdsManager::SendFirebaseEevents(kSlots[slot].selectedEvent);
    return;
  }
  // Sent before the ad, so a declined ad still counts the choice.
  AdsManager::SendFirebaseEevents(kSlots[slot].selectedEvent);
  const bool unlocked = UnlockFlag(slot)->Get() && InSimpleMode();
  if (unlocked || !AdController::instance) {
    SelectWeaponFunction(slot);
    return;
  }
  RequestUnlock(slot, kSlots[slot].menuPlacement);
}

void WeaponSelection::UnlockEvnWeaponByAd(int index) {
  if (!IsLockedSlot(index)) return;
  RequestUnlock(index, kSlots[index].worldPlacement);
}

void WeaponSelection::RequestUnlock(int slot, const char* placement) {
  Ref<WeaponSelection> self = this;
  AdsManager::ShowRewardedAd(
      [self, slot] {
        WeaponSelection* ws = self.get();
        // The ad was watched: the unlock is kept even if the scene went away meanwhile.
        const bool simple = ws ? ws->InSimpleMode() : SaveData::currentGameMode == GameMode::Simple;
        // Stored before equipping, because SelectWeaponFunction refreshes the badges and has to
        // see the new flag.
        if (simple) UnlockFlag(slot)->Set(true);
        if (ws) ws->SelectWeaponFunction(slot);
      },
      placement);
}

void WeaponSelection::SelectWeaponFunction(int index) {
  if (index < 0) {
    Log::Warning("WeaponSelection: no weapon slot " + std::to_string(index));
    return;
  }
  if (Image* image = shootImage.get()) image->set_sprite(index == 0 ? handSprite : fireSprite);
  RefreshAdBadges();
  if (MyToggle* aim = aimToggle.get()) {
    aim->ToggleOff();
    aim->gameObject()->SetActive(index != 0);
  }
  SetActive(circleMenu, false);
  SetActive(playerControl, true);

  ShooterManager* shooter = shooterManager.get();
  RightHandWeapon* hand = shooter ? RightHandWeapon::For(*shooter) : nullptr;
  if (index == 0) {
    if (hand) hand->Clear();
    for (const Ref<ShooterWeapon>& w : shooterWeapons)
      if (ShooterWeapon* weapon = w.get()) weapon->gameObject()->SetActive(false);
  } else {
    const auto chosen = static_cast<size_t>(index);
    for (size_t i = 1; i < shooterWeapons.size(); ++i)
      if (ShooterWeapon* weapon = shooterWeapons[i].get())
        weapon->gameObject()->SetActive(i == chosen);
    // A slot without a weapon object still becomes the current slot, with the other guns hidden
    // and the hand left empty; only the warning tells.
    ShooterWeapon* weapon = chosen < shooterWeapons.size() ? shooterWeapons[chosen].get() : nullptr;
    if (hand) {
      hand->Clear();
      if (weapon) hand->Set(weapon);
    }
    if (!weapon)
      Log::Warning("WeaponSelection: slot " + std::to_string(index) + " has no weapon object");
  }
  // Set before the event, so a listener that calls currentSlot() reads the new slot.
  current_slot_ = index;
  onWeaponEquipped.Invoke(index);
}

void WeaponSelection::SelectWeapon(ShooterWeapon* weapon) {
  if (!weapon) return;
  weapon->gameObject()->SetActive(true);
  if (ShooterManager* shooter = shooterManager.get()) {
    RightHandWeapon* hand = RightHandWeapon::For(*shooter);
    hand->Clear();
    hand->Set(weapon);
  }
  // A weapon that is not in the list is held all the same, but the current slot keeps its old
  // value and no event is raised.
  for (size_t i = 0; i < shooterWeapons.size(); ++i)
    if (shooterWeapons[i].get() == weapon) {
      current_slot_ = static_cast<int>(i);
      onWeaponEquipped.Invoke(current_slot_);
      break;
    }
}

// --- dash ---

void WeaponSelection::PlayDashAbility() {
  // The dash's wait runs on this component: with the controls hidden it could never end.
  if (playingDash || !isActiveAndEnabled()) return;
  const int charges = SaveData::PowerUpCount.Get();
  if (charges <= 0) {
    Ref<WeaponSelection> self = this;
    AdsManager::ShowRewardedAd(
        [self] {
          const int now = SaveData::PowerUpCount.Get();
          // The count is read again here because it may have changed during the ad. Normally 0
          // becomes 3; above INT_MAX - 3 the sum would overflow, so it stops at INT_MAX. The
          // reward only refills: the dash needs another press.
          SaveData::PowerUpCount.Set(now > INT_MAX - kChargesPerAd ? INT_MAX : now + kChargesPerAd);
          GameSession* gc = self ? self->Controller() : GameSession::Current();
          if (gc) gc->UpdatePowerUpCount();
        },
        "PowerUp");
    return;
  }
  // The charge is paid up front, so a dash cut short by OnDisable is not refunded.
  SaveData::PowerUpCount.Set(charges - 1);
  if (GameSession* gc = Controller()) gc->UpdatePowerUpCount();
  playingDash = true;
  SetActive(dashParticle, true);
  StartSequence(DashSequence());
}

Sequence WeaponSelection::DashSequence() {
  if (Animator* a = animator.get()) a->SetTrigger("Dash");
  co_await WaitForSeconds{dashDuration};
  EndDash();
}

// Common end for a finished and an interrupted dash; the next press is accepted only after it has
// run.
void WeaponSelection::EndDash() {
  playingDash = false;
  SetActive(dashParticle, false);
}

}  // namespace cs
