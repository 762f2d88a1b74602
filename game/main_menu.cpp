/*
 * Drives the menu by switching panels and putting timed loading screens between steps. Two loading
 * paths share one panel and one bar: ShowFakeLoading runs a callback when its time is up and stays
 * in the menu, while MenuLoading waits in game time and then leaves for another scene. The vehicle
 * screens form a chain in which a step hides the panel before it, runs the bar and shows the next
 * panel from the callback. Play and PlayZombieMode write the game mode into SaveData before any
 * loading begins.
 */
#include "game/main_menu.h"

#include <utility>

#include "abilities/character_customization.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/inapp_review_manager.h"
#include "ads/remote_config.h"
#include "game/profile.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace cs {

namespace {}  // namespace

void MainMenu::Awake() {
  Instance = this;
  // A time scale of 0 left behind by a pause would stall the game-time waits in FirstVisitEvent
  // and MenuLoading.
  Time::SetTimeScale(1);
  AdsManager::HideMrec();
  AdsManager::ShowBanner();
  // The profile editor opens by itself once per install.
  if (QXRemoteConfig::show_prfle_scrns && !SaveData::IsProfileShown.Get()) {
    if (Profile* profile = profilePanel.get()) profile->gameObject()->SetActive(true);
    SaveData::IsProfileShown.Set(true);
  }
  UpdateProfile();
}

void MainMenu::Start() {
  StartSequence(FirstVisitEvent());
}

Sequence MainMenu::FirstVisitEvent() {
  co_await WaitForSeconds{1.0f};
  if (IsFirstTime) {
    AdsManager::SendFirebaseEevents("MainMenu");
    IsFirstTime = false;
  }
}

// Profile calls this again after an avatar pick and on saving. The name is set first, so a missing
// image, a missing editor or an empty avatar list leaves only the picture unchanged.
void MainMenu::UpdateProfile() {
  if (Text* name = userNameText.get()) name->set_text(SaveData::PlayerName.Get());
  Image* avatar = avatarImage.get();
  Profile* profile = profilePanel.get();
  if (!avatar || !profile || profile->avatars.empty()) return;
  const int index = SaveData::SelectedAvatar.Get();
  // With 4 avatars, 0 to 3 pass; a stored 4 or -1 shows the first picture, and the stored value is
  // not corrected here.
  if (index < 0 || index >= static_cast<int>(profile->avatars.size())) {
    Log::Warning("stored avatar " + std::to_string(index) + " is out of range; showing the first");
    avatar->set_sprite(profile->avatars.front());
    return;
  }
  avatar->set_sprite(profile->avatars[static_cast<size_t>(index)]);
}

// --- into a game ---

void MainMenu::Play() {
  if (QXRemoteConfig::Inter_ply_btn) AdsManager::ShowInterstitilAd("Inter_ply_btn", true);
  AdsManager::SendFirebaseEevents("Play_btn_clk");
  // Set before the branch because the selection path ends in StartGame, which sets no mode; a
  // Zombie choice made earlier in the process would otherwise remain.
  SaveData::currentGameMode = GameMode::Simple;
  if (QXRemoteConfig::show_vehicle_slct_scrns) {
    OpenCarSelection();
  } else {
    StartSequence(MenuLoading("GamePlay"));
  }
}

void MainMenu::PlayZombieMode() {
  SaveData::currentGameMode = GameMode::Zombie;
  StartSequence(MenuLoading("ZombieMode"));
}

void MainMenu::OpenCarSelection() {
  // The callback holds a reference that can become empty, so a menu destroyed while the bar runs
  // is simply skipped.
  ShowFakeLoading(
      [self = Ref<MainMenu>(this)] {
        if (self) SetActive(self->carSelectionPanel, true);
      },
      loadingTime);
}

void MainMenu::OpenBikeSelection() {
  if (QXRemoteConfig::Inter_car_slct) AdsManager::ShowInterstitilAd("Inter_car_slct", true);
  SetActive(carSelectionPanel, false);
  ShowFakeLoading(
      [self = Ref<MainMenu>(this)] {
        if (self) SetActive(self->bikeSelectionPanel, true);
      },
      loadingTime);
}

void MainMenu::OpenSecondaryVehicleSelection() {
  if (QXRemoteConfig::Inter_bike_slct) AdsManager::ShowInterstitilAd("Inter_bike_slct", true);
  SetActive(bikeSelectionPanel, false);
  ShowFakeLoading(
      [self = Ref<MainMenu>(this)] {
        if (self) SetActive(self->secondaryVehiclePanel, true);
      },
      loadingTime);
}

void MainMenu::StartGame() {
  if (QXRemoteConfig::Inter_tank_slct) AdsManager::ShowInterstitilAd("Inter_tank_slct", true);
  SetActive(secondaryVehiclePanel, false);
  StartSequence(MenuLoading("GamePlay"));
}

// Puts the customization screen back to its default view before leaving; without such a screen the
// load goes ahead anyway.
void MainMenu::ContinueFromCustomization() {
  if (CharacterCustomization* screen = CharacterCustomization::Instance.get()) {
    CharacterCustomization::SetObjectsActive(screen->CustomizationScreenObjects, false);
    screen->DefaultView();
  }
  StartSequence(MenuLoading("GamePlay"));
  AdsManager::ShowMrec("MRec");
}

// Ends in one of two ways: the bar's tween completes, or, without a bar or tween, a delayed call
// of the same length runs the same ending. An empty onComplete is allowed: Profile::SaveAvatar
// passes nullptr, and then only the panel is hidden.
void MainMenu::ShowFakeLoading(std::function<void()> onComplete, float time) {
  SetActive(loadingPanel, true);
  // The callback runs before the panel is hidden, so the next screen is already in place when the
  // loading panel goes.
  auto done = [self = Ref<MainMenu>(this), onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
    if (self) SetActive(self->loadingPanel, false);
  };
  // Real time: the bar also fills while the game is paused.
  if (Image* bar = loadingFillBar.get()) {
    bar->set_fillAmount(0);
    if (Tween* t = Tweens::Fill(bar, 1.0f, time)) {
      // `done` is moved only once a tween exists, so the fallback below still has it when Fill
      // returns null.
      t->SetEase(Ease::Linear)->SetUpdate(true)->OnComplete(std::move(done));
      return;
    }
  }
  if (Tween* t = Tweens::DelayedCall(time, std::move(done), true)) t->SetTarget(this);
}

// The name is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary string would dangle after the wait.
Sequence MainMenu::MenuLoading(std::string sceneName) {
  SaveData::isFromMenu = true;
  // Emptied before the panel appears, because an earlier fake loading leaves the bar full.
  if (Image* bar = loadingFillBar.get()) bar->set_fillAmount(0);
  SetActive(loadingPanel, true);
  if (Image* bar = loadingFillBar.get())
    if (Tween* t = Tweens::Fill(bar, 1.0f, loadingTime)) t->SetEase(Ease::Linear);
  // This wait, not the tween, decides when the load starts, so a missing bar does not hold it up.
  co_await WaitForSeconds{loadingTime};
  SceneManager::LoadSceneAsync(sceneName);
}

// --- the rest of the menu ---

void MainMenu::Banner(bool show) {
  if (show) AdsManager::ShowBanner();
}

void MainMenu::QuitFun() {
  SetActive(quitPanel, true);
  AdsManager::ShowMrec("MRec");
}

void MainMenu::QuitNo() {
  SetActive(quitPanel, false);
  AdsManager::HideMrec();
}

void MainMenu::Quit() {
  Engine::Current().RequestQuit();
}

void MainMenu::Setting() {
  AdsManager::ShowMrec("MRec");
  AdsManager::SendFirebaseEevents("Setting_Clk");
}

void MainMenu::SettingClose() {
  AdsManager::HideMrec();
  // Every close asks for an interstitial; there is no remote switch for it.
  AdsManager::ShowInterstitilAd("Setting_Close", true);
}

void MainMenu::SendEvent(const std::string& eventName) {
  AdsManager::SendFirebaseEevents(eventName);
}

void MainMenu::ShowAD(const std::string& placement) {
  AdsManager::ShowInterstitilAd(placement, true);
}

void MainMenu::PrivacyPolicy() {
  if (privacyPolicyUrl.empty()) {
    Log::Warning("no privacy-policy address is configured");
    return;
  }
  if (openUrl) {
    openUrl(privacyPolicyUrl);
  } else {
    Log::Info("open in browser: " + privacyPolicyUrl);
  }
}

void MainMenu::PrivacyEvent() {}

// Reaches the rating dialog through the ad controller; without a controller or a review manager
// the button does nothing.
void MainMenu::RateUs() {
  AdController* controller = AdController::instance.get();
  if (!controller) return;
  if (InappReviewManager* review = controller->iapInstance.get()) review->showRateMenu();
}

}  // namespace cs
