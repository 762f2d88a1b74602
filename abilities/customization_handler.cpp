/*
 * Dresses the character from the stored choices and moves one item on per press. SelectItem works
 * out the next variant, SelectVariant stores and shows it, and SetSelectedItems then redraws the
 * items from the store.
 */
#include "abilities/customization_handler.h"

#include <string>

#include "platform/core/log.h"

namespace cs {

void CustomizationHandler::Start() {
  SetSelectedItems();
}

void CustomizationHandler::SetSelectedItems() {
  for (size_t i = 0; i < CustomizationItems.size(); ++i) {
    const CustomizationData& data = CustomizationItems[i];
    data.Apply(customization::StoredVariant(static_cast<int>(i), data));
  }
}

void CustomizationHandler::SelectItem(int index) {
  if (index < 0 || index >= static_cast<int>(CustomizationItems.size())) {
    Log::Warning("customisation: there is no item " + std::to_string(index));
    return;
  }
  currentItem = index;
  const CustomizationData& data = CustomizationItems[static_cast<size_t>(index)];
  // Counts on from the store, not from variantCounter, so a choice stored elsewhere is continued.
  // With 3 variants, a stored 2 gives 3, which wraps to 0.
  const int next = customization::StoredVariant(index, data) + 1;
  variantCounter = next >= data.VariantCount() ? 0 : next;
  SelectVariant();
  // SelectVariant may have reset the excluded item in the store without redrawing it; this brings
  // its look up to date.
  SetSelectedItems();
  if (const int other = customization::ExcludedBy(index);
      other >= 0 && other < static_cast<int>(CustomizationItems.size()))
    CustomizationItems[static_cast<size_t>(other)].ShowOnlyFirstModel();
}

void CustomizationHandler::SelectVariant() {
  if (currentItem < 0 || currentItem >= static_cast<int>(CustomizationItems.size())) return;
  customization::StoreVariant(currentItem, variantCounter);
  CustomizationItems[static_cast<size_t>(currentItem)].Apply(variantCounter);
}

}  // namespace cs
