#pragma once
// Physics layers 0..31 and masks over them. A mask has bit `1 << layer` set for each layer it
// takes in. Layer names are the project's; the first few are the engine's usual ones.

#include <initializer_list>
#include <string>
#include <string_view>

namespace cs {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int Default = 0;
  static constexpr int IgnoreRaycast = 2;

  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  // Mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace cs
