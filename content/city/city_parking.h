#pragma once
// Where the city puts parked vehicles beyond the layout's own spots: bays in rows behind the
// layout's row in its car park, each row facing an aisle or the street, so no extra vehicle
// stands on a road, in a spot's way out, or on the player's start. A car park holds only so
// many; the bays come in the order they are filled.

#include <vector>

#include "content/city/city_layout.h"

namespace cs::city {

// The free bays of the car parks that hold the layout's parking spots, nearest rows first.
// Each bay's template is left empty; the caller picks one.
std::vector<CityPlacement> ExtraParkingBays(const CityLayout& layout);

}  // namespace cs::city
