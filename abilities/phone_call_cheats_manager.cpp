/*
 * Navigates the panel's screens, edits the keypad field and reacts to the outcome of a code. The
 * Open methods all go through Show, which sets the screens in one pass so that opening one closes
 * the others. PerformCorrectTask leaves its follow-up to two timed hooks that a derived class can
 * override.
 */
#include "abilities/phone_call_cheats_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/input_field.h"

namespace cs {

void PhoneCallCheatsManager::Start() {
  audioSource = GetComponent<AudioSource>();
}

void PhoneCallCheatsManager::OnEnable() {
  OpenMainPanel();
}

void PhoneCallCheatsManager::PressDigitButton(const std::string& value) {
  if (InputField* field = ButtonInputField.get()) field->set_text(field->text() + value);
}

void PhoneCallCheatsManager::RemoveDigitButtonField() {
  InputField* field = ButtonInputField.get();
  // A missing or empty field returns here, because pop_back on an empty string is undefined.
  if (!field || field->text().empty()) return;
  std::string text = field->text();
  text.pop_back();
  field->set_text(std::move(text));
}

void PhoneCallCheatsManager::PerformCorrectTask() {
  // The two sequences run side by side, so the order of these lines is not the order of the
  // effects: CheatActivatedPanel comes after 0.2 seconds and ClosePhonePanel after 0.5.
  StartSequence(After(0.5f, true));
  StartSequence(After(0.2f, false));
  // Relies on the vehicle values being numbered below none; with none itself the screen stays as
  // it is.
  if (static_cast<int>(vehicleType) < static_cast<int>(SpawnVehicleType::none)) {
    Log::Info("CorrectCode" + std::to_string(static_cast<int>(vehicleType)));
    OpenButtonsPanel();
  }
  Log::Info("AdCounter_" + std::to_string(AdCounter));
}

void PhoneCallCheatsManager::PerformWrongTask() {
  Log::Info("WrongCode");
  OpenButtonsPanel();
}

Sequence PhoneCallCheatsManager::After(float seconds, bool closePanel) {
  co_await WaitForSeconds{seconds};
  if (closePanel)
    ClosePhonePanel();
  else
    CheatActivatedPanel();
}

void PhoneCallCheatsManager::Show(const Ref<GameObject>& screen, const Ref<GameObject>* keep) {
  for (const Ref<GameObject>* s : {&MainScreen, &ButtonsScreen, &ContactsScreen, &CheatsScreeen,
                                   &EmailScreen, &CallingScreen, &CustomizationPanel}) {
    // Compares the address of the Ref, not the object it holds, so `keep` must point at the member
    // itself; a copy would never match.
    if (s == keep) continue;
    if (GameObject* go = s->get()) go->SetActive(go == screen.get());
  }
}

void PhoneCallCheatsManager::OpenMainPanel() {
  Show(MainScreen);
}
void PhoneCallCheatsManager::OpenButtonsPanel() {
  Show(ButtonsScreen);
}
void PhoneCallCheatsManager::OpenContactsPanel() {
  Show(ContactsScreen);
}
void PhoneCallCheatsManager::OpenCallingPanel() {
  Show(CallingScreen);
}
void PhoneCallCheatsManager::OpenEmailPanel() {
  Show(EmailScreen);
}
void PhoneCallCheatsManager::OpenCustomizationPanel() {
  Show(CustomizationPanel);
}
void PhoneCallCheatsManager::OpenCheatsPanel() {
  // Contacts keeps its state, so it stays visible behind the cheats if it was open and stays
  // hidden if it was not.
  Show(CheatsScreeen, &ContactsScreen);
}

}  // namespace cs
