#pragma once
// Traffic and pedestrian package: a lane of the road network, the points a traffic car drives
// through in order (world space; the height is the road's). A looping lane goes back to its
// first point after the last; an open one ends there, and cars stop at its end.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace cs {

class TrafficCar;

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

  // The cars driving this lane (each car joins the lane it is given).
  void Join(TrafficCar* car);
  void Leave(TrafficCar* car);
  int carCount() const { return static_cast<int>(cars_.size()); }
  // The gap between the front of `car` and the back of the nearest car of this lane ahead of it
  // (within `range` and about a car's width of its line), or infinity.
  float GapAhead(const TrafficCar& car, Vector3 position, Vector3 forward, float range) const;

 private:
  std::vector<Ref<TrafficCar>> cars_;
};

}  // namespace cs
