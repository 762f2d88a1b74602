#pragma once
// The profile editor of the main menu: the avatar page (shown first), the name and age page and
// a country page. Every edit is stored at once in SaveData (PlayerName, playerAge,
// SelectedAvatar); the country is only shown, not stored. The menu shows the chosen avatar from
// `avatars` beside the player's name.
//
// Callbacks: OnEnable fills the fields from the stored values, re-selects the stored avatar,
// wires the flag and avatar buttons and shows the "profile" MREC.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace cs {

class Button;
class InputField;
class MainMenu;

class Profile : public Behaviour {
 public:
  Ref<MainMenu> menu;
  Ref<GameObject> countryPanel;
  Ref<GameObject> avatarPanel;
  Ref<GameObject> profilePanel;
  Ref<InputField> playerNameField;
  Ref<InputField> ageField;
  // Index-aligned with flagButtons; child 0 of each button is its selection mark.
  std::vector<Sprite> flags;
  std::vector<Ref<Button>> flagButtons;
  // The pictures a player can choose from; SaveData::SelectedAvatar indexes them. Index-aligned
  // with avatarButtons; child 0 of each button is its selection mark.
  std::vector<Sprite> avatars;
  std::vector<Ref<Button>> avatarButtons;

  // Length of the loading bar after saving a page.
  static constexpr float kSaveLoadingTime = 5.0f;
  // Ages outside this range are not stored.
  static constexpr int kMaxAge = 150;

  void OnEnable() override;

  // The name field changed: the field's current text is stored (the argument is not used).
  void OnInputChange(const std::string& name);
  // The age field changed: stored when the field's text is a whole number from 0 to kMaxAge.
  void OnAgeInputChange(const std::string& age);
  void SetCountry(int index);
  void SetAvatar(int index);
  // Leaves the avatar page behind a loading bar (the page change is the button's own wiring).
  void SaveAvatar();
  // Stores nothing more (edits are stored as they happen); closes the editor behind a loading
  // bar.
  void Save();
  void ShowMrec();

  // The age a field text stands for, or -1 when it is not a whole number from 0 to kMaxAge.
  static int ParseAge(const std::string& text);
};

}  // namespace cs
