#pragma once
// One customisable item of the player character and its variants, and the stored choice of
// each item. A variant is either a model piece shown while the item's other pieces are hidden,
// or a texture put into the item's material. Both customisation components (the menu's screen
// and the in-game cycler) share what is here, so the same stored choice looks the same on
// every character that is dressed from it.
//
// The choice of item i is the integer under "SelectedItem" + i (item 3: "SelectedItem3"),
// absent meaning the first variant. A stored index the item has no variant for (a damaged or
// hand-edited store) is read as the first variant, with a warning naming the key and the value.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/graphics/material.h"

namespace cs {

struct CustomizationData {
  // The model variants (when isTextureChange is false).
  std::vector<Ref<GameObject>> Variant;
  bool isTextureChange = false;
  // The material whose main texture is replaced (when isTextureChange is true).
  std::shared_ptr<Material> ItemMaterial;
  std::vector<Texture> TextureVariants;

  int VariantCount() const;
  // Shows variant `index`: its texture in the material, or its piece alone. An index the item
  // has no variant for changes nothing.
  void Apply(int index) const;
  // Shows the first model variant alone (a texture item is left as it is): how an item looks
  // while the one it excludes is being worn.
  void ShowOnlyFirstModel() const;
};

namespace customization {

// Items 1 and 5 cannot be worn together: choosing one resets the other to its first variant.
inline constexpr int kExclusiveItemA = 1;
inline constexpr int kExclusiveItemB = 5;

// The item `item` cannot be worn with, or -1.
int ExcludedBy(int item);

std::string ItemKey(int item);
// The stored variant of `item`, range-checked against `data`.
int StoredVariant(int item, const CustomizationData& data);
// Stores `variant` for `item` and, for the two exclusive items, the first variant of the other.
void StoreVariant(int item, int variant);

}  // namespace customization
}  // namespace cs
