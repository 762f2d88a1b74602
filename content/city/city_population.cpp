// What the layout places in the city: the player's start, parked vehicles, traffic lanes with
// their cars and pavement paths with their pedestrians. Templates are looked up by name; a name
// nothing is registered under is skipped with one warning.
#include <set>
#include <string>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/city/city_parts.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/traffic/pedestrian_path.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/traffic/traffic_lane.h"

namespace cs::city {

namespace {

class Templates {
 public:
  // The template, or null with one warning per missing name.
  TemplateRef Find(const std::string& name, const std::string& what) {
    TemplateRef t = Resources::Load(name);
    if (!t && warned_.insert(name).second)
      Log::Warning("city: no template \"" + name + "\" for " + what + "; skipped");
    return t;
  }

 private:
  std::set<std::string> warned_;
};

GameObject* SceneRoot(Scene& scene, const char* name) {
  for (const auto& go : scene.objects())
    if (go->name() == name && !go->transform()->parent()) return go.get();
  return nullptr;
}

Quaternion Heading(float degrees) {
  return Quaternion::Euler(0.0f, degrees, 0.0f);
}

// Facing from point `i` of a route towards the one after it (or away from the one before it
// at the end of an open route).
Quaternion FacingAlong(const CityRoute& route, int i) {
  const int n = static_cast<int>(route.points.size());
  int from = i, to = i + 1;
  if (to >= n) {
    if (route.loop) {
      to = 0;
    } else {
      from = i - 1;
      to = i;
    }
  }
  Vector3 d = route.points[static_cast<size_t>(to)] - route.points[static_cast<size_t>(from)];
  d.y = 0;
  if (d.sqrMagnitude() < 1e-6f) return Quaternion::identity();
  return Quaternion::LookRotation(d);
}

int NextPoint(const CityRoute& route, int i) {
  const int n = static_cast<int>(route.points.size());
  if (i + 1 < n) return i + 1;
  return route.loop ? 0 : -1;
}

void PlacePlayer(Scene& scene, Transform* root, const CityLayout& layout) {
  const CityPlacement& start = layout.playerStart;
  Quaternion facing = Heading(start.heading);
  GameObject::Create("PlayerStart", start.position, facing, root);
  GameObject* player = SceneRoot(scene, "Player");
  if (!player) return;
  Vector3 from = player->transform()->position();
  Quaternion turn = facing * Quaternion::Inverse(player->transform()->rotation());
  player->transform()->SetPositionAndRotation(start.position, facing);
  // The on-foot camera keeps its place behind the player.
  if (GameObject* camera = SceneRoot(scene, "CharacterCamera")) {
    Transform* t = camera->transform();
    t->SetPositionAndRotation(start.position + turn * (t->position() - from), turn * t->rotation());
  }
}

void PlaceParked(const CityLayout& layout, Templates& templates) {
  for (size_t i = 0; i < layout.parked.size(); ++i) {
    const CityPlacement& p = layout.parked[i];
    TemplateRef t = templates.Find(p.templateName, "a parked vehicle");
    if (t) Instantiate(t, p.position, Heading(p.heading));
  }
}

void PlaceTraffic(Transform* root, const CityLayout& layout, Templates& templates) {
  auto* group = GameObject::Create("Traffic", root);
  std::vector<TrafficLane*> lanes;
  for (const CityRoute& route : layout.lanes) {
    auto* lane = GameObject::Create(route.name, group->transform())->AddComponent<TrafficLane>();
    lane->points = route.points;
    lane->loop = route.loop;
    lane->speedLimit = route.speedLimit;
    lanes.push_back(lane);
  }
  for (const CitySpawn& spawn : layout.trafficCars) {
    TemplateRef t = templates.Find(spawn.templateName, "a traffic car");
    if (!t) continue;
    const CityRoute& route = layout.lanes[static_cast<size_t>(spawn.route)];
    GameObject* car = Instantiate(t, route.points[static_cast<size_t>(spawn.point)],
                                  FacingAlong(route, spawn.point));
    TrafficCar* driver = car ? car->GetComponentInChildren<TrafficCar>(true) : nullptr;
    if (!driver) {
      Log::Warning("city: \"" + spawn.templateName + "\" has no traffic driver");
      continue;
    }
    driver->lane = lanes[static_cast<size_t>(spawn.route)];
    driver->targetPoint = NextPoint(route, spawn.point);
  }
}

void PlacePedestrians(Transform* root, const CityLayout& layout, Templates& templates) {
  auto* group = GameObject::Create("Pedestrians", root);
  std::vector<PedestrianPath*> paths;
  for (const CityRoute& route : layout.paths) {
    auto* path = GameObject::Create(route.name, group->transform())->AddComponent<PedestrianPath>();
    path->points = route.points;
    path->loop = route.loop;
    paths.push_back(path);
  }
  for (const CitySpawn& spawn : layout.pedestrians) {
    TemplateRef t = templates.Find(spawn.templateName, "a pedestrian");
    if (!t) continue;
    const CityRoute& route = layout.paths[static_cast<size_t>(spawn.route)];
    GameObject* walker = Instantiate(t, route.points[static_cast<size_t>(spawn.point)],
                                     FacingAlong(route, spawn.point));
    Pedestrian* p = walker ? walker->GetComponentInChildren<Pedestrian>(true) : nullptr;
    if (!p) {
      Log::Warning("city: \"" + spawn.templateName + "\" has no pedestrian walker");
      continue;
    }
    p->path = paths[static_cast<size_t>(spawn.route)];
    p->targetPoint = NextPoint(route, spawn.point);
    if (p->targetPoint < 0) {
      // At the end of an open path: walk it back.
      p->targetPoint = spawn.point - 1;
      p->returning = true;
    }
  }
}

}  // namespace

void PlaceCityPopulation(Scene& scene, Transform* root, const CityLayout& layout) {
  Templates templates;
  PlacePlayer(scene, root, layout);
  PlaceParked(layout, templates);
  PlaceTraffic(root, layout, templates);
  PlacePedestrians(root, layout, templates);
}

}  // namespace cs::city
