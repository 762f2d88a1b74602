/*
 * Drives the main menu through its public methods and checks what comes out: open panels, saved
 * values, the log, requests to a fake ad controller and the active scene. A typical test sets the
 * remote switches, adds the ads if it needs them, opens the menu, calls a method and then steps
 * the clock. Timed results such as interstitials and scene changes need StepSeconds before the
 * check, while panels and banner requests are checked right after the call.
 */
#include "game/main_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "abilities/character_customization.h"
#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "ads/inapp_review_manager.h"
#include "ads/remote_config.h"
#include "content/scenes/build_list.h"
#include "game/profile.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/game_scenes_fixture.h"

namespace cs {
namespace {

using AdType = AdController::AdType;

// Counts the requests without calling the base, so no real review dialog is started.
class RecordingReview : public InappReviewManager {
 public:
  int shown = 0;
  void showRateMenu() override { ++shown; }
};

class MainMenuTest : public test::GameScenesFixture {
 protected:
  // Loads the scene afresh on each call, so a menu pointer from an earlier call must be replaced
  // by the one returned here.
  MainMenu* OpenMenu() {
    engine->LoadScene("MainMenu");
    Step();
    return MainMenu::Instance.get();
  }
  // The whole-run facade and a controller with an interstitial ready.
  test::FakeAdController* AddAds() {
    Build([] {
      auto* go = GameObject::Create("AdsManager");
      go->AddComponent<AdsManager>();
      return go;
    });
    auto* c = Build([] {
      auto* go = GameObject::Create("AdController");
      // Without this the controller would go when OpenMenu loads its scene, and most tests add the
      // ads first.
      DontDestroyOnLoad(go);
      return go->AddComponent<test::FakeAdController>();
    });
    c->interstitialLoaded = true;
    return c;
  }
  static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(MainMenuTest, ProfileOpensByItselfOncePerInstallWhenSwitchedOn) {
  QXRemoteConfig::show_prfle_scrns = false;
  MainMenu* menu = OpenMenu();
  EXPECT_FALSE(menu->profilePanel->gameObject()->activeSelf());
  EXPECT_FALSE(SaveData::IsProfileShown.Get()) << "switched off at that moment: not counted";

  QXRemoteConfig::show_prfle_scrns = true;
  menu = OpenMenu();
  EXPECT_TRUE(menu->profilePanel->gameObject()->activeSelf());
  EXPECT_TRUE(SaveData::IsProfileShown.Get());

  // The switch is still on for this third load, so it is the saved flag that keeps the panel
  // closed.
  menu = OpenMenu();
  EXPECT_FALSE(menu->profilePanel->gameObject()->activeSelf());
}

TEST_F(MainMenuTest, ProfileLineShowsNameAndAvatarAndSurvivesABadIndex) {
  SaveData::PlayerName.Set("Zara");
  SaveData::SelectedAvatar.Set(2);
  MainMenu* menu = OpenMenu();
  EXPECT_EQ(menu->userNameText->text(), "Zara");
  EXPECT_EQ(menu->avatarImage->sprite(), menu->profilePanel->avatars[2]);

  // One index below the range and one above it; both fall back to avatar 0. UpdateProfile reads
  // the saved index again, so no reload is needed.
  for (int bad : {-1, 99}) {
    SaveData::SelectedAvatar.Set(bad);
    menu->UpdateProfile();
    EXPECT_EQ(menu->avatarImage->sprite(), menu->profilePanel->avatars[0]);
  }
  EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(MainMenuTest, FakeLoadingRunsInRealTimeTheMenuLoadingInGameTime) {
  MainMenu* menu = OpenMenu();
  // With game time stopped, progress in the fake loading can come from real time alone.
  Time::SetTimeScale(0);
  int done = 0;
  menu->ShowFakeLoading([&] { ++done; }, 2.0f);
  EXPECT_TRUE(Active(menu->loadingPanel));
  EXPECT_EQ(menu->loadingFillBar->fillAmount(), 0.0f);
  // One second of two gives a fill of 0.5. The tolerance of 0.05 equals 0.1 seconds, which leaves
  // room for frame rounding.
  StepSeconds(1.0);
  EXPECT_NEAR(menu->loadingFillBar->fillAmount(), 0.5f, 0.05f);
  // The total is now 2.05 seconds, just past the end, so the callback has run once and the panel
  // has closed.
  StepSeconds(1.05);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Active(menu->loadingPanel));

  // A null callback is accepted: after 0.6 of 0.5 seconds the panel still closes by itself.
  menu->ShowFakeLoading(nullptr, 0.5f);
  StepSeconds(0.6);
  EXPECT_FALSE(Active(menu->loadingPanel));

  QXRemoteConfig::show_vehicle_slct_scrns = false;
  menu->Play();
  StepSeconds(10);
  EXPECT_EQ(engine->activeScene().name(), "MainMenu") << "the menu loading waits in game time";
  // The pending load resumes once the clock runs again and finishes within 5.2 game seconds.
  Time::SetTimeScale(1);
  StepSeconds(5.2);
  EXPECT_EQ(engine->activeScene().name(), "GamePlay");
}

TEST_F(MainMenuTest, SelectionInterstitialsFollowTheirSwitches) {
  auto* c = AddAds();
  struct Case {
    const char* placement;
    // Points at the live static, so the loop can flip the switch between calls on the same menu.
    bool* remoteSwitch;
    std::function<void(MainMenu&)> op;
  };
  MainMenu* menu = OpenMenu();
  const Case cases[] = {
      {"Inter_ply_btn", &QXRemoteConfig::Inter_ply_btn, [](MainMenu& m) { m.Play(); }},
      {"Inter_car_slct", &QXRemoteConfig::Inter_car_slct,
       [](MainMenu& m) { m.OpenBikeSelection(); }},
      {"Inter_bike_slct", &QXRemoteConfig::Inter_bike_slct,
       [](MainMenu& m) { m.OpenSecondaryVehicleSelection(); }}};
  for (const Case& k : cases) {
    // Off has to come first. Nothing clears the controller's record between passes, so the count
    // goes from 0 to 1; in the other order the earlier request would still be counted in the off
    // pass.
    for (bool on : {false, true}) {
      *k.remoteSwitch = on;
      k.op(*menu);
      StepSeconds(1.6);
      EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, k.placement), on ? 1 : 0)
          << k.placement << (on ? " on" : " off");
    }
  }
  QXRemoteConfig::Inter_tank_slct = true;
  menu->StartGame();
  StepSeconds(1.6);
  EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, "Inter_tank_slct"), 1);
}

TEST_F(MainMenuTest, SettingsCloseAlwaysAsksForAnInterstitial) {
  auto* c = AddAds();
  MainMenu* menu = OpenMenu();
  // The request below arrives although this switch is off, so closing the settings does not depend
  // on it.
  QXRemoteConfig::Inter_setting = false;
  menu->Setting();
  EXPECT_TRUE(log.Contains("QX_Setting_Clk"));
  // Checked before SettingClose, because back() sees just the latest request.
  EXPECT_EQ(c->requests.back().placement, "MRec");
  menu->SettingClose();
  StepSeconds(1.6);
  EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, "Setting_Close"), 1);

  menu->ShowAD("Any_Placement");
  StepSeconds(1.6);
  EXPECT_EQ(c->CountShowAd(AdType::INTERSTITIAL, "Any_Placement"), 1);
}

TEST_F(MainMenuTest, QuitDialogAndQuit) {
  auto* c = AddAds();
  MainMenu* menu = OpenMenu();
  menu->QuitFun();
  EXPECT_TRUE(Active(menu->quitPanel));
  EXPECT_EQ(c->requests.back().placement, "MRec");
  menu->QuitNo();
  EXPECT_FALSE(Active(menu->quitPanel));
  // Declining also takes down the banner that opening the dialog asked for, and leaves the engine
  // running.
  EXPECT_EQ(c->requests.back().kind, "HideBannerAd");
  EXPECT_FALSE(engine->quitRequested());
  menu->Quit();
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MainMenuTest, BannerOnlyShowsNeverHides) {
  QXRemoteConfig::use_admob_banner = false;
  auto* c = AddAds();
  MainMenu* menu = OpenMenu();
  // Opening the menu may already have made requests, so the test compares with this count instead
  // of zero.
  const size_t before = c->requests.size();
  menu->Banner(false);
  EXPECT_EQ(c->requests.size(), before);
  menu->Banner(true);
  EXPECT_EQ(c->requests.back().placement, "Banner");
}

TEST_F(MainMenuTest, RatingDialogNeedsTheAdController) {
  MainMenu* menu = OpenMenu();
  menu->RateUs();  // no controller: nothing
  auto* c = AddAds();
  menu->RateUs();  // controller without its review component: nothing
  auto* review = Build([&] { return c->gameObject()->AddComponent<RecordingReview>(); });
  // The component alone is not enough for this setup: the controller's iapInstance is set to it by
  // hand. The two earlier calls ran before the recorder existed, so the count of 1 belongs to the
  // last call.
  c->iapInstance = review;
  menu->RateUs();
  EXPECT_EQ(review->shown, 1);
}

TEST_F(MainMenuTest, PrivacyPolicyOpensTheConfiguredAddress) {
  MainMenu* menu = OpenMenu();
  std::string opened;
  // Replaces the static hook, so the test captures the address and no browser opens.
  MainMenu::openUrl = [&](const std::string& url) { opened = url; };
  menu->privacyPolicyUrl = "https://example.org/p";
  menu->PrivacyPolicy();
  EXPECT_EQ(opened, "https://example.org/p");
  // An empty address takes the other path, which writes a log line.
  menu->privacyPolicyUrl.clear();
  menu->PrivacyPolicy();
  EXPECT_TRUE(log.Contains("no privacy-policy address"));
}

TEST_F(MainMenuTest, LeavingCustomizationGoesStraightIntoGameplay) {
  MainMenu* menu = OpenMenu();
  // The screen is created after the menu and never passed to it, yet ContinueFromCustomization
  // hides both of its objects at once, before any frame is stepped.
  auto* screen = Build([] {
    auto* go = GameObject::Create("Customization");
    auto* s = go->AddComponent<CharacterCustomization>();
    s->CustomizationScreenObjects = {GameObject::Create("ItemList"), GameObject::Create("Preview")};
    return s;
  });
  SaveData::currentGameMode = GameMode::Zombie;
  menu->ContinueFromCustomization();
  for (const auto& o : screen->CustomizationScreenObjects) EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(SaveData::isFromMenu);
  StepSeconds(5.2);
  EXPECT_EQ(engine->activeScene().name(), "GamePlay");
  EXPECT_EQ(SaveData::currentGameMode, GameMode::Zombie) << "the mode is not changed";
}

}  // namespace
}  // namespace cs
