/*
 * Adds the health bar and minimap to the HUD and gives sprites to icons that other builders made.
 * Those icons are found by path and skipped when absent, so this has to run after the dash icon,
 * the cash label and the star panel are in place. The map's rectangles are worked out once from
 * the city layout, while its centre is the player's transform.
 */
#include "content/scenes/gameplay_hud.h"

#include <string>
#include <vector>

#include "content/city/city_layout.h"
#include "content/scenes/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/packages/third_person/health_bar.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/map_view.h"
#include "platform/ui/rect_layout.h"

namespace cs {

namespace {

constexpr Color kRoad{0.55f, 0.55f, 0.58f, 1.0f};
constexpr Color kBlock{0.40f, 0.37f, 0.34f, 1.0f};
constexpr Color kPark{0.30f, 0.55f, 0.28f, 1.0f};
constexpr Color kPaved{0.62f, 0.60f, 0.55f, 1.0f};
constexpr Color kWater{0.20f, 0.45f, 0.80f, 1.0f};

// Does nothing when the path is not found or the object has no Image, so a misspelt path shows up
// only as an icon without its sprite.
void SetSprite(Transform* hud, const char* path, const char* sprite) {
  if (Transform* t = hud->Find(path))
    if (auto* image = t->gameObject()->GetComponent<Image>()) image->set_sprite(sprite);
}

}  // namespace

// Appends to the list without clearing it: the lake first, then the blocks, the roads and the
// airstrip. In these rectangles a Vector2's y is the world's z.
void CityMapAreas(const CityLayout& layout, std::vector<MapArea>& out) {
  const CityGrid& g = layout.grid;
  const Vector2 extent = g.extent();
  // Roads are centred on their grid lines, so each reaches half its width to either side.
  const float half = g.roadWidth * 0.5f;
  out.push_back({layout.lake.min, layout.lake.max, kWater});
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const Vector2 lo = g.BlockMin(column, row);
      const Vector2 hi = lo + Vector2(g.blockSize, g.blockSize);
      // There is no default case: a new block kind adds no rectangle until it is listed here.
      switch (g.Kind(column, row)) {
        case BlockKind::Park:
          out.push_back({lo, hi, kPark});
          break;
        case BlockKind::Square:
        case BlockKind::CarPark:
        case BlockKind::Helipad:
          out.push_back({lo, hi, kPaved});
          break;
        case BlockKind::Buildings:
          out.push_back({lo, hi, kBlock});
          break;
      }
    }
  // The loop includes g.columns because both outer edges carry a road: 3 columns have 4 roads. The
  // ends reach half a width further so that the corner crossings are filled.
  for (int k = 0; k <= g.columns; ++k)
    out.push_back({Vector2(g.RoadX(k) - half, g.origin.y - half),
                   Vector2(g.RoadX(k) + half, g.origin.y + extent.y + half), kRoad});
  for (int k = 0; k <= g.rows; ++k)
    out.push_back({Vector2(g.origin.x - half, g.RoadZ(k) - half),
                   Vector2(g.origin.x + extent.x + half, g.RoadZ(k) + half), kRoad});
  const CityAirstrip& a = layout.airstrip;
  out.push_back({a.center - Vector2(a.width * 0.5f, a.length * 0.5f),
                 a.center + Vector2(a.width * 0.5f, a.length * 0.5f), kRoad});
}

void BuildGameplayHud(Transform* hud, GameObject& player, const CityLayout& layout) {
  // Health: a heart and a bar under the menu buttons.
  ui::Picture("HealthIcon", hud, Color(0.95f, 0.25f, 0.3f, 1.0f), {0, 1}, {40, -130}, {56, 56})
      ->set_sprite("icon/heart");
  Image* fill = ui::FillBar("HealthBar", hud, {0, 1}, {110, -142}, {330, 32});
  // The component goes on the fill's parent, the object around the bar, and drives the fill
  // through its reference.
  auto* bar = fill->transform()->parent()->gameObject()->AddComponent<HealthBar>();
  bar->character = player.GetComponent<ThirdPersonController>();
  bar->fill = fill;
  fill->set_fillAmount(1.0f);

  // The minimap: a rounded square under the health bar, turned with the player.
  auto* mapObject = GameObject::Create("Minimap", hud);
  mapObject->AddComponent<RectLayout>()->Place({0, 1}, {40, -195}, {300, 300});
  auto* map = mapObject->AddComponent<MapView>();
  map->set_color(Color(0.05f, 0.05f, 0.07f, 0.9f));
  // Keeps the map from catching touches meant for what lies under it.
  map->set_raycastTarget(false);
  map->center = player.transform();
  map->radius = 110.0f;
  CityMapAreas(layout, map->areas);

  // Icons for what were plain squares and bare numbers.
  SetSprite(hud, "DashIcon", "icon/bolt");
  if (Transform* cash = hud->Find("Cash/CashText"))
    if (auto* layoutOf = cash->gameObject()->GetComponent<RectLayout>()) {
      // The icon is placed relative to the text: with the text at x = -40 it lands at -245, so
      // moving the label moves the icon too.
      const Vector2 at = layoutOf->anchoredPosition;
      ui::Picture("CashIcon", hud->Find("Cash"), Color(0.35f, 0.75f, 0.35f, 1.0f), {1, 1},
                  {at.x - 205, at.y - 10}, {90, 70})
          ->set_sprite("icon/cash");
    }
  // The count and names must match the slots made by SetUpPoliceSystem. Slot and lit star share
  // one sprite, so a lit star has its slot's shape.
  for (int i = 0; i < 4; ++i) {
    const std::string slot = "StarPanel/StarSlot" + std::to_string(i);
    SetSprite(hud, slot.c_str(), "icon/star");
    SetSprite(hud, (slot + "/Star").c_str(), "icon/star");
  }
}

}  // namespace cs
