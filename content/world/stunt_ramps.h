#pragma once
// Two kicker ramps on the quiet roads beside the car park (no traffic lane runs there): the
// west one rises toward the north, the east one toward the south. Each is a striped deck on a
// steel frame, 10 m long, 6 m wide, 1.5 m high at the lip, with a static collider on the city's
// ground layer so cars, bikes and the player run up it and jump off its end.

#include <vector>

#include "platform/math/vector3.h"

namespace cs {

class GameObject;
struct CityLayout;

struct StuntRamp {
  Vector3 foot;  // middle of the low end, on the road
  Vector3 lip;   // middle of the high end, on the deck
  float heading = 0.0f;
};

// Where the ramps stand in `layout` (beside its car park, or the block west of the centre).
std::vector<StuntRamp> StuntRampPlaces(const CityLayout& layout);
// Builds them under a scene root "StuntRamps".
GameObject* BuildStuntRamps(const CityLayout& layout);

}  // namespace cs
