/*
 * Switches the phone's screens, edits the dial field and turns a dialled code into a vehicle.
 * Keypad buttons and keyboard keys end in the same DigitPress, ClearDigit and Call. Call takes the
 * text out of the field and looks it up in vehicleDictionary; a match spawns the vehicle and
 * deactivates the phone, while a miss starts a delayed switch to the cheats list.
 */
#include "abilities/mobile_phone.h"

#include <array>

#include "ads/ads_manager.h"
#include "ads/remote_config.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

void SetStatus(Text* status, const char* text, Color color) {
  if (!status) return;
  status->set_text(text);
  status->set_color(color);
}

}  // namespace

void MobilePhone::OnEnable() {
  ActiveHomeScreen();
}

void MobilePhone::Update() {
  if (!dailScreen || !dailScreen->activeInHierarchy()) return;
  // The position in this array is the digit that gets typed, so the order matters.
  constexpr std::array<KeyCode, 10> kDigits = {
      KeyCode::Alpha0, KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
      KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
  for (size_t d = 0; d < kDigits.size(); ++d)
    if (Input::GetKeyDown(kDigits[d])) DigitPress(std::to_string(d));
  if (Input::GetKeyDown(KeyCode::Backspace)) ClearDigit();
  if (Input::GetKeyDown(KeyCode::Return)) Call();
}

void MobilePhone::DigitPress(const std::string& value) {
  if (InputField* field = inputField.get()) field->set_text(field->text() + value);
}

void MobilePhone::ClearDigit() {
  InputField* field = inputField.get();
  if (!field || field->text().empty()) return;
  std::string text = field->text();
  text.pop_back();
  field->set_text(std::move(text));
}

void MobilePhone::Call() {
  ActiveGameObejct(callScreen.get());
  SetStatus(statusText.get(), "Calling...", Color::white());
  std::string code;
  if (InputField* field = inputField.get()) {
    // Read before the field is emptied, which leaves it blank for the next call.
    code = field->text();
    field->set_text("");
  }

  const VehicleDictionary* match = nullptr;
  for (const VehicleDictionary& entry : vehicleDictionary) {
    // The whole text has to be equal, and if two entries share a code the first one wins.
    if (entry.vehicleCode == code) {
      match = &entry;
      break;
    }
  }
  if (!match) {
    SetStatus(statusText.get(), "Code Not Matched", Color::red());
    // Ends a wait left from an earlier miss, so that the full delay runs from the latest one.
    StopSequence(noMatch_);
    noMatch_ = StartSequence(ShowCheatsAfterNoMatch());
    return;
  }

  if (QXRemoteConfig::Inter_mobile_spwn) AdsManager::ShowInterstitilAd("Inter_mobile_spwn", true);
  SetStatus(statusText.get(), "Code Matched", Color::green());
  const std::string name = match->DisplayName();
  // A missing template is only logged: the event is still sent and the phone still goes away.
  if (TemplateRef t = Resources::Load(match->vehiclePath)) {
    Transform* parent = spawnPointsParent.get();
    // Falls back from the parent's first child to the parent itself, and without a parent to the
    // template's own placement.
    Transform* spawn = parent && parent->childCount() > 0 ? parent->GetChild(0) : parent;
    if (spawn)
      lastSpawned = Instantiate(t, spawn->position(), spawn->rotation());
    else
      lastSpawned = Instantiate(t);
  } else {
    Log::Warning("Phone cheat: no vehicle template at \"" + match->vehiclePath + "\"");
  }
  AdsManager::SendFirebaseEevents(name + "_generated");
  // The phone goes away, and with it the medium rectangle that was shown beside it.
  AdsManager::HideMrec();
  gameObject()->SetActive(false);
  if (GameObject* controls = playerControlls.get()) controls->SetActive(true);
}

Sequence MobilePhone::ShowCheatsAfterNoMatch() {
  // Real time is used because scaled time would stand still while the game is paused.
  co_await WaitForSecondsRealtime{kNoMatchDelay};
  ActiveGameObejct(cheatsScreen.get());
}

void MobilePhone::ActiveGameObejct(GameObject* screen) {
  for (const Ref<GameObject>* s :
       {&mainScreen, &emailScreen, &customizationScreen, &cheatsScreen, &dailScreen, &callScreen})
    if (GameObject* go = s->get()) go->SetActive(go == screen);
}

void MobilePhone::ActiveHomeScreen() {
  ActiveGameObejct(mainScreen.get());
}

void MobilePhone::BackButton() {
  // The dial screen has to be tested first, as there the button edits the number instead of
  // leaving.
  if (dailScreen && dailScreen->activeInHierarchy())
    ClearDigit();
  else
    ActiveHomeScreen();
}

}  // namespace cs
