// The alternative phone navigator: its screens, its keypad field and what a call logs.
#include "abilities/phone_call_cheats_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/input_field.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Both overrides leave out the base class's own work and just note their name, so `hooks` shows
// which hook the base class called and in what order.
class RecordingNavigator : public PhoneCallCheatsManager {
 public:
  std::vector<std::string> hooks;
  void ClosePhonePanel() override { hooks.push_back("close"); }
  void CheatActivatedPanel() override { hooks.push_back("activated"); }
};

class PhoneCallCheatsManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Log::SetFilter(LogType::Log);
    nav = Build([&] {
      auto* go = GameObject::Create("Phone");
      auto* n = go->AddComponent<RecordingNavigator>();
      // The seven screens start active on purpose: the first check in the panel test can pass only
      // if enabling the navigator hid six of them.
      for (Ref<GameObject>* s : Screens(n)) {
        *s = GameObject::Create("Screen", go->transform());
        (*s)->SetActive(true);
      }
      n->ButtonInputField =
          GameObject::Create("Field", go->transform())->AddComponent<InputField>();
      return n;
    });
  }
  // Returns pointers to the fields rather than copies, so that SetUp can assign through them. The
  // order is the index the tests use: 0 main, 1 buttons, 2 contacts, 3 cheats, 4 email, 5 calling,
  // 6 customization.
  static std::vector<Ref<GameObject>*> Screens(PhoneCallCheatsManager* n) {
    return {&n->MainScreen,  &n->ButtonsScreen, &n->ContactsScreen,    &n->CheatsScreeen,
            &n->EmailScreen, &n->CallingScreen, &n->CustomizationPanel};
  }
  // Which screens are showing, in field order.
  std::vector<bool> Showing() {
    std::vector<bool> on;
    for (Ref<GameObject>* s : Screens(nav)) on.push_back((*s)->activeSelf());
    return on;
  }
  RecordingNavigator* nav = nullptr;
};

TEST_F(PhoneCallCheatsManagerTest, EachPanelShowsAloneAndTheCheatsPanelLeavesTheContacts) {
  EXPECT_EQ(Showing(), (std::vector<bool>{true, false, false, false, false, false, false}))
      << "enabling opens the main screen";
  struct Case {
    void (PhoneCallCheatsManager::*open)();
    int screen;
  };
  // Index 3 is absent because the cheats panel does not follow the shows-alone rule and is checked
  // separately below. The main panel comes last so that it is opened from another screen rather
  // than from its starting state.
  const Case cases[] = {{&PhoneCallCheatsManager::OpenButtonsPanel, 1},
                        {&PhoneCallCheatsManager::OpenContactsPanel, 2},
                        {&PhoneCallCheatsManager::OpenEmailPanel, 4},
                        {&PhoneCallCheatsManager::OpenCallingPanel, 5},
                        {&PhoneCallCheatsManager::OpenCustomizationPanel, 6},
                        {&PhoneCallCheatsManager::OpenMainPanel, 0}};
  for (const Case& c : cases) {
    (nav->*c.open)();
    std::vector<bool> want(7, false);
    want[static_cast<size_t>(c.screen)] = true;
    EXPECT_EQ(Showing(), want) << c.screen;
  }
  // Opened over the contacts, the cheats panel leaves them showing, so indices 2 and 3 are both
  // on. Opened from the main screen it hides that screen, so index 3 stands alone.
  nav->OpenContactsPanel();
  nav->OpenCheatsPanel();
  EXPECT_EQ(Showing(), (std::vector<bool>{false, false, true, true, false, false, false}));
  nav->OpenMainPanel();
  nav->OpenCheatsPanel();
  EXPECT_EQ(Showing(), (std::vector<bool>{false, false, false, true, false, false, false}));
}

TEST_F(PhoneCallCheatsManagerTest, KeypadAppendsAndRemovesOneDigit) {
  // Removing from an empty field must do nothing. After that the presses build "703", and one
  // removal leaves "70".
  nav->RemoveDigitButtonField();
  EXPECT_EQ(nav->ButtonInputField->text(), "");
  for (const char* d : {"7", "0", "3"}) nav->PressDigitButton(d);
  nav->RemoveDigitButtonField();
  EXPECT_EQ(nav->ButtonInputField->text(), "70");
}

TEST_F(PhoneCallCheatsManagerTest, CallsLogWhatTheyFound) {
  nav->AdCounter = 3;
  nav->vehicleType = SpawnVehicleType::Helicopter;
  nav->PerformCorrectTask();
  EXPECT_EQ(log.Count("CorrectCode8"), 1);
  EXPECT_EQ(log.Count("AdCounter_3"), 1);
  EXPECT_TRUE(nav->ButtonsScreen->activeSelf());
  // The hooks are delayed: the first has run by 0.25 s and the second has not, while by 0.55 s
  // both have.
  StepSeconds(0.25);
  EXPECT_EQ(nav->hooks, std::vector<std::string>{"activated"});
  StepSeconds(0.3);
  EXPECT_EQ(nav->hooks, (std::vector<std::string>{"activated", "close"}));

  nav->OpenMainPanel();
  nav->vehicleType = SpawnVehicleType::none;
  nav->PerformCorrectTask();
  // This pattern also matches the earlier "CorrectCode8" line, so a count of 1 means that the
  // second call added none. The ad counter line is logged either way and rises to 2.
  EXPECT_EQ(log.Count("CorrectCode"), 1) << "no vehicle: no CorrectCode line";
  EXPECT_EQ(log.Count("AdCounter_3"), 2);
  EXPECT_TRUE(nav->MainScreen->activeSelf());

  nav->PerformWrongTask();
  EXPECT_EQ(log.Count("WrongCode"), 1);
  EXPECT_TRUE(nav->ButtonsScreen->activeSelf());
}

}  // namespace
}  // namespace cs
