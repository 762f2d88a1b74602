#pragma once
// What a customisation item shows right now: the index of its one active model variant (-1 when
// none or several are), or the index of the texture in its material.

#include <string>

#include "abilities/customization_data.h"

namespace cs::test {

inline int ShownVariant(const CustomizationData& data) {
  if (data.isTextureChange) {
    const MaterialTexture* t = data.ItemMaterial ? data.ItemMaterial->mainTexture() : nullptr;
    if (!t) return -1;
    for (size_t i = 0; i < data.TextureVariants.size(); ++i)
      if (data.TextureVariants[i].name == t->name) return static_cast<int>(i);
    return -1;
  }
  int shown = -1;
  for (size_t i = 0; i < data.Variant.size(); ++i) {
    GameObject* go = data.Variant[i].get();
    if (!go || !go->activeSelf()) continue;
    if (shown >= 0) return -1;
    shown = static_cast<int>(i);
  }
  return shown;
}

}  // namespace cs::test
