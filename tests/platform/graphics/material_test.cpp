// Materials: textures and their offsets by property name, shared by every renderer that holds
// the material, and values that are not numbers refused.
#include "platform/graphics/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

// The base fixture supplies Build, which returns what its callable returns, and the log that the
// refusals below are counted in.
class MaterialTest : public EngineFixture {};

// Both renderers are given the same shared_ptr, so an offset written through the left one must be
// read back through the right one. Pattern, scale and contrast must survive the offset write.
TEST_F(MaterialTest, AnOffsetSetOnASharedMaterialShowsOnEveryRendererThatHoldsIt) {
  auto tracks = std::make_shared<Material>("Tracks");
  tracks->SetTexture(Material::kMainTexture, TexturePattern::Stripes, {1, 12}, 0.6f);
  auto [left, right] = Build([&] {
    auto* a = GameObject::Create("LeftTrack")->AddComponent<ShapeRenderer>();
    auto* b = GameObject::Create("RightTrack")->AddComponent<ShapeRenderer>();
    a->sharedMaterial = tracks;
    b->sharedMaterial = tracks;
    return std::pair{a, b};
  });
  left->sharedMaterial->SetTextureOffset("_MainTex", {0, 0.35f});
  const MaterialTexture* seen = right->sharedMaterial->GetTexture("_MainTex");
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->pattern, TexturePattern::Stripes);
  EXPECT_FLOAT_EQ(seen->offset.y, 0.35f);
  EXPECT_FLOAT_EQ(seen->scale.y, 12.0f);
  EXPECT_FLOAT_EQ(seen->contrast, 0.6f);
  // mainTextureOffset reads the same slot as the "_MainTex" name.
  EXPECT_FLOAT_EQ(right->sharedMaterial->mainTextureOffset().y, 0.35f);
}

TEST_F(MaterialTest, PropertiesAreKeptApartAndBadValuesAreRefused) {
  Material m("Body");
  // An offset set before its texture is kept for it; another property is untouched.
  m.SetTextureOffset("_DetailTex", {0.5f, 0.25f});
  // An offset alone does not make a texture: the getter returns null until SetTexture is called
  // for that name.
  EXPECT_FALSE(m.HasTexture("_DetailTex"));
  EXPECT_EQ(m.GetTexture("_DetailTex"), nullptr);
  m.SetTexture("_DetailTex", TexturePattern::Stripes);
  EXPECT_FLOAT_EQ(m.GetTexture("_DetailTex")->offset.x, 0.5f);
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2());
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));

  // The NAN leaves the stored 0.5 in place and logs one line that names the property.
  m.SetTextureOffset("_DetailTex", {NAN, 1.0f});
  EXPECT_FLOAT_EQ(m.GetTextureOffset("_DetailTex").x, 0.5f);
  EXPECT_EQ(log.Count("texture offset of _DetailTex is not a number"), 1);
  // The infinite x refuses the scale as a pair, so the 4 is dropped too and (1, 1) stays. The
  // texture is still set, with contrast 7 cut to 1.
  m.SetTexture("_MainTex", TexturePattern::Stripes, {INFINITY, 4}, 7.0f);
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
  EXPECT_FLOAT_EQ(m.GetTexture("_MainTex")->contrast, 1.0f);
}

TEST_F(MaterialTest, ASwappedInTextureBringsItsColourAndKeepsTheSlotsTiling) {
  auto cloth = std::make_shared<Material>("ShirtCloth");
  cloth->SetTextureScale("_MainTex", {2, 3});
  cloth->set_mainTexture({"ShirtRed", TexturePattern::Plain, {0.8f, 0.1f, 0.1f, 1}, 0.5f});
  // The second texture replaces name and colour, but its NAN contrast is not taken: 0.5, the value
  // brought by ShirtRed, must remain.
  cloth->set_mainTexture({"ShirtBlue", TexturePattern::Plain, {0.1f, 0.3f, 0.8f, 1}, NAN});
  const MaterialTexture* t = cloth->mainTexture();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "ShirtBlue");
  EXPECT_EQ(t->color, Color(0.1f, 0.3f, 0.8f, 1));
  EXPECT_EQ(t->scale, Vector2(2, 3));
  EXPECT_FLOAT_EQ(t->contrast, 0.5f);
}

}  // namespace
}  // namespace cs::test
