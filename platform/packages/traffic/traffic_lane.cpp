#include "platform/packages/traffic/traffic_lane.h"

#include "platform/math/mathf.h"

namespace cs {

int TrafficLane::Next(int index) const {
  int n = count();
  if (n == 0) return -1;
  if (index + 1 < n) return index + 1 < 0 ? 0 : index + 1;
  return loop ? 0 : -1;
}

int TrafficLane::Nearest(Vector3 position) const {
  int best = 0;
  float bestDistance = Mathf::Infinity;
  for (int i = 0; i < count(); ++i) {
    float d = (points[static_cast<size_t>(i)] - position).sqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

Vector3 TrafficLane::Point(int index) const {
  if (index < 0 || index >= count()) return {};
  return points[static_cast<size_t>(index)];
}

}  // namespace cs
