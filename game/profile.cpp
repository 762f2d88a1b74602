/*
 * Keeps the editor's widgets and the stored profile in step. OnEnable copies the stored values
 * into the fields and wires the buttons; after that, field changes and avatar clicks go to
 * SaveData as they happen, and an avatar pick also refreshes the menu. Saving a page is therefore
 * only a matter of an optional interstitial and the menu's loading bar.
 */
#include "game/profile.h"

#include <charconv>
#include <string>

#include "ads/ads_manager.h"
#include "ads/remote_config.h"
#include "game/main_menu.h"
#include "game/save_data.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// Shows child 0 (the selection mark) of exactly the button at `index`.
void MarkOnly(const std::vector<Ref<Button>>& buttons, int index) {
  // Visits every button instead of stopping at the match, since the previous mark has to be
  // switched off too.
  for (size_t i = 0; i < buttons.size(); ++i) {
    Button* b = buttons[i].get();
    if (!b || b->transform()->childCount() == 0) continue;
    if (Transform* mark = b->transform()->GetChild(0))
      mark->gameObject()->SetActive(static_cast<int>(i) == index);
  }
}

void SetPlaceholder(InputField* field, const std::string& text) {
  if (Text* placeholder = field->placeholder.get()) placeholder->set_text(text);
}

// Taking the operation as a member pointer lets one helper serve both SetCountry and SetAvatar. A
// null button is skipped without shifting later indices, and buttons beyond the end of `pictures`
// keep the image they have.
template <typename Op>
void WireButtons(Profile* self, const std::vector<Ref<Button>>& buttons,
                 const std::vector<Sprite>& pictures, Op op) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    Button* b = buttons[i].get();
    if (!b) continue;
    if (Image* image = b->image(); image && i < pictures.size()) image->set_sprite(pictures[i]);
    // OnEnable runs at each opening; without this, a click after the third opening would call the
    // operation three times.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([p = Ref<Profile>(self), op, index = static_cast<int>(i)] {
      if (Profile* profile = p.get()) (profile->*op)(index);
    });
  }
}

}  // namespace

void Profile::OnEnable() {
  SetActive(avatarPanel, true);
  SetActive(profilePanel, false);
  if (InputField* name = playerNameField.get()) {
    const std::string stored = SaveData::PlayerName.Get();
    SetPlaceholder(name, stored);
    // Filling the field must not come back through OnInputChange as if the player had typed.
    name->SetTextWithoutNotify(stored);
  }
  if (InputField* age = ageField.get()) {
    const std::string stored = std::to_string(SaveData::playerAge.Get());
    SetPlaceholder(age, stored);
    age->SetTextWithoutNotify(stored);
  }
  // Uses the normal pick path, so it also writes the index back, corrected to 0 if it was out of
  // range, and refreshes the menu.
  SetAvatar(SaveData::SelectedAvatar.Get());
  WireButtons(this, flagButtons, flags, &Profile::SetCountry);
  WireButtons(this, avatarButtons, avatars, &Profile::SetAvatar);
  AdsManager::ShowMrec("profile");
  AdsManager::SendFirebaseEevents("Profile_Clk");
}

void Profile::OnInputChange(const std::string&) {
  InputField* field = playerNameField.get();
  if (!field) return;
  SetPlaceholder(field, field->text());
  SaveData::PlayerName.Set(field->text());
}

// Trims spaces and tabs, then requires the number to use up all the remaining text. " 42 " gives
// 42; "12a" stops at the letter and "151" exceeds kMaxAge, so both give -1.
int Profile::ParseAge(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return -1;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  // from_chars does not accept a leading plus sign, so "+7" needs it removed to give 7.
  if (*first == '+') ++first;
  int value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last) return -1;
  if (value < 0 || value > kMaxAge) return -1;
  return value;
}

void Profile::OnAgeInputChange(const std::string&) {
  InputField* field = ageField.get();
  if (!field) return;
  SetPlaceholder(field, field->text());
  const int age = ParseAge(field->text());
  // A rejected text leaves the previously stored age in place. An empty field is not logged, as it
  // is normal while retyping.
  if (age < 0) {
    if (!field->text().empty()) Log::Info("age \"" + field->text() + "\" is not stored");
    return;
  }
  SaveData::playerAge.Set(age);
}

void Profile::SetCountry(int index) {
  MarkOnly(flagButtons, index);
}

void Profile::SetAvatar(int index) {
  const int count = static_cast<int>(avatars.size());
  // With no avatars there is no range to check against, and the index is stored as given.
  if (count > 0 && (index < 0 || index >= count)) {
    Log::Warning("avatar " + std::to_string(index) + " is out of range; choosing the first");
    index = 0;
  }
  MarkOnly(avatarButtons, index);
  SaveData::SelectedAvatar.Set(index);
  if (MainMenu* m = menu.get()) m->UpdateProfile();
}

void Profile::SaveAvatar() {
  if (QXRemoteConfig::Inter_Avatar) AdsManager::ShowInterstitilAd("Inter_Avatar", true);
  if (MainMenu* m = menu.get()) m->ShowFakeLoading(nullptr, kSaveLoadingTime);
}

void Profile::Save() {
  MainMenu* m = menu.get();
  if (m) m->UpdateProfile();
  if (QXRemoteConfig::Inter_User_profile) AdsManager::ShowInterstitilAd("Inter_User_profile", true);
  // The editor may be destroyed while the bar runs; the MREC is hidden even then.
  auto close = [self = Ref<Profile>(this)] {
    if (Profile* p = self.get()) p->gameObject()->SetActive(false);
    AdsManager::HideMrec();
  };
  if (m) {
    m->ShowFakeLoading(std::move(close), kSaveLoadingTime);
  } else {
    close();
  }
}

void Profile::ShowMrec() {
  AdsManager::ShowMrec("profile");
}

}  // namespace cs
