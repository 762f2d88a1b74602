#pragma once
// The player's phone: six screens (home, email, customisation, cheats list, dial pad and call),
// a dial field fed by the keypad buttons and the keyboard's digit keys, and the call that
// matches the typed code against the configured vehicle cheats.
//
// A matching code creates the vehicle from its template at the first child of
// spawnPointsParent, sends "<name>_generated" and puts the phone away. Any other text reads
// "Code Not Matched" and, half a second of real time later (so it also passes while the game
// is paused), the cheats list is shown so the player can look the codes up.
//
// Callbacks: OnEnable opens the home screen (the phone comes out of the pocket unlocked);
// Update reads the digit keys, Backspace and Return while the dial screen is showing.

#include <string>
#include <vector>

#include "game/vehicle_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class GameObject;
class InputField;
class Text;
class Transform;

class MobilePhone : public Behaviour {
 public:
  static constexpr float kNoMatchDelay = 0.5f;

  Ref<GameObject> mainScreen;
  Ref<GameObject> emailScreen;
  Ref<GameObject> customizationScreen;
  Ref<GameObject> cheatsScreen;
  Ref<GameObject> dailScreen;
  Ref<GameObject> callScreen;
  // The on-foot control overlay, shown again when a call spawns a vehicle.
  Ref<GameObject> playerControlls;
  // Its first child is where a called vehicle appears.
  Ref<Transform> spawnPointsParent;
  Ref<InputField> inputField;
  std::vector<VehicleDictionary> vehicleDictionary;
  // The call screen's status line.
  Ref<Text> statusText;

  void OnEnable() override;
  void Update() override;

  void DigitPress(const std::string& value);
  void ClearDigit();
  void Call();
  // Shows `screen` (one of the six) and hides the other five.
  void ActiveGameObejct(GameObject* screen);
  void ActiveHomeScreen();
  // On the dial screen: removes the last digit. Elsewhere: back to the home screen.
  void BackButton();

  // The vehicle the last matching call created (empty before one).
  Ref<GameObject> lastSpawned;

 private:
  Sequence ShowCheatsAfterNoMatch();
  SequenceHandle noMatch_;
};

}  // namespace cs
