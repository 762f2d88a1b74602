/*
 * Shows an item's variants and reads and writes the stored choices. Apply handles both kinds of
 * item, and StoredVariant supplies it with an index that fits the item, while StoreVariant keeps
 * the exclusive pair consistent in the store.
 */
#include "abilities/customization_data.h"

#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

namespace cs {

int CustomizationData::VariantCount() const {
  return static_cast<int>(isTextureChange ? TextureVariants.size() : Variant.size());
}

void CustomizationData::Apply(int index) const {
  if (index < 0 || index >= VariantCount()) return;
  if (isTextureChange) {
    if (Material* m = ItemMaterial.get())
      m->set_mainTexture(TextureVariants[static_cast<size_t>(index)]);
    return;
  }
  // Visits all pieces rather than just the chosen one, so whichever piece was showing before is
  // hidden.
  for (size_t i = 0; i < Variant.size(); ++i)
    if (GameObject* go = Variant[i].get()) go->SetActive(static_cast<int>(i) == index);
}

void CustomizationData::ShowOnlyFirstModel() const {
  if (isTextureChange) return;
  for (size_t i = 0; i < Variant.size(); ++i)
    if (GameObject* go = Variant[i].get()) go->SetActive(i == 0);
}

namespace customization {

int ExcludedBy(int item) {
  if (item == kExclusiveItemA) return kExclusiveItemB;
  if (item == kExclusiveItemB) return kExclusiveItemA;
  return -1;
}

std::string ItemKey(int item) {
  return "SelectedItem" + std::to_string(item);
}

int StoredVariant(int item, const CustomizationData& data) {
  const std::string key = ItemKey(item);
  const int stored = PlayerPrefs::GetInt(key, 0);
  // With 3 variants, a stored 2 is returned as it is, while 7 or -1 is logged and becomes 0. An
  // item without variants gives 0 too, which Apply then ignores.
  if (stored >= 0 && stored < data.VariantCount()) return stored;
  if (stored != 0)
    Log::Warning("stored " + key + " = " + std::to_string(stored) + " is not one of the item's " +
                 std::to_string(data.VariantCount()) + " variants; showing the first");
  return 0;
}

void StoreVariant(int item, int variant) {
  PlayerPrefs::SetInt(ItemKey(item), variant);
  // StoreVariant(1, 2) writes SelectedItem1 = 2 and SelectedItem5 = 0.
  if (const int other = ExcludedBy(item); other >= 0) PlayerPrefs::SetInt(ItemKey(other), 0);
}

}  // namespace customization
}  // namespace cs
