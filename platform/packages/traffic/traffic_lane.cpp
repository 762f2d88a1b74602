#include "platform/packages/traffic/traffic_lane.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/packages/traffic/traffic_car.h"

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

void TrafficLane::Join(TrafficCar* car) {
  for (auto& c : cars_)
    if (c.get() == car) return;
  // Reuse the place of a car that is gone.
  for (auto& c : cars_)
    if (!c.get()) {
      c = Ref<TrafficCar>(car);
      return;
    }
  cars_.emplace_back(car);
}

void TrafficLane::Leave(TrafficCar* car) {
  std::erase_if(cars_, [car](const Ref<TrafficCar>& c) { return c.get() == car || !c.get(); });
}

float TrafficLane::GapAhead(const TrafficCar& car, Vector3 position, Vector3 forward,
                            float range) const {
  float best = Mathf::Infinity;
  for (const auto& ref : cars_) {
    const TrafficCar* other = ref.get();
    if (!other || other == &car) continue;
    Vector3 d = other->transform()->position() - position;
    d.y = 0.0f;
    float along = Vector3::Dot(d, forward);
    if (along <= 0.0f || along > range) continue;
    if ((d - forward * along).sqrMagnitude() > 1.5f * 1.5f) continue;
    // Most of the lane is out of range; whether a car is switched on (a walk up its parents) is
    // asked only of the few that are close.
    if (!other->isActiveAndEnabled()) continue;
    // Both cars reach about frontOffset either side of their origin.
    best = Mathf::Min(best, Mathf::Max(0.0f, along - car.frontOffset - other->frontOffset));
  }
  return best;
}

Vector3 TrafficLane::Point(int index) const {
  if (index < 0 || index >= count()) return {};
  return points[static_cast<size_t>(index)];
}

}  // namespace cs
