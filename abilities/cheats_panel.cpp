/*
 * Fills the phone's cheat rows from vehicleDictionary and lets a rewarded ad unmask a locked code.
 * Awake has to collect the rows before OnEnable can fill them, and row and entry are paired purely
 * by index. FillRow asks IsRevealed which look a row gets; the ad callback saves the reveal and
 * updates the open row itself, so no refill is needed.
 */
#include "abilities/cheats_panel.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "game/save_data.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/graphics/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

void SetLabel(Transform* t, const std::string& text) {
  if (Text* label = t ? t->gameObject()->GetComponent<Text>() : nullptr) label->set_text(text);
}

}  // namespace

void CheatsPanel::Awake() {
  cheatBars.clear();
  if (Transform* parent = content.get())
    for (Transform* row : parent->children()) cheatBars.emplace_back(row->gameObject());
}

void CheatsPanel::OnEnable() {
  for (size_t i = 0; i < cheatBars.size(); ++i) FillRow(i);
}

bool CheatsPanel::IsRevealed(size_t i) const {
  if (i >= vehicleDictionary.size()) return false;
  const std::string& code = vehicleDictionary[i].vehicleCode;
  // A code missing from lockedCheats counts as revealed without the save data being read.
  if (std::find(lockedCheats.begin(), lockedCheats.end(), code) == lockedCheats.end()) return true;
  return SaveData::GetValue(code, 0) != 0;
}

void CheatsPanel::FillRow(size_t i) {
  GameObject* row = cheatBars[i].get();
  if (!row) return;
  if (i >= vehicleDictionary.size()) {
    // More rows than cheats: the spare row has nothing to show.
    Log::Warning("Cheats list: row " + std::to_string(i) + " has no cheat entry");
    row->SetActive(false);
    return;
  }
  Transform* t = row->transform();
  // Both labels are fetched by position below, so a row with fewer than two children is left
  // untouched.
  if (t->childCount() < 2) return;
  const VehicleDictionary& entry = vehicleDictionary[i];
  SetLabel(t->GetChild(0), entry.DisplayName());

  Transform* codeLabel = t->GetChild(1);
  GameObject* badge = codeLabel->childCount() > 0 ? codeLabel->GetChild(0)->gameObject() : nullptr;
  if (IsRevealed(i)) {
    SetLabel(codeLabel, entry.vehicleCode);
    if (badge) badge->SetActive(false);
    return;
  }
  SetLabel(codeLabel, kMask);
  if (badge) badge->SetActive(true);
  Button* reveal = nullptr;
  // Stops at the first child that has a button in it; reveal stays null if none has.
  for (Transform* child : codeLabel->children())
    if ((reveal = child->gameObject()->GetComponentInChildren<Button>(true))) break;
  if (!reveal) return;
  // Without this, each reopening of the panel would add another listener and one click would
  // request several ads.
  reveal->onClick.RemoveAllListeners();
  reveal->onClick.AddListener(
      [code = entry.vehicleCode, label = Ref<Transform>(codeLabel), icon = Ref<GameObject>(badge)] {
        AdsManager::ShowRewardedAd(
            [code, label, icon] {
              SaveData::SetValue(code, 1);
              SetLabel(label.get(), code);
              if (GameObject* b = icon.get()) b->SetActive(false);
            },
            code + "_Unlocked");
      });
}

void CheatsPanel::Update() {
  Canvas* c = canvas.get();
  if (!c) return;
  // Assigned on each update so the canvas follows a change of main camera; while there is none,
  // the last one stays.
  if (Camera* main = Camera::main()) c->worldCamera = main;
}

}  // namespace cs
