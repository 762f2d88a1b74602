// The phone in the real gameplay scene: its keypad, calls that spawn vehicles, the delay back to
// the cheats list, and codes revealed by a rewarded ad.
#include "abilities/mobile_phone.h"

#include <gtest/gtest.h>

#include <string>

#include "abilities/cheats_panel.h"
#include "ads/ads_manager.h"
#include "ads/facade/fake_ad_controller.h"
#include "content/abilities/phone.h"
#include "game/game_controller.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/game_scenes_fixture.h"

namespace cs {
namespace {

using AdType = AdController::AdType;
// Click puts this in front of its path, so paths in the tests start below the phone's panel.
constexpr const char* kPhone = "GameCanvas/CheatPanel";

class MobilePhoneTest : public test::GameScenesFixture {
 protected:
  // The time scale is global and one test sets it to 0. Without the reset, later tests would start
  // with time stopped.
  void TearDown() override {
    Time::SetTimeScale(1);
    GameScenesFixture::TearDown();
  }
  // Call this before OpenPhone: both objects are marked to survive the scene load that follows.
  // Tests that skip it leave ads null.
  void AddAdController() {
    Build([] {
      auto* go = GameObject::Create("AdsManager");
      DontDestroyOnLoad(go);
      return go->AddComponent<AdsManager>();
    });
    ads = Build([] {
      auto* go = GameObject::Create("AdController");
      DontDestroyOnLoad(go);
      return go->AddComponent<test::FakeAdController>();
    });
  }
  // The gameplay scene with the phone taken out through the HUD's cheat button.
  void OpenPhone() {
    // A failed assertion in this helper ends only the helper, not the test that called it.
    engine->LoadScene("GamePlay");
    Step();
    ASSERT_TRUE(Button::ClickPath("GameCanvas/HUD/CheatBtn"));
    Step();
    phone = GameController::Instance->cheatPanel->GetComponent<MobilePhone>();
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(phone->gameObject()->activeInHierarchy());
  }
  void Click(const std::string& path) {
    ASSERT_TRUE(Button::ClickPath(std::string(kPhone) + "/" + path)) << path;
  }
  // Opens the dial pad, presses the code's keys and the call button.
  void Dial(const std::string& code) {
    // The home screen has to be showing, as the dial app's button is on it. An empty code presses
    // no key and goes straight to the call button.
    Click("Screens/MainScreen/DialApp");
    for (char c : code) Click(std::string("Screens/DailScreen/Key") + c);
    Click("Screens/DailScreen/CallBtn");
  }
  // Reads the screen's own flag only, so the answer does not depend on whether the phone itself is
  // out. A null reference counts as not showing.
  bool Showing(const Ref<GameObject>& screen) const { return screen && screen->activeSelf(); }
  std::string Status() const { return phone->statusText->text(); }
  // Row `i` of the cheats list: its code label.
  Text* CodeLabel(int i) const {
    // Relies on the order of children: rows follow the dictionary, and the second child of a row
    // carries the code label.
    Transform* content = phone->cheatsScreen->GetComponent<CheatsPanel>()->content.get();
    return content->GetChild(i)->GetChild(1)->gameObject()->GetComponent<Text>();
  }
  // Returns the first match, or -1 when no entry has the code; callers assert the result before
  // using it as an index.
  int RowOf(const std::string& code) const {
    for (size_t i = 0; i < phone->vehicleDictionary.size(); ++i)
      if (phone->vehicleDictionary[i].vehicleCode == code) return static_cast<int>(i);
    return -1;
  }

  MobilePhone* phone = nullptr;
  test::FakeAdController* ads = nullptr;
};

TEST_F(MobilePhoneTest, CodesCoverEveryRegisteredCarAndBike) {
  OpenPhone();
  ASSERT_FALSE(phone->vehicleDictionary.empty());
  for (const char* name : {"MiniCooper", "Mustang", "Ferrari", "CBRBike", "NinjaBike"}) {
    bool found = false;
    for (const VehicleDictionary& e : phone->vehicleDictionary)
      found = found || e.DisplayName() == name;
    EXPECT_TRUE(found) << name;
  }
  // A path that does not load would leave a matching code with nothing to spawn.
  for (const VehicleDictionary& e : phone->vehicleDictionary)
    EXPECT_TRUE(Resources::Load(e.vehiclePath)) << e.vehiclePath;
}

TEST_F(MobilePhoneTest, MatchingCodeSpawnsTheVehicleAtTheSpawnPointAndPutsThePhoneAway) {
  AddAdController();
  ads->interstitialLoaded = true;
  OpenPhone();
  const Vector3 spot = phone->spawnPointsParent->GetChild(0)->position();
  Dial("1234");

  GameObject* car = phone->lastSpawned.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "MiniCooper(Clone)");
  // No step runs between the call and this check, so physics has not yet moved the car off its
  // spawn point.
  EXPECT_LT((car->transform()->position() - spot).magnitude(), 0.01f);
  EXPECT_EQ(log.Count("QX_MiniCooper_generated"), 1);
  EXPECT_EQ(Status(), "Code Matched");
  EXPECT_FALSE(phone->gameObject()->activeSelf());
  EXPECT_TRUE(GameController::Instance->characterUI->activeSelf());
  EXPECT_EQ(phone->inputField->text(), "");
  // The interstitial follows its one-and-a-half-second notice.
  StepSeconds(1.6);
  EXPECT_EQ(ads->CountShowAd(AdType::INTERSTITIAL, "Inter_mobile_spwn"), 1);
}

TEST_F(MobilePhoneTest, NoMatchShowsTheCheatsListHalfARealSecondLaterEvenWhilePaused) {
  OpenPhone();
  // The codes are empty, a valid code with one digit too many, one cut short, and one that matches
  // nothing. The middle two fail if only the start of a code is compared.
  for (const char* code : {"", "12345", "123", "0000"}) {
    SCOPED_TRACE(code);
    // The previous round ended on the cheats list, while Dial needs the home screen.
    phone->ActiveHomeScreen();
    // A wait on scaled time would never end at scale 0, so the switch of screens shows that the
    // delay uses real time.
    Time::SetTimeScale(0);
    Dial(code);
    EXPECT_EQ(Status(), "Code Not Matched");
    EXPECT_EQ(phone->statusText->color(), Color::red());
    EXPECT_EQ(phone->inputField->text(), "");
    EXPECT_FALSE(phone->lastSpawned);
    StepSeconds(0.4);
    EXPECT_TRUE(Showing(phone->callScreen));
    // 0.4 + 0.15 = 0.55 seconds in total, so the two checks lie on either side of the half second.
    StepSeconds(0.15);
    EXPECT_TRUE(Showing(phone->cheatsScreen));
    EXPECT_FALSE(Showing(phone->callScreen));
  }
  EXPECT_TRUE(phone->gameObject()->activeSelf());
}

TEST_F(MobilePhoneTest, DuplicateCodesSpawnOnlyTheFirstEntry) {
  OpenPhone();
  // Replaces the dictionary after opening, so the call must read it when dialling. The two entries
  // share a code but differ in vehicle, which shows which one was taken.
  phone->vehicleDictionary = {{"5555", "Vehicles/CBRBike"}, {"5555", "Vehicles/Mustang"}};
  Dial("5555");
  ASSERT_TRUE(phone->lastSpawned);
  EXPECT_EQ(phone->lastSpawned->name(), "CBRBike(Clone)");
  EXPECT_EQ(log.Count("QX_CBRBike_generated"), 1);
  EXPECT_EQ(log.Count("QX_Mustang_generated"), 0);
}

TEST_F(MobilePhoneTest, BackDeletesADigitOnTheDialPadAndGoesHomeElsewhere) {
  OpenPhone();
  Click("Screens/MainScreen/DialApp");
  Click("BackBtn");
  EXPECT_TRUE(Showing(phone->dailScreen)) << "an empty field: nothing happens";
  EXPECT_EQ(phone->inputField->text(), "");
  Click("Screens/DailScreen/Key4");
  Click("Screens/DailScreen/Key2");
  Click("BackBtn");
  EXPECT_EQ(phone->inputField->text(), "4");
  EXPECT_TRUE(Showing(phone->dailScreen));

  for (const char* app : {"CheatsApp", "EmailApp", "StyleApp"}) {
    SCOPED_TRACE(app);
    // The first round starts on the dial pad and later ones on the home screen; pressing Home
    // gives all three the same start.
    Click("HomeBtn");
    Click(std::string("Screens/MainScreen/") + app);
    EXPECT_FALSE(Showing(phone->mainScreen));
    Click("BackBtn");
    EXPECT_TRUE(Showing(phone->mainScreen));
    EXPECT_FALSE(Showing(phone->dailScreen));
  }
}

TEST_F(MobilePhoneTest, KeyboardDigitsTypeOnlyWhileTheDialPadShows) {
  OpenPhone();
  // The 7 must be dropped, not kept for later: it would otherwise turn up in front of the digits
  // typed below.
  Input::PressKey(KeyCode::Alpha7);
  Step();
  EXPECT_EQ(phone->inputField->text(), "") << "home screen";
  Click("Screens/MainScreen/DialApp");
  // The field goes 1, 12, 123, 1239, back to 123 and then 1234. Each key gets its own step so that
  // it is handled in a separate frame.
  for (KeyCode k : {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha9,
                    KeyCode::Backspace, KeyCode::Alpha4}) {
    Input::PressKey(k);
    Step();
  }
  EXPECT_EQ(phone->inputField->text(), "1234");
  EXPECT_EQ(phone->inputField->textComponent->text(), "1234");
  // Return stands in for the call button, so the result must equal that of Dial("1234").
  Input::PressKey(KeyCode::Return);
  Step();
  ASSERT_TRUE(phone->lastSpawned);
  EXPECT_EQ(phone->lastSpawned->name(), "MiniCooper(Clone)");
}

TEST_F(MobilePhoneTest, ARevealedCodeStaysRevealedAfterARestart) {
  AddAdController();
  OpenPhone();
  const auto locked = LockedPhoneCheats();
  ASSERT_FALSE(locked.empty());
  const std::string code = locked.front();
  const int row = RowOf(code);
  // This code is not locked, so its row shows that masking applies to locked rows only.
  const int open = RowOf("1234");
  ASSERT_GE(row, 0);
  ASSERT_GE(open, 0);

  Click("Screens/MainScreen/CheatsApp");
  EXPECT_EQ(CodeLabel(open)->text(), "1234");
  EXPECT_EQ(CodeLabel(row)->text(), CheatsPanel::kMask);
  Transform* badge = CodeLabel(row)->transform()->GetChild(0);
  EXPECT_TRUE(badge->gameObject()->activeSelf());

  // The list is rebuilt on every opening; the reveal button still asks for one ad per press.
  Click("HomeBtn");
  Click("Screens/MainScreen/CheatsApp");
  Click("Screens/CheatsScreen/Content/Cheat" + std::to_string(row) + "/Code/RevealBtn");
  // The list has been built twice by now. A listener left over from the first opening would make
  // this count 2.
  EXPECT_EQ(ads->CountShowAd(AdType::REWARDED, code + "_Unlocked"), 1);
  EXPECT_EQ(CodeLabel(row)->text(), CheatsPanel::kMask) << "not before the ad is watched";
  // The fake controller hands out the reward only on this call, which separates pressing the
  // button from finishing the ad.
  ads->DeliverReward();
  EXPECT_EQ(CodeLabel(row)->text(), code);
  EXPECT_FALSE(badge->gameObject()->activeSelf());
  // The code itself is the preference key, and this value is what carries the reveal into the next
  // run.
  EXPECT_EQ(PlayerPrefs::GetInt(code, 0), 1);

  // A new run on the same stored preferences.
  engine.reset();
  // The old engine is destroyed before the new one is created, so the stored preferences are what
  // links the runs. OpenPhone fetches phone again; ads is not set up again and must not be used
  // from here on.
  engine = std::make_unique<Engine>(clock, 1);
  engine->SetBuildList(BuildList());
  OpenPhone();
  Click("Screens/MainScreen/CheatsApp");
  EXPECT_EQ(CodeLabel(row)->text(), code);
  EXPECT_FALSE(CodeLabel(row)->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(MobilePhoneTest, AMaskedCodeStillWorksWhenTyped) {
  OpenPhone();
  const std::string code = LockedPhoneCheats().front();
  const int row = RowOf(code);
  ASSERT_GE(row, 0);
  // No ad controller exists in this test and nothing was revealed, so masking can affect only what
  // the list shows, not what the keypad accepts.
  Dial(code);
  ASSERT_TRUE(phone->lastSpawned);
  // The expected name comes from the matching entry, so the test holds whichever code is first
  // among the locked ones.
  EXPECT_EQ(phone->lastSpawned->name(), phone->vehicleDictionary[row].DisplayName() + "(Clone)");
}

}  // namespace
}  // namespace cs
