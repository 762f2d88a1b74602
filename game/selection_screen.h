#pragma once
// One vehicle selection screen of the menu: a row of buttons, one display model per button,
// and per-vehicle lock rules (free, unlocked by watching a rewarded ad, or bought with coins).
// The choice goes to SaveData::SelectedVehicle; the continue button raises OnSelect, which the
// scene connects to the menu's next step.
//
// Lock flags are stored per vehicle under LockProps::ID (1 = locked, 0 = unlocked); the scene's
// isLocked is the default until a flag is stored, so an unlock lasts across launches.
//
// Callbacks: Start reads the stored flags and wires the buttons; OnEnable shows the first
// vehicle (each visit starts there); OnDisable hides every model.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace cs {

class Button;
class MainMenu;

struct LockProps {
  // Preferences key of the lock flag, and the rewarded-ad placement that unlocks it.
  std::string ID;
  bool isLocked = false;
  bool unlockByAD = false;
  bool unlockByCoins = false;
  int price = 0;
};

class SelectionScreen : public Behaviour {
 public:
  Event<> OnSelect;
  Ref<MainMenu> mainMenu;
  // Index-aligned with vehicles; a vehicle without an entry is free.
  std::vector<LockProps> props;
  // The display models; exactly one is active while the screen shows.
  std::vector<Ref<GameObject>> vehicles;
  std::vector<Sprite> vehicleSprites;
  // Child 0 of a button is its name label, child 1 its picture, child 2 its selection mark.
  std::vector<Ref<Button>> vehicleButtons;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Shows vehicle `localIndex` and stores the choice.
  void SelectVehicle(int localIndex);
  // A vehicle button's action: select it, unlocking it first when it is locked.
  void UnlockVehicle(int localIndex);
  // Re-reads every lock flag from the store.
  void UpdateUI();
  // Raises OnSelect (the continue button).
  void OnSelectFunc();

  // How many vehicles the screen offers: its models, or its buttons when it has no models.
  int VehicleCount() const;
  // The selected index of this visit.
  int selectedIndex() const { return selected_; }

 private:
  void ReadLocks();
  int selected_ = 0;
};

}  // namespace cs
