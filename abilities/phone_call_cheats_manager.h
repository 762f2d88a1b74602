#pragma once
// An alternative phone panel navigator with a keypad field of its own. It only switches its
// screens and logs what a call found; it creates no vehicle.
//
// Callbacks: Start finds the audio source on its object; OnEnable opens the main screen.

#include <string>

#include "abilities/spawn_vehicle_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class AudioSource;
class GameObject;
class InputField;
class Text;

class PhoneCallCheatsManager : public Behaviour {
 public:
  Ref<GameObject> MainScreen;
  Ref<GameObject> ButtonsScreen;
  Ref<GameObject> ContactsScreen;
  Ref<GameObject> CheatsScreeen;
  Ref<GameObject> EmailScreen;
  Ref<GameObject> CallingScreen;
  Ref<GameObject> CustomizationPanel;
  Ref<InputField> ButtonInputField;
  Ref<Text> callingText;
  SpawnVehicleType vehicleType = SpawnVehicleType::none;
  Ref<AudioSource> audioSource;
  int index = 0;
  int AdCounter = 0;

  void Start() override;
  void OnEnable() override;

  void PressDigitButton(const std::string& value);
  void RemoveDigitButtonField();
  void PerformCorrectTask();
  void PerformWrongTask();
  // Hooks run after a correct code; empty.
  virtual void ClosePhonePanel() {}
  virtual void CheatActivatedPanel() {}

  void OpenMainPanel();
  void OpenButtonsPanel();
  void OpenContactsPanel();
  void OpenCallingPanel();
  void OpenEmailPanel();
  void OpenCheatsPanel();
  void OpenCustomizationPanel();

 private:
  // Shows `screen` and hides the others; `keep` (if set) is left as it is.
  void Show(const Ref<GameObject>& screen, const Ref<GameObject>* keep = nullptr);
  Sequence After(float seconds, bool closePanel);
};

}  // namespace cs
