#pragma once
// Traffic and pedestrian package: a lane of the road network, the points a traffic car drives
// through in order (world space; the height is the road's). A looping lane goes back to its
// first point after the last; an open one ends there, and cars stop at its end.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace cs {

class TrafficLane : public Component {
 public:
  std::vector<Vector3> points;
  bool loop = true;
  // Cars on this lane drive at most this fast (m/s).
  float speedLimit = 12.0f;

  int count() const { return static_cast<int>(points.size()); }
  // The point after `index`, or -1 at the end of an open lane (and for an empty lane).
  int Next(int index) const;
  // The point nearest to `position` (0 for an empty lane).
  int Nearest(Vector3 position) const;
  Vector3 Point(int index) const;
};

}  // namespace cs
