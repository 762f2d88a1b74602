#pragma once
// Traffic and pedestrian package: a walk along the pavements, the points a pedestrian goes
// through in order (world space). A looping path goes round; an open one is walked back and
// forth.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace cs {

class PedestrianPath : public Component {
 public:
  std::vector<Vector3> points;
  bool loop = false;

  int count() const { return static_cast<int>(points.size()); }
  Vector3 Point(int index) const {
    if (index < 0 || index >= count()) return {};
    return points[static_cast<size_t>(index)];
  }
};

}  // namespace cs
