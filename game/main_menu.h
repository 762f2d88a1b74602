#pragma once
// The main menu: the profile line, the way into a game (straight through a loading screen, or
// through the three vehicle selection screens, each behind a fake loading bar), settings,
// quitting, the rating dialog and the privacy policy. Its operations are bound to the menu's
// buttons and to the selection screens' continue buttons in the scene.
//
// Callbacks: Awake (creation) shows the banner, opens the profile editor once per install and
// fills the profile line; Start sends the "MainMenu" event 1 s later, once per process.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class Image;
class Profile;
class Text;

class MainMenu : public Behaviour {
 public:
  // Length of every fake loading bar and of the loading screen before gameplay.
  float loadingTime = 5.0f;
  static inline Ref<MainMenu> Instance;
  // Cleared after the first menu-opened event of the process.
  static inline bool IsFirstTime = true;
  Ref<GameObject> loadingPanel;
  Ref<Image> loadingFillBar;
  Ref<Text> userNameText;
  Ref<Image> avatarImage;
  Ref<GameObject> quitPanel;
  Ref<Profile> profilePanel;
  Ref<GameObject> carSelectionPanel;
  Ref<GameObject> bikeSelectionPanel;
  Ref<GameObject> secondaryVehiclePanel;
  // From the build configuration: the scene takes `configuredPrivacyPolicyUrl` when the
  // application has set it.
  std::string privacyPolicyUrl;
  static inline std::string configuredPrivacyPolicyUrl;

  // Opens an address in the system browser; the application installs it. Unset, the request
  // is only logged.
  static inline std::function<void(const std::string&)> openUrl;

  void Awake() override;
  void Start() override;

  void Play();
  // Zombie mode: the zombie-mode gameplay scene through the loading screen, with the stored mode
  // set to Zombie so the scene plays in it.
  void PlayZombieMode();
  void OpenCarSelection();
  void OpenBikeSelection();
  void OpenSecondaryVehicleSelection();
  void StartGame();
  void ContinueFromCustomization();
  void UpdateProfile();
  // Fills the loading bar over `time` seconds of real time, then runs onComplete and hides
  // the loading panel.
  void ShowFakeLoading(std::function<void()> onComplete, float time);
  void Banner(bool show);
  void QuitFun();
  void QuitNo();
  void Quit();
  void Setting();
  void SettingClose();
  void SendEvent(const std::string& eventName);
  void ShowAD(const std::string& placement);
  void PrivacyPolicy();
  void PrivacyEvent();
  void RateUs();

 private:
  Sequence FirstVisitEvent();
  // Sets the loading-screen flag, fills the bar in game time and loads `sceneName`.
  Sequence MenuLoading(std::string sceneName);
};

}  // namespace cs
