// What the layout places in the city: the player's start, parked vehicles, traffic lanes with
// their cars and pavement paths with their pedestrians. Templates are looked up by name; a name
// nothing is registered under is skipped with one warning. How many of each are placed comes
// from CityPopulationSettings.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/city/city_parking.h"
#include "content/city/city_parts.h"
#include "content/city/city_population_settings.h"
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

// Where one traffic car or walker starts: on route `route`, heading for point `target`.
struct RouteStart {
  std::string templateName;
  int route = 0;
  Vector3 position;
  Quaternion facing;
  int target = 0;
  bool returning = false;  // at the end of an open path: walking it back
};

RouteStart StartOf(const CitySpawn& spawn, const std::vector<CityRoute>& routes) {
  const CityRoute& route = routes[static_cast<size_t>(spawn.route)];
  RouteStart s;
  s.templateName = spawn.templateName;
  s.route = spawn.route;
  s.position = route.points[static_cast<size_t>(spawn.point)];
  s.facing = FacingAlong(route, spawn.point);
  s.target = NextPoint(route, spawn.point);
  if (s.target < 0) {
    s.target = spawn.point - 1;
    s.returning = true;
  }
  return s;
}

int SegmentCount(const CityRoute& r) {
  const int n = static_cast<int>(r.points.size());
  if (n < 2) return 0;
  return r.loop ? n : n - 1;
}

// `count` starts: the layout's own when it lists that many, else `count` spread evenly by length
// over all the routes, with the layout's templates in turn.
std::vector<RouteStart> Starts(const std::vector<CitySpawn>& spawns,
                               const std::vector<CityRoute>& routes, int count) {
  std::vector<RouteStart> out;
  const int listed = static_cast<int>(spawns.size());
  const int wanted = count < 0 ? listed : count;
  float total = 0.0f;
  for (const CityRoute& r : routes)
    for (int i = 0; i < SegmentCount(r); ++i)
      total += Vector3::Distance(r.points[static_cast<size_t>(i)],
                                 r.points[static_cast<size_t>((i + 1) % r.points.size())]);
  if (wanted <= listed || listed == 0 || total < 1.0f) {
    for (int i = 0; i < std::min(wanted, listed); ++i)
      out.push_back(StartOf(spawns[static_cast<size_t>(i)], routes));
    return out;
  }
  const float spacing = total / static_cast<float>(wanted);
  float at = spacing * 0.5f;  // distance along all the routes, end to end
  float passed = 0.0f;
  for (size_t ri = 0; ri < routes.size(); ++ri) {
    const CityRoute& r = routes[ri];
    for (int i = 0; i < SegmentCount(r); ++i) {
      const int j = (i + 1) % static_cast<int>(r.points.size());
      const Vector3 a = r.points[static_cast<size_t>(i)], b = r.points[static_cast<size_t>(j)];
      const float len = Vector3::Distance(a, b);
      while (at < passed + len && static_cast<int>(out.size()) < wanted) {
        RouteStart s;
        s.templateName = spawns[out.size() % spawns.size()].templateName;
        s.route = static_cast<int>(ri);
        s.position = Vector3::Lerp(a, b, (at - passed) / len);
        s.facing = FacingAlong(r, i);
        s.target = j;
        out.push_back(std::move(s));
        at += spacing;
      }
      passed += len;
    }
  }
  return out;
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

void PlaceParked(const CityLayout& layout, Templates& templates, int count) {
  const size_t listed = layout.parked.size();
  const size_t wanted = count < 0 ? listed : static_cast<size_t>(count);
  if (listed == 0) return;
  // Beyond the layout's spots: the car park's free bays, with the spots' templates in turn.
  const std::vector<CityPlacement> bays =
      wanted > listed ? ExtraParkingBays(layout) : std::vector<CityPlacement>{};
  size_t placed = 0;
  for (size_t i = 0; i < wanted; ++i) {
    CityPlacement p = layout.parked[i % listed];
    if (i >= listed) {
      if (i - listed >= bays.size()) break;
      const CityPlacement& bay = bays[i - listed];
      p.position = bay.position;
      p.heading = bay.heading;
    }
    TemplateRef t = templates.Find(p.templateName, "a parked vehicle");
    if (t) Instantiate(t, p.position, Heading(p.heading));
    ++placed;
  }
  if (placed < wanted)
    Log::Info("city: " + std::to_string(placed) + " of " + std::to_string(wanted) +
              " parked vehicles placed; the car park has no more free bays");
}

void PlaceTraffic(Transform* root, const CityLayout& layout, Templates& templates, int count) {
  auto* group = GameObject::Create("Traffic", root);
  std::vector<TrafficLane*> lanes;
  for (const CityRoute& route : layout.lanes) {
    auto* lane = GameObject::Create(route.name, group->transform())->AddComponent<TrafficLane>();
    lane->points = route.points;
    lane->loop = route.loop;
    lane->speedLimit = route.speedLimit;
    lanes.push_back(lane);
  }
  for (const RouteStart& start : Starts(layout.trafficCars, layout.lanes, count)) {
    TemplateRef t = templates.Find(start.templateName, "a traffic car");
    if (!t) continue;
    GameObject* car = Instantiate(t, start.position, start.facing);
    TrafficCar* driver = car ? car->GetComponentInChildren<TrafficCar>(true) : nullptr;
    if (!driver) {
      Log::Warning("city: \"" + start.templateName + "\" has no traffic driver");
      continue;
    }
    driver->lane = lanes[static_cast<size_t>(start.route)];
    driver->targetPoint = start.target;
  }
}

void PlacePedestrians(Transform* root, const CityLayout& layout, Templates& templates, int count) {
  auto* group = GameObject::Create("Pedestrians", root);
  std::vector<PedestrianPath*> paths;
  for (const CityRoute& route : layout.paths) {
    auto* path = GameObject::Create(route.name, group->transform())->AddComponent<PedestrianPath>();
    path->points = route.points;
    path->loop = route.loop;
    paths.push_back(path);
  }
  for (const RouteStart& start : Starts(layout.pedestrians, layout.paths, count)) {
    TemplateRef t = templates.Find(start.templateName, "a pedestrian");
    if (!t) continue;
    GameObject* walker = Instantiate(t, start.position, start.facing);
    Pedestrian* p = walker ? walker->GetComponentInChildren<Pedestrian>(true) : nullptr;
    if (!p) {
      Log::Warning("city: \"" + start.templateName + "\" has no pedestrian walker");
      continue;
    }
    p->path = paths[static_cast<size_t>(start.route)];
    p->targetPoint = start.target;
    p->returning = start.returning;
  }
}

}  // namespace

void PlaceCityPopulation(Scene& scene, Transform* root, const CityLayout& layout) {
  Templates templates;
  PlacePlayer(scene, root, layout);
  const CityPopulationSettings& population = CityPopulationSettings::Current();
  PlaceParked(layout, templates, population.parkedCars);
  PlaceTraffic(root, layout, templates, population.trafficCars);
  PlacePedestrians(root, layout, templates, population.pedestrians);
}

}  // namespace cs::city
