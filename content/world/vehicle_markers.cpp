#include "content/world/vehicle_markers.h"

#include <algorithm>
#include <set>
#include <string>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "game/vehicle_type.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/quaternion.h"
#include "world/object_placer.h"

namespace cs {

namespace {

GameObject* Marker(Transform* parent, VehicleType type, Vector3 at, float heading) {
  auto* go = GameObject::Create(std::string(VehicleTypeName(type)) + " Placer", at,
                                Quaternion::Euler(0, heading, 0), parent);
  auto* placer = go->AddComponent<ObjectPlacer>();
  placer->vehicleName = type;
  placer->sendEvent = true;
  placer->eventName = std::string(VehicleTypeName(type)) + "_World_Enter";
  return go;
}

}  // namespace

void PlaceVehicleMarkers(Scene& scene) {
  const CityLayout layout = LoadCityLayout(DefaultCityLayoutPath());
  const CityGrid& g = layout.grid;
  auto* root = GameObject::Create("ParkingSpots");

  // The road vehicles in two rows on each paved square, nose to the monument: the rows on the
  // squares' far sides (away from the middle of the city) fill first, square by square.
  std::vector<Vector2> squares;
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column)
      if (g.Kind(column, row) == BlockKind::Square) squares.push_back(g.BlockCenter(column, row));
  std::sort(squares.begin(), squares.end(), [](Vector2 a, Vector2 b) { return a.y > b.y; });
  std::vector<Vector3> spots;
  std::vector<float> headings;
  for (bool far : {true, false})
    for (Vector2 c : squares) {
      const float outward = c.y >= 0.0f ? 1.0f : -1.0f;
      const float side = far ? outward : -outward;
      for (int i = 0; i < 6; ++i) {
        spots.emplace_back(c.x - 20.0f + 8.0f * static_cast<float>(i), g.kerbHeight + 0.1f,
                           c.y + side * 18.0f);
        headings.push_back(side < 0 ? 0.0f : 180.0f);
      }
    }

  // A kind the city already has standing somewhere (the car park's cars, the tank, the dog in
  // the park) gets no spot of its own, so each vehicle in the scene keeps a name of its own.
  std::set<std::string> standing;
  for (const auto& go : scene.objects())
    if (!go->transform()->parent()) standing.insert(go->name());
  size_t next = 0;
  for (int n = 0; n < kVehicleTypeCount; ++n) {
    const auto type = static_cast<VehicleType>(n);
    const std::string kind(VehicleTypeName(type));
    if (standing.count(kind + "(Clone)") || standing.count(kind)) continue;
    switch (type) {
      case VehicleType::PoliceCar:
      case VehicleType::PoliceTruck:
        continue;
      case VehicleType::AeroPlane: {
        const float half = layout.airstrip.length * 0.5f - 20.0f;
        Vector3 head = Quaternion::Euler(0, layout.airstrip.heading, 0) * Vector3(0, 0, -half);
        Marker(root->transform(), type,
               Vector3(layout.airstrip.center.x + head.x, 0.1f, layout.airstrip.center.y + head.z),
               layout.airstrip.heading);
        continue;
      }
      case VehicleType::Helicopter:
        for (int row = 0; row < g.rows; ++row)
          for (int column = 0; column < g.columns; ++column)
            if (g.Kind(column, row) == BlockKind::Helipad) {
              Vector2 c = g.BlockCenter(column, row);
              Marker(root->transform(), type, Vector3(c.x, g.kerbHeight + 0.4f, c.y), 0.0f);
            }
        continue;
      default:
        if (next >= spots.size()) continue;
        Marker(root->transform(), type, spots[next], headings[next]);
        ++next;
    }
  }
}

}  // namespace cs
