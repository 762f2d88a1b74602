// Weapon slots, their unlock by rewarded ad, and the dash with its stored charges.
#include "abilities/weapon_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/facade/fake_ad_controller.h"
#include "game/game_controller.h"
#include "game/my_toggle.h"
#include "game/save_data.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/weapons/shooter_weapon.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

using AdType = AdController::AdType;

class WeaponSelectionTest : public EngineFixture {
 protected:
  // The scene is not built here: tests first store the unlocks or dash count they need, then call
  // BuildScene, so that the waking objects read those values.
  void SetUp() override {
    EngineFixture::SetUp();
    SaveData::ResetProcessValues();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  // The selection is built before the session controller, as in the gameplay scene, so it
  // wakes before the controller does.
  void BuildScene(GameMode mode, bool withAdController) {
    Build([&] {
      // Optional. Without it `ads` stays null, and the selection hands out locked weapons and dash
      // refills without asking for an ad.
      if (withAdController) ads = GameObject::Create("Ads")->AddComponent<FakeAdController>();
      auto* player = GameObject::Create("Player");
      shooter = player->AddComponent<ShooterManager>();
      animator = player->AddComponent<Animator>();

      auto* go = GameObject::Create("WeaponSelection");
      ws = go->AddComponent<WeaponSelection>();
      ws->shooterManager = shooter;
      ws->animator = animator;
      ws->dashParticle = GameObject::Create("DashParticle");
      ws->dashParticle->SetActive(false);
      aim = GameObject::Create("AimBtn")->AddComponent<MyToggle>();
      // Counts the toggle's "off" events, so a test can tell that the aim was really switched off
      // and not just found off.
      aim->onToggleFalse.AddListener([this] { ++aimOffEvents; });
      ws->aimToggle = aim;
      ws->circleMenu = GameObject::Create("WeaponWheel");
      ws->playerControl = GameObject::Create("CharacterUI");
      ws->shootImage = GameObject::Create("ShootBtn")->AddComponent<Image>();
      ws->ak47ADIcon = GameObject::Create("AkBadge");
      ws->sinperADIcon = GameObject::Create("SniperBadge");
      ws->rocketADIcon = GameObject::Create("RocketBadge");
      // Damage is ten times the slot number, so the shooter's damage shows which weapon it
      // received: 30 means slot 3. The weapons start hidden, so one that is active later was shown
      // by a pick or by the test itself.
      for (int slot = 0; slot < WeaponSelection::kSlotCount; ++slot) {
        auto* w =
            GameObject::Create("Weapon" + std::to_string(slot))->AddComponent<ShooterWeapon>();
        w->damage = 10.0f * static_cast<float>(slot);
        w->gameObject()->SetActive(false);
        ws->shooterWeapons.emplace_back(w);
      }

      label = GameObject::Create("DashCount")->AddComponent<Text>();
      gc = GameObject::Create("GameController")->AddComponent<GameController>();
      gc->currentGameMode = mode;
      gc->powerUpCountText = label;
      return gc;
    });
    Step();
  }

  GameObject* Weapon(int slot) const { return ws->shooterWeapons[slot]->gameObject(); }
  bool Badge(const Ref<GameObject>& b) const { return b->activeSelf(); }
  // Returns 0 when there is no ad controller, so it can be called in either kind of scene.
  int RewardedAds(const std::string& placement) const {
    return ads ? ads->CountShowAd(AdType::REWARDED, placement) : 0;
  }

  FakeAdController* ads = nullptr;
  ShooterManager* shooter = nullptr;
  Animator* animator = nullptr;
  WeaponSelection* ws = nullptr;
  MyToggle* aim = nullptr;
  Text* label = nullptr;
  GameController* gc = nullptr;
  int aimOffEvents = 0;
};

TEST_F(WeaponSelectionTest, EachSlotPutsItsWeaponInHandAndSetsTheControls) {
  BuildScene(GameMode::Simple, false);
  struct Case {
    int slot;
    const char* event;
  };
  // The order jumps about so that a pick follows a different slot, including going to bare hands
  // from a gun and back to a gun from bare hands.
  const Case cases[] = {{1, "Hand_Gun_Selected"},
                        {4, "Rocket_luncher_Selected"},
                        {2, "ak47_Selected"},
                        {0, "Punch_Selected"},
                        {3, "Sniper_Selected"}};
  // The bare-hands entry is left as the scene has it, except by the bare hands themselves.
  Weapon(0)->SetActive(true);
  // Slots 1, 4 and 2 leave the bare-hands object showing, slot 0 hides it, and slot 3 afterwards
  // does not bring it back.
  bool handsShown = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // Before a pick the controls are put in the opposite state: wheel open, on-foot controls
    // hidden, aim on. The checks below then prove a change.
    ws->circleMenu->SetActive(true);
    ws->playerControl->SetActive(false);
    aim->ToggleOn();
    // Events add up over the rounds, so the count is compared with its value just before the pick:
    // exactly one more is expected, even for bare hands.
    const int aimOffBefore = aimOffEvents;
    log.Clear();

    ws->SelectWeapon(c.slot);

    EXPECT_EQ(ws->currentSlot(), c.slot);
    EXPECT_TRUE(log.Contains(std::string("QX_") + c.event));
    EXPECT_EQ(ws->shootImage->sprite(), c.slot == 0 ? ws->handSprite : ws->fireSprite);
    EXPECT_FALSE(aim->toggleValue);
    EXPECT_EQ(aimOffEvents, aimOffBefore + 1);
    EXPECT_EQ(aim->gameObject()->activeSelf(), c.slot != 0);
    EXPECT_FALSE(ws->circleMenu->activeSelf());
    EXPECT_TRUE(ws->playerControl->activeSelf());
    EXPECT_EQ(shooter->hasWeapon, c.slot != 0);
    if (c.slot != 0) {
      EXPECT_FLOAT_EQ(shooter->damage, 10.0f * static_cast<float>(c.slot));
    }
    // Starts at 1 because slot 0 follows its own rule, checked separately below.
    for (int i = 1; i < WeaponSelection::kSlotCount; ++i)
      EXPECT_EQ(Weapon(i)->activeSelf(), i == c.slot) << "weapon " << i;
    if (c.slot == 0) handsShown = false;
    EXPECT_EQ(Weapon(0)->activeSelf(), handsShown) << "only the bare hands hide every weapon";
  }
  // Without an ad controller the locked weapons came for free, and nothing was stored.
  EXPECT_FALSE(SaveData::IsAkUnlocked.Get());
  EXPECT_FALSE(SaveData::IsSniperUnlocked.Get());
  EXPECT_FALSE(SaveData::IsRocketUnlocked.Get());
}

// One ad-locked slot with its two ad placements, one for picks from the menu and one for pickups
// in the world. Both lead to the same stored flag.
struct LockedSlot {
  int slot;
  const char* event;
  const char* menuPlacement;
  const char* worldPlacement;
  const StoredBool* flag;
};

const LockedSlot kLocked[] = {
    {2, "ak47_Selected", "Unlock_AK47", "Unlock_AK47_Env", &SaveData::IsAkUnlocked},
    {3, "Sniper_Selected", "Unlock_Sniper", "Unlock_Sniper_Env", &SaveData::IsSniperUnlocked},
    {4, "Rocket_luncher_Selected", "Unlock_Rocket", "Unlock_Rocket_Env",
     &SaveData::IsRocketUnlocked},
};

TEST_F(WeaponSelectionTest, ALockedSlotAsksForItsAdAndTheRewardStoresTheUnlockInSimpleMode) {
  // Stored before the build to show that a kept unlock hides its badge from the start. It is taken
  // back below so that the loop finds all three slots locked.
  SaveData::IsRocketUnlocked.Set(true);
  BuildScene(GameMode::Simple, true);
  EXPECT_TRUE(Badge(ws->ak47ADIcon));
  EXPECT_TRUE(Badge(ws->sinperADIcon));
  EXPECT_FALSE(Badge(ws->rocketADIcon));
  SaveData::IsRocketUnlocked.Set(false);
  // The badges do not have to follow the stored flag by themselves, so they are refreshed after it
  // is changed directly.
  ws->RefreshAdBadges();

  for (const LockedSlot& c : kLocked) {
    SCOPED_TRACE(c.slot);
    // Puts the unlocked pistol in hand first. While the ad is pending, slot 1 must remain current,
    // which shows that the locked pick has not gone through.
    ws->SelectWeapon(1);
    log.Clear();
    ws->SelectWeapon(c.slot);
    // The choice is counted even if the player now declines the ad.
    EXPECT_TRUE(log.Contains(std::string("QX_") + c.event));
    EXPECT_EQ(RewardedAds(c.menuPlacement), 1);
    EXPECT_EQ(ws->currentSlot(), 1);
    EXPECT_FALSE(Weapon(c.slot)->activeSelf());
    EXPECT_FALSE(c.flag->Get());

    // The reward does two things: it stores the unlock and equips the weapon that was asked for,
    // with no second pick.
    ads->DeliverReward();
    EXPECT_TRUE(c.flag->Get());
    EXPECT_EQ(ws->currentSlot(), c.slot);
    EXPECT_TRUE(Weapon(c.slot)->activeSelf());

    // Unlocked now: picked again, it comes at once.
    ws->SelectWeapon(1);
    // The count of rewarded ads stays at 1 after this pick, since the stored unlock now lets the
    // slot through.
    ws->SelectWeapon(c.slot);
    EXPECT_EQ(RewardedAds(c.menuPlacement), 1);
    EXPECT_EQ(ws->currentSlot(), c.slot);
  }
  EXPECT_FALSE(Badge(ws->ak47ADIcon));
  EXPECT_FALSE(Badge(ws->sinperADIcon));
  EXPECT_FALSE(Badge(ws->rocketADIcon));
}

TEST_F(WeaponSelectionTest, OutsideSimpleModeEveryLockedPickAsksAgainAndNothingIsStored) {
  // Two flags are set and the rocket's is left unset. The loop can then show that the mode ignores
  // stored unlocks, and that a reward neither sets nor clears them.
  SaveData::IsAkUnlocked.Set(true);
  SaveData::IsSniperUnlocked.Set(true);
  BuildScene(GameMode::Zombie, true);
  EXPECT_TRUE(Badge(ws->ak47ADIcon));
  EXPECT_TRUE(Badge(ws->sinperADIcon));
  EXPECT_TRUE(Badge(ws->rocketADIcon));

  for (const LockedSlot& c : kLocked) {
    SCOPED_TRACE(c.slot);
    const bool before = c.flag->Get();
    // Two picks with no reward between them give two requests: a pending ad does not hold back the
    // next one. A single reward is then enough to equip the slot.
    ws->SelectWeapon(c.slot);
    ws->SelectWeapon(c.slot);
    EXPECT_EQ(RewardedAds(c.menuPlacement), 2);
    ads->DeliverReward();
    EXPECT_EQ(ws->currentSlot(), c.slot);
    EXPECT_EQ(c.flag->Get(), before);
  }
  EXPECT_TRUE(Badge(ws->rocketADIcon));
}

TEST_F(WeaponSelectionTest, AWorldPickupUsesItsOwnPlacementAndOnlyTheLockedSlots) {
  BuildScene(GameMode::Simple, true);
  for (const LockedSlot& c : kLocked) {
    SCOPED_TRACE(c.slot);
    // The world pickup asks under its own placement, and the menu's count stays at 0, so the two
    // sources can be told apart. The reward stores the same unlock as a menu pick.
    ws->UnlockEvnWeaponByAd(c.slot);
    EXPECT_EQ(RewardedAds(c.worldPlacement), 1);
    EXPECT_EQ(RewardedAds(c.menuPlacement), 0);
    ads->DeliverReward();
    EXPECT_TRUE(c.flag->Get());
    EXPECT_EQ(ws->currentSlot(), c.slot);
  }
  // The baseline after the loop, which ended with slot 4 in hand. The calls below must add no
  // request and leave that slot current.
  const size_t requests = ads->requests.size();
  // Slots 0 and 1 exist but have no lock, so a world pickup ignores them just like the
  // out-of-range -1 and 5. A plain pick takes 0 to 4 and ignores numbers outside that range.
  for (int other : {-1, 0, 1, 5}) ws->UnlockEvnWeaponByAd(other);
  for (int other : {-1, 5, 99}) ws->SelectWeapon(other);
  EXPECT_EQ(ads->requests.size(), requests);
  EXPECT_EQ(ws->currentSlot(), 4);
}

TEST_F(WeaponSelectionTest, ARewardThatArrivesAfterTheSceneIsGoneStillKeepsTheUnlock) {
  BuildScene(GameMode::Simple, true);
  ws->SelectWeapon(3);
  Destroy(ws->gameObject());
  // Lets the destruction take effect before the reward arrives. Storing the unlock therefore must
  // not depend on the selection object still being there.
  Step();
  ads->DeliverReward();
  EXPECT_TRUE(SaveData::IsSniperUnlocked.Get());
}

TEST_F(WeaponSelectionTest, NumberKeysOneToFiveSelectSlotsZeroToFour) {
  BuildScene(GameMode::Simple, false);
  // Slot 0 comes last because it is also the starting slot: reached from slot 1, it proves that
  // the key did something. The 4 key is kept for the held-key check below.
  const KeyCode keys[] = {KeyCode::Alpha3, KeyCode::Alpha5, KeyCode::Alpha2, KeyCode::Alpha1};
  const int slots[] = {2, 4, 1, 0};
  for (int i = 0; i < 4; ++i) {
    Input::PressKey(keys[i]);
    Step();
    EXPECT_EQ(ws->currentSlot(), slots[i]);
  }
  // Held down, a key selects once.
  Input::SetKey(KeyCode::Alpha4, true);
  // Three frames with the key down must log one selection, because the key acts when it goes down
  // and not while it is held.
  Step(3);
  Input::SetKey(KeyCode::Alpha4, false);
  Step();
  EXPECT_EQ(ws->currentSlot(), 3);
  EXPECT_EQ(log.Count("QX_Sniper_Selected"), 1);
}

TEST_F(WeaponSelectionTest, ASlotWithoutAWeaponObjectEmptiesTheHand) {
  BuildScene(GameMode::Simple, false);
  ws->SelectWeapon(2);
  ASSERT_TRUE(shooter->hasWeapon);
  // Keeps entries 0 to 2, so slot 4 is still a valid number but has no weapon behind it.
  ws->shooterWeapons.resize(3);
  // Slot 4 becomes current even though it is empty: the rifle from slot 2 is hidden and the
  // shooter loses its gun, instead of keeping the old one.
  ws->SelectWeaponFunction(4);
  EXPECT_FALSE(shooter->hasWeapon);
  EXPECT_FALSE(Weapon(2)->activeSelf());
  EXPECT_TRUE(log.Contains("slot 4 has no weapon object"));

  // A number outside the slots is refused with a log line and changes nothing, so slot 4 stays
  // current.
  ws->SelectWeaponFunction(-3);
  EXPECT_EQ(ws->currentSlot(), 4);
  EXPECT_TRUE(log.Contains("no weapon slot -3"));
}

TEST_F(WeaponSelectionTest, AWeaponHandedOverDirectlyBypassesSlotsAndLocks) {
  BuildScene(GameMode::Simple, true);
  auto* sniper = ws->shooterWeapons[3].get();
  // This overload takes the weapon itself instead of a slot number. It equips the sniper although
  // its slot is locked, and damage 30 confirms which weapon arrived.
  ws->SelectWeapon(sniper);
  EXPECT_TRUE(sniper->gameObject()->activeSelf());
  EXPECT_TRUE(shooter->hasWeapon);
  EXPECT_FLOAT_EQ(shooter->damage, 30.0f);
  // Ads of other types may be shown, so the loop rules out just the rewarded ones. The recorded
  // type is a number, hence the cast.
  for (const auto& r : ads->requests)
    if (r.kind == "ShowAd") {
      EXPECT_NE(r.type, static_cast<int>(AdType::REWARDED));
    }
  EXPECT_FALSE(SaveData::IsSniperUnlocked.Get());
}

// --- dash ---

TEST_F(WeaponSelectionTest, AFreshInstallHasFiveDashesThenTheButtonOffersThreeForAnAd) {
  BuildScene(GameMode::Simple, true);
  EXPECT_EQ(label->text(), "5");
  // A dash takes one charge when it starts, not when it ends: after the first press 4 are stored
  // while the dash is still playing.
  for (int used = 1; used <= 5; ++used) {
    SCOPED_TRACE(used);
    ws->PlayDashAbility();
    EXPECT_TRUE(ws->playingDash);
    EXPECT_TRUE(ws->dashParticle->activeSelf());
    EXPECT_EQ(SaveData::PowerUpCount.Get(), 5 - used);
    EXPECT_EQ(animator->CountParameterEvents("Dash"), used);
    // A press during the dash is ignored and costs nothing.
    StepSeconds(0.5);
    ws->PlayDashAbility();
    EXPECT_EQ(SaveData::PowerUpCount.Get(), 5 - used);
    // With the 0.5 s before it, this makes 1.05 s, just past the end of the dash, so the next
    // round's press is accepted.
    StepSeconds(0.55);
    EXPECT_FALSE(ws->playingDash);
    EXPECT_FALSE(ws->dashParticle->activeSelf());
  }
  EXPECT_EQ(label->text(), "AD");

  // With no charges left the button asks for an ad instead of dashing. The stored count stays at 0
  // until the reward adds 3.
  ws->PlayDashAbility();
  EXPECT_EQ(RewardedAds("PowerUp"), 1);
  EXPECT_FALSE(ws->playingDash) << "the refill does not dash by itself";
  EXPECT_EQ(SaveData::PowerUpCount.Get(), 0);
  ads->DeliverReward();
  EXPECT_EQ(SaveData::PowerUpCount.Get(), 3);
  EXPECT_EQ(label->text(), "3");
  // Still the five dashes from the loop: neither the press at zero nor the reward triggered the
  // animation.
  EXPECT_EQ(animator->CountParameterEvents("Dash"), 5);

  ws->PlayDashAbility();
  EXPECT_TRUE(ws->playingDash);
  EXPECT_EQ(label->text(), "2");
}

TEST_F(WeaponSelectionTest, WithoutAnAdControllerTheRefillComesAtOnce) {
  // A count below zero is treated as empty, so the label reads "AD". The refill adds 3 to what is
  // stored, -2 + 3 = 1, rather than setting the count to 3.
  SaveData::PowerUpCount.Set(-2);
  BuildScene(GameMode::Zombie, false);
  EXPECT_EQ(label->text(), "AD");
  ws->PlayDashAbility();
  EXPECT_EQ(SaveData::PowerUpCount.Get(), 1);
  EXPECT_EQ(label->text(), "1");
  EXPECT_FALSE(ws->playingDash);
}

TEST_F(WeaponSelectionTest, ADashCutShortByHidingTheControlsCanBeFollowedByAnother) {
  BuildScene(GameMode::Simple, false);
  ws->PlayDashAbility();
  StepSeconds(0.3);
  // Hiding the object 0.3 s into the dash has to end it there, flag and particle included. A flag
  // left on would make later presses count as pressed during a dash and be ignored.
  ws->gameObject()->SetActive(false);
  EXPECT_FALSE(ws->playingDash);
  EXPECT_FALSE(ws->dashParticle->activeSelf());
  // The first dash took the count from 5 to 4, and this press on the hidden object must not take
  // another.
  ws->PlayDashAbility();
  EXPECT_EQ(SaveData::PowerUpCount.Get(), 4) << "no dash while the controls are hidden";

  ws->gameObject()->SetActive(true);
  ws->PlayDashAbility();
  EXPECT_TRUE(ws->playingDash);
  EXPECT_EQ(SaveData::PowerUpCount.Get(), 3);
  // The second dash gets its full length, which shows that the cut-short one left nothing behind
  // that keeps it from finishing.
  StepSeconds(1.05);
  EXPECT_FALSE(ws->playingDash);
}

}  // namespace
}  // namespace cs::test
