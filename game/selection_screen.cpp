/*
 * Handles choosing a vehicle and clearing its lock. Start wires each button to UnlockVehicle,
 * which goes on to SelectVehicle directly or first clears the stored lock through an ad or coins.
 * The store holds the lasting lock flags and `props` holds working copies, so UpdateUI must follow
 * an unlock; otherwise the next click would still see the vehicle as locked and could charge for
 * it again.
 */
#include "game/selection_screen.h"

#include <string>

#include "ads/ads_manager.h"
#include "game/save_data.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// Gives null for a button with too few children, which lets callers skip a label, picture or mark
// that a button lacks.
GameObject* ChildOf(Button* button, int index) {
  Transform* t = button->transform();
  if (index >= t->childCount()) return nullptr;
  Transform* child = t->GetChild(index);
  return child ? child->gameObject() : nullptr;
}

template <typename T>
T* ChildComponent(Button* button, int index) {
  GameObject* child = ChildOf(button, index);
  return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void SelectionScreen::ReadLocks() {
  // The current flag doubles as the default, so an entry with nothing stored keeps the value it
  // has.
  for (LockProps& p : props) p.isLocked = SaveData::GetValue(p.ID, p.isLocked);
}

void SelectionScreen::Start() {
  ReadLocks();
  for (size_t i = 0; i < vehicleButtons.size(); ++i) {
    Button* button = vehicleButtons[i].get();
    if (!button) continue;
    if (Image* picture = ChildComponent<Image>(button, 1); picture && i < vehicleSprites.size())
      picture->set_sprite(vehicleSprites[i]);
    if (Text* label = ChildComponent<Text>(button, 0); label && i < vehicles.size())
      if (GameObject* model = vehicles[i].get()) label->set_text(model->name());
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = Ref<SelectionScreen>(this), index = static_cast<int>(i)] {
      if (SelectionScreen* s = self.get()) s->UnlockVehicle(index);
    });
  }
  UpdateUI();
}

void SelectionScreen::OnEnable() {
  // SelectVehicle also stores its index, so opening the screen sets SelectedVehicle to 0 before
  // any click.
  SelectVehicle(0);
}

void SelectionScreen::OnDisable() {
  for (const Ref<GameObject>& model : vehicles)
    if (GameObject* m = model.get()) m->SetActive(false);
}

int SelectionScreen::VehicleCount() const {
  return static_cast<int>(vehicles.empty() ? vehicleButtons.size() : vehicles.size());
}

// Applies no lock rule itself. An index out of range changes nothing: marks, models and the stored
// choice stay as they were.
void SelectionScreen::SelectVehicle(int localIndex) {
  const int count = VehicleCount();
  if (count == 0) return;
  if (localIndex < 0 || localIndex >= count) {
    Log::Warning("vehicle " + std::to_string(localIndex) + " is not on this selection screen");
    return;
  }
  for (size_t i = 0; i < vehicleButtons.size(); ++i) {
    Button* button = vehicleButtons[i].get();
    if (!button) continue;
    if (GameObject* mark = ChildOf(button, 2)) mark->SetActive(static_cast<int>(i) == localIndex);
  }
  for (size_t i = 0; i < vehicles.size(); ++i)
    if (GameObject* model = vehicles[i].get()) model->SetActive(static_cast<int>(i) == localIndex);
  selected_ = localIndex;
  SaveData::SelectedVehicle.Set(localIndex);
}

// The ad rule is tested before the coin rule, so a locked vehicle with both flags set is unlocked
// by the ad.
void SelectionScreen::UnlockVehicle(int localIndex) {
  if (localIndex < 0 || localIndex >= static_cast<int>(props.size())) {
    // No lock rule for this vehicle: it is free.
    SelectVehicle(localIndex);
    return;
  }
  const LockProps& p = props[static_cast<size_t>(localIndex)];
  if (p.isLocked && p.unlockByAD) {
    Log::Info(std::string("test: ") + (p.isLocked ? "true" : "false"));
    // The key is copied into the callback because `p` refers into `props`, which may be gone when
    // the reward arrives. Until then the selection does not change.
    AdsManager::ShowRewardedAd(p.ID, [self = Ref<SelectionScreen>(this), localIndex, id = p.ID] {
      // The reward may arrive after the menu has gone; the unlock is kept either way.
      SaveData::SetValue(id, false);
      if (SelectionScreen* s = self.get()) {
        s->SelectVehicle(localIndex);
        s->UpdateUI();
      }
    });
    return;
  }
  if (p.isLocked && p.unlockByCoins) {
    int price = p.price;
    // Subtracting a negative price would add coins: 50 coins at a price of -20 would become 70.
    if (price < 0) {
      Log::Warning("vehicle " + p.ID + " has a negative price; it costs nothing");
      price = 0;
    }
    const int coins = SaveData::Coins.Get();
    // Too few coins leaves everything unchanged. With 120 coins and a price of 100, the purchase
    // goes ahead and 20 remain.
    if (coins < price) return;
    SaveData::Coins.Set(coins - price);
    SaveData::SetValue(p.ID, false);
    SelectVehicle(localIndex);
    UpdateUI();
    return;
  }
  SelectVehicle(localIndex);
}

void SelectionScreen::UpdateUI() {
  ReadLocks();
}

void SelectionScreen::OnSelectFunc() {
  OnSelect.Invoke();
}

}  // namespace cs
