/*
 * Stores texture settings per property name in a list that is searched linearly. Setters go
 * through Slot, which creates a missing entry, while getters go through Find and never add one. An
 * entry may therefore exist with pattern None, holding just an offset or scale until a texture is
 * set.
 */
#include "platform/graphics/material.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace cs {

namespace {
bool Finite(Vector2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

const MaterialTexture* Material::Find(std::string_view property) const {
  for (const auto& [name, texture] : textures_)
    if (name == property) return &texture;
  return nullptr;
}

// The reference points into the vector, so a later call that adds another property can invalidate
// it; the same holds for pointers from GetTexture.
MaterialTexture& Material::Slot(std::string_view property) {
  for (auto& [name, texture] : textures_)
    if (name == property) return texture;
  textures_.emplace_back(std::string(property), MaterialTexture{});
  return textures_.back().second;
}

void Material::SetTexture(std::string_view property, TexturePattern pattern, Vector2 scale,
                          float contrast) {
  MaterialTexture& t = Slot(property);
  t.pattern = pattern;
  if (Finite(scale)) t.scale = scale;
  // Clamped to 0..1, with 0.5 for NaN or infinity. The slot's colour and name are left alone.
  t.contrast = std::isfinite(contrast)
                   ? (contrast < 0.0f ? 0.0f : (contrast > 1.0f ? 1.0f : contrast))
                   : 0.5f;
}

void Material::SetTexture(std::string_view property, const Texture& texture) {
  MaterialTexture& t = Slot(property);
  t.pattern = texture.pattern;
  t.color = texture.color;
  t.name = texture.name;
  // NaN would pass through the clamp unchanged, hence the finite test first.
  t.contrast = std::isfinite(texture.contrast) ? std::clamp(texture.contrast, 0.0f, 1.0f) : 0.5f;
}

bool Material::HasTexture(std::string_view property) const {
  const MaterialTexture* t = Find(property);
  return t && t->pattern != TexturePattern::None;
}

const MaterialTexture* Material::GetTexture(std::string_view property) const {
  return HasTexture(property) ? Find(property) : nullptr;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  // Uses Find rather than GetTexture, so an offset stored before the texture can be read back.
  const MaterialTexture* t = Find(property);
  return t ? t->offset : Vector2{};
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  if (!Finite(offset)) {
    Log::Warning("material '" + name_ + "': texture offset of " + std::string(property) +
                 " is not a number; kept as it was");
    return;
  }
  Slot(property).offset = offset;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  const MaterialTexture* t = Find(property);
  return t ? t->scale : Vector2{1.0f, 1.0f};
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
  if (Finite(scale)) Slot(property).scale = scale;
}

}  // namespace cs
