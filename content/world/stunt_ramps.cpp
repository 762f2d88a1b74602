/*
 * Places and builds two ramps on the roads either side of one city block. StuntRampPlaces picks
 * the block and returns each ramp's foot, lip and heading; BuildStuntRamps builds a deck and its
 * frame from the foot and heading, using the constants for length and rise. The two agree only
 * while those constants match the distances written in StuntRampPlaces.
 */
#include "content/world/stunt_ramps.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/city/city_parts.h"
#include "platform/core/game_object.h"
#include "platform/graphics/material.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/mathf.h"

namespace cs {
namespace {

// Measured along the ground, not along the slope. It must equal the 6 + 4 between foot and lip in
// StuntRampPlaces.
constexpr float kLength = 10.0f;
constexpr float kWidth = 6.0f;
constexpr float kRise = 1.5f;
constexpr float kDeck = 0.3f;
constexpr Color kDeckColor{0.95f, 0.62f, 0.10f};
constexpr Color kSteel{0.42f, 0.44f, 0.48f};
constexpr Color kRail{0.85f, 0.85f, 0.88f};

// The block the ramps flank: the car park, or the one west of the centre without one.
void CarParkBlock(const CityGrid& g, int& column, int& row) {
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c)
      if (g.Kind(c, r) == BlockKind::CarPark) {
        column = c;
        row = r;
        return;
      }
  // With five columns this gives 5 / 2 - 1 = 1; the max keeps a grid of one column at 0 instead of
  // -1.
  column = std::max(0, g.columns / 2 - 1);
  row = g.rows / 2;
}

}  // namespace

// The west ramp comes first, and callers index the result in that order. BlockCenter is
// two-dimensional: its y is the world's z.
std::vector<StuntRamp> StuntRampPlaces(const CityLayout& layout) {
  const CityGrid& g = layout.grid;
  int c = 0, r = 0;
  CarParkBlock(g, c, r);
  const float midZ = g.BlockCenter(c, r).y;
  const float west = g.RoadX(c), east = g.RoadX(c + 1);
  return {{{west, 0.0f, midZ - 6.0f}, {west, kRise, midZ + 4.0f}, 0.0f},
          {{east, 0.0f, midZ + 6.0f}, {east, kRise, midZ - 4.0f}, 180.0f}};
}

GameObject* BuildStuntRamps(const CityLayout& layout) {
  auto* root = GameObject::Create("StuntRamps");
  auto stripes = std::make_shared<Material>("RampStripes");
  stripes->SetTexture(Material::kMainTexture, TexturePattern::Stripes, {1.0f, 2.0f}, 0.75f);
  // About 8.5 degrees for a rise of 1.5 over 10. The sloping parts are `run` long, about 10.11, so
  // that they still span the full 10 on the ground.
  const float slope = std::atan2(kRise, kLength) * Mathf::Rad2Deg;
  const float run = std::sqrt(kLength * kLength + kRise * kRise);
  int n = 0;
  for (const StuntRamp& ramp : StuntRampPlaces(layout)) {
    const std::string name = "StuntRamp" + std::to_string(++n);
    const Quaternion turn = Quaternion::Euler(0, ramp.heading, 0);
    auto* group = GameObject::Create(name, ramp.foot, turn, root->transform());
    Transform* t = group->transform();
    // Local: the ramp rises along +Z from its foot at the origin.
    const Quaternion tilt = turn * Quaternion::Euler(-slope, 0, 0);
    // Middle of the driving surface, at height 0.75. The deck's box is sunk from here by half its
    // thickness along its own normal, so its top, not its centre, runs from foot to lip.
    const Vector3 topMid = ramp.foot + turn * Vector3(0, kRise * 0.5f, kLength * 0.5f);
    GameObject* deck =
        city::Box("Deck", t, topMid - (tilt * Vector3::up()) * (kDeck * 0.5f), {kWidth, kDeck, run},
                  kDeckColor, true, city::Nav::None, kCityGroundLayer, tilt);
    deck->GetComponent<ShapeRenderer>()->sharedMaterial = stripes;
    // The frame under the deck: the lip's back wall and two side girders.
    city::Box("LipWall", t, ramp.foot + turn * Vector3(0, kRise * 0.5f - 0.1f, kLength - 0.15f),
              {kWidth, kRise - 0.2f, 0.3f}, kSteel, true, city::Nav::None, kCityBuildingLayer,
              turn);
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 edge = Vector3(side * (kWidth * 0.5f - 0.1f), 0, 0);
      // Centred 0.5 below the surface and 0.4 high, the girder's top touches the deck's underside.
      city::Box("Girder", t, topMid + turn * edge - (tilt * Vector3::up()) * (kDeck + 0.2f),
                {0.2f, 0.4f, run}, kSteel, false, city::Nav::None, kCityBuildingLayer, tilt);
      city::Box("Rail", t, topMid + turn * edge + (tilt * Vector3::up()) * 0.35f,
                {0.08f, 0.08f, run}, kRail, false, city::Nav::None, kCityBuildingLayer, tilt);
      for (float at : {0.35f, 0.7f}) {
        // Height of the slope at this fraction: 0.525 at 3.5 along and 1.05 at 7. Struts use
        // `turn`, not `tilt`, so they stand upright.
        const float h = kRise * at;
        city::Box("Strut", t, ramp.foot + turn * (edge + Vector3(0, h * 0.5f, kLength * at)),
                  {0.15f, h, 0.15f}, kSteel, false, city::Nav::None, kCityBuildingLayer, turn);
      }
    }
  }
  return root;
}

}  // namespace cs
