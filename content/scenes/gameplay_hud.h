#pragma once
// The gameplay HUD's read-outs: the player's health bar under the menu buttons, the minimap of
// the city below it (roads, blocks, parks, the lake and the airstrip, the player's heading as an
// arrow, police cars and world weapons as markers), the star, cash and dash icons.

#include <vector>

namespace cs {

class GameObject;
class Transform;
struct CityLayout;

// `hud` is the HUD group with the dash icon ("DashIcon"), the cash read-out ("Cash") and the
// police's star slots already in it; `player` is the character on foot.
void BuildGameplayHud(Transform* hud, GameObject& player, const CityLayout& layout);

// The minimap's flat picture of a city layout (world X/Z rectangles), for the map and tests.
struct MapArea;
void CityMapAreas(const CityLayout& layout, std::vector<MapArea>& out);

}  // namespace cs
