#pragma once
// A minimap: a round window on the world around `center`, seen from above and turned so the
// centre's heading points up. The map's content is a list of flat shapes in world X/Z (roads,
// parks, water) given by the scene; things that move are shown by MapMarker components on
// them, found each time the map is drawn. The centre itself is drawn as an arrow.
//
// The front end draws it; nothing here runs per frame.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/graphic.h"

namespace cs {

// A rectangle of the map, world X/Z from `min` to `max`.
struct MapArea {
  Vector2 min;
  Vector2 max;
  Color color;
};

class MapView : public Graphic {
 public:
  Ref<Transform> center;
  // World metres from the centre to the map's edge.
  float radius = 90.0f;
  // The ground colour under the areas (the graphic's own colour is the frame).
  Color ground{0.28f, 0.34f, 0.26f, 0.9f};
  std::vector<MapArea> areas;
  Color arrow{1.0f, 1.0f, 1.0f, 1.0f};
};

// Something shown on every MapView while its object is active: a dot of `color`, blinking when
// `blink` (police).
class MapMarker : public Behaviour {
 public:
  Color color{1.0f, 0.2f, 0.2f, 1.0f};
  float size = 1.0f;
  bool blink = false;
};

}  // namespace cs
