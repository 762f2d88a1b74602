#pragma once
// A look that renderers share: textures by property name ("_MainTex" is the main one), each
// with a pattern, a tiling and an offset. Renderers hold it through a shared pointer, so a
// change to one material shows on every renderer that uses it (a scrolling track texture
// scrolls on every tank built from the same template).
//
// Texture coordinates run across a shape's local X (u) and along its local Z (v), from 0 at
// the -0.5 side of the unit shape to 1 at the +0.5 side; `scale` repeats the texture that many
// times over the shape and `offset` shifts it (in whole-texture units, so 1 is one repeat).
//   Stripes  five links across v in each repeat: the first half of each link is the shape's
//            colour, the second half darkened by `contrast` (0 plain, 1 black). Tank tracks,
//            crossings, kerbs. An offset that jumps by a whole number of links (a fifth of a
//            repeat) shows no jump.
//   Plain    the texture's colour all over: a dyed cloth.
// Every texture has a colour that the renderer's colour is multiplied by (white leaves it as
// it is), so a part drawn white takes the colour of the texture put into its material: that
// is how a shirt changes colour when another texture is swapped in.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace cs {

enum class TexturePattern { None, Stripes, Plain };

// A texture as an asset: what can be put into a material's slot. The name is for the log and
// for whoever checks which one is in.
struct Texture {
  std::string name;
  TexturePattern pattern = TexturePattern::Plain;
  Color color = Color::white();
  float contrast = 0.5f;
};

struct MaterialTexture {
  TexturePattern pattern = TexturePattern::None;
  Vector2 scale{1.0f, 1.0f};
  Vector2 offset;
  float contrast = 0.5f;
  Color color = Color::white();
  std::string name;
};

class Material {
 public:
  explicit Material(std::string name = "Material") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  void SetTexture(std::string_view property, TexturePattern pattern, Vector2 scale = {1, 1},
                  float contrast = 0.5f);
  // Puts `texture` into the slot; the slot's scale and offset stay as they were.
  void SetTexture(std::string_view property, const Texture& texture);
  bool HasTexture(std::string_view property) const;
  // The texture set for `property`, null without one.
  const MaterialTexture* GetTexture(std::string_view property) const;

  // An offset or scale can be set before the texture is; it is kept for it.
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureOffset(std::string_view property, Vector2 offset);
  Vector2 GetTextureScale(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vector2 scale);

  const MaterialTexture* mainTexture() const { return GetTexture(kMainTexture); }
  void set_mainTexture(const Texture& texture) { SetTexture(kMainTexture, texture); }
  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
  void set_mainTextureOffset(Vector2 o) { SetTextureOffset(kMainTexture, o); }

  static constexpr std::string_view kMainTexture = "_MainTex";

 private:
  MaterialTexture& Slot(std::string_view property);
  const MaterialTexture* Find(std::string_view property) const;

  std::string name_;
  std::vector<std::pair<std::string, MaterialTexture>> textures_;
};

}  // namespace cs
