/*
 * Keeps the customisation screen in step with the item being edited, the variant being previewed
 * and the stored choices. SelectItem loads the stored variant into variantCounter, the arrow
 * handlers move that counter, and SelectVariant writes it to the store. Preview makes a counter
 * change visible, while DefaultView redraws the character from the store and so drops whatever was
 * not confirmed.
 */
#include "abilities/character_customization.h"

#include <string>

#include "ads/ads_manager.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace cs {

void CharacterCustomization::Awake() {
  Instance = this;
}

void CharacterCustomization::SetObjectsActive(const std::vector<Ref<GameObject>>& objects,
                                              bool active) {
  for (const auto& o : objects)
    if (GameObject* go = o.get()) go->SetActive(active);
}

ItemsData* CharacterCustomization::Current() {
  if (currentItem < 0 || currentItem >= static_cast<int>(CustomizationItems.size())) return nullptr;
  return &CustomizationItems[static_cast<size_t>(currentItem)];
}

void CharacterCustomization::EnableCustomization(bool status) {
  if (status) AdsManager::HideMrec();
  SetObjectsActive(CustomizationScreenObjects, status);
  // Runs on closing too, so an unconfirmed preview gives way to the stored look.
  DefaultView();
}

void CharacterCustomization::ShowItemsOverview() {
  for (ItemsData& item : CustomizationItems) {
    if (GameObject* camera = item.Camera.get()) camera->SetActive(false);
    if (Button* button = item.m_Button.get()) button->set_interactable(true);
  }
}

void CharacterCustomization::DefaultView() {
  ShowItemsOverview();
  SetObjectsActive(DefaultViewObjects, true);
  SetObjectsActive(ItemSelectedObjects, false);
  SetSelectedItems();
}

void CharacterCustomization::SetSelectedItems() {
  for (size_t i = 0; i < CustomizationItems.size(); ++i) {
    const CustomizationData& data = CustomizationItems[i].ItemVariants;
    // The array position is also the storage key, so reordering CustomizationItems would mix up
    // the stored choices.
    data.Apply(customization::StoredVariant(static_cast<int>(i), data));
  }
}

void CharacterCustomization::SelectItem(int index) {
  if (index < 0 || index >= static_cast<int>(CustomizationItems.size())) {
    Log::Warning("customisation: there is no item " + std::to_string(index));
    return;
  }
  currentItem = index;
  ItemsData& item = CustomizationItems[static_cast<size_t>(index)];
  variantCounter = customization::StoredVariant(index, item.ItemVariants);
  Preview();
  // Has to precede the exclusion step: with item 5 stored as variant 2 and item 1 being edited,
  // this call puts variant 2 of item 5 back on, and only afterwards can it be taken off.
  SetSelectedItems();
  // While one of the two exclusive items is edited, the other is shown taken off.
  if (const int other = customization::ExcludedBy(index);
      other >= 0 && other < static_cast<int>(CustomizationItems.size()))
    CustomizationItems[static_cast<size_t>(other)].ItemVariants.ShowOnlyFirstModel();

  // Resets the previously picked item's camera and button before the new item's are switched
  // below.
  ShowItemsOverview();
  SetObjectsActive(DefaultViewObjects, false);
  SetObjectsActive(ItemSelectedObjects, true);
  if (GameObject* camera = item.Camera.get()) camera->SetActive(true);
  if (Button* button = item.m_Button.get()) button->set_interactable(false);
}

void CharacterCustomization::Preview() {
  ItemsData* item = Current();
  if (!item) return;
  item->ItemVariants.Apply(variantCounter);
  // The stored value is range-checked: with 3 variants and a stored 9, variant 0 counts as the
  // stored one.
  const bool stored =
      customization::StoredVariant(currentItem, item->ItemVariants) == variantCounter;
  if (Button* button = VariantSelectButton.get()) {
    button->set_interactable(!stored);
    if (Text* label = button->GetComponentInChildren<Text>(true))
      label->set_text(stored ? "SELECTED" : "SELECT");
  }
}

void CharacterCustomization::LeftClick() {
  ItemsData* item = Current();
  if (!item) return;
  const int count = item->ItemVariants.VariantCount();
  if (count <= 0) return;
  // With 3 variants the counter runs 2, 1, 0 and then 2 again.
  variantCounter = variantCounter <= 0 ? count - 1 : variantCounter - 1;
  Preview();
}

void CharacterCustomization::RightClick() {
  ItemsData* item = Current();
  if (!item) return;
  const int count = item->ItemVariants.VariantCount();
  if (count <= 0) return;
  variantCounter = variantCounter + 1 >= count ? 0 : variantCounter + 1;
  Preview();
}

void CharacterCustomization::SelectVariant() {
  if (!Current()) return;
  customization::StoreVariant(currentItem, variantCounter);
  // Turns the confirm button to "SELECTED"; DefaultView then also shows the excluded item's reset.
  Preview();
  DefaultView();
}

}  // namespace cs
