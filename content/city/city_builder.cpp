// The static city: ground with the lake's hole, the street grid, the blocks with their
// buildings, park, squares, car park and helipad, the lake, the railway and the airstrip.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/city/city_parts.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/mathf.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace cs::city {

namespace {

constexpr Color kGrass{0.33f, 0.52f, 0.27f};
constexpr Color kLawn{0.38f, 0.62f, 0.30f};
constexpr Color kAsphalt{0.20f, 0.20f, 0.22f};
constexpr Color kPavement{0.62f, 0.61f, 0.58f};
constexpr Color kKerbLine{0.93f, 0.80f, 0.20f};
constexpr Color kMarking{0.95f, 0.95f, 0.93f};
constexpr Color kSteel{0.55f, 0.57f, 0.60f};
constexpr Color kSand{0.76f, 0.69f, 0.50f};
constexpr Color kLakeBed{0.30f, 0.27f, 0.20f};
constexpr Color kWater{0.16f, 0.38f, 0.62f, 0.85f};
constexpr Color kBark{0.40f, 0.28f, 0.17f};
constexpr Color kLeaves{0.20f, 0.45f, 0.20f};
constexpr Color kStone{0.72f, 0.70f, 0.66f};
constexpr Color kPad{0.28f, 0.29f, 0.31f};

constexpr Color kFacades[] = {
    {0.80f, 0.74f, 0.64f}, {0.62f, 0.66f, 0.72f}, {0.70f, 0.45f, 0.35f}, {0.85f, 0.83f, 0.78f},
    {0.45f, 0.50f, 0.58f}, {0.76f, 0.62f, 0.42f}, {0.55f, 0.60f, 0.52f}, {0.90f, 0.88f, 0.84f},
    {0.36f, 0.40f, 0.48f}, {0.68f, 0.55f, 0.55f},
};

// Visual layers a few centimetres apart, so that distant flat shapes do not flicker into each
// other; the colliders' surfaces are at 0 (ground and road) and at the kerb height.
constexpr float kGrassTop = -0.05f;
constexpr float kMarkLift = 0.03f;

// The buildings' sizes come from the layout's seed, never from the game's random numbers, so
// the city is the same in every run whatever the seed.
class Hash {
 public:
  explicit Hash(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= value < 1.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_;
};

Quaternion Heading(float degrees) {
  return Quaternion::Euler(0.0f, degrees, 0.0f);
}

GameObject* Group(const std::string& name, Transform* parent) {
  return GameObject::Create(name, parent);
}

// A shape with no collider or navigation box.
GameObject* Shape(const std::string& name, Transform* parent, PrimitiveType primitive,
                  Vector3 center, Vector3 size, Color color,
                  Quaternion rotation = Quaternion::identity()) {
  auto* go = GameObject::Create(name, center, rotation, parent);
  auto* shape = go->AddComponent<ShapeRenderer>();
  shape->primitive = primitive;
  shape->size = size;
  shape->color = color;
  return go;
}

// A flat marking on a surface at height `top`: length along Z before `rotation`.
void Marking(const std::string& name, Transform* parent, float x, float z, float top, float width,
             float length, Color color, float heading = 0.0f) {
  Shape(name, parent, PrimitiveType::Box, Vector3(x, top + 0.01f, z), Vector3(width, 0.02f, length),
        color, Heading(heading));
}

struct Rect2 {
  Vector2 min, max;
  Vector2 size() const { return max - min; }
  Vector2 center() const { return (min + max) * 0.5f; }
};

void BuildGround(Transform* root, const CityLayout& layout) {
  const CityGrid& g = layout.grid;
  const CityLake& lake = layout.lake;
  // Everything the city holds, and a margin of open country round it.
  Rect2 world{g.origin, g.origin + g.extent()};
  auto take = [&](Vector2 p) {
    world.min = Vector2(std::min(world.min.x, p.x), std::min(world.min.y, p.y));
    world.max = Vector2(std::max(world.max.x, p.x), std::max(world.max.y, p.y));
  };
  take(lake.min);
  take(lake.max);
  for (Vector2 p : layout.railway) take(p);
  const CityAirstrip& a = layout.airstrip;
  Vector3 along = Heading(a.heading) * Vector3(0, 0, a.length * 0.5f);
  Vector3 across = Heading(a.heading) * Vector3(a.width * 0.5f, 0, 0);
  for (float s : {-1.0f, 1.0f})
    for (float t : {-1.0f, 1.0f})
      take(a.center + Vector2(along.x * s + across.x * t, along.z * s + across.z * t));
  const float margin = 60.0f;
  world.min = world.min - Vector2(margin, margin);
  world.max = world.max + Vector2(margin, margin);

  auto* terrain = Group("Terrain", root);
  const float thickness = 4.0f;
  // The ground is four slabs round the lake's hole.
  auto slab = [&](const std::string& name, Vector2 lo, Vector2 hi) {
    if (hi.x - lo.x <= 0.01f || hi.y - lo.y <= 0.01f) return;
    Rect2 r{lo, hi};
    auto* go =
        Box(name, terrain->transform(), Vector3(r.center().x, -thickness * 0.5f, r.center().y),
            Vector3(r.size().x, thickness, r.size().y), kGrass, true, Nav::None, kCityGroundLayer);
    go->GetComponent<ShapeRenderer>()->center = Vector3(0, kGrassTop, 0);
  };
  slab("GroundWest", world.min, Vector2(lake.min.x, world.max.y));
  slab("GroundEast", Vector2(lake.max.x, world.min.y), world.max);
  slab("GroundSouth", Vector2(lake.min.x, world.min.y), Vector2(lake.max.x, lake.min.y));
  slab("GroundNorth", Vector2(lake.min.x, lake.max.y), Vector2(lake.max.x, world.max.y));
}

void BuildLake(Transform* root, const CityLayout& layout) {
  const CityLake& lake = layout.lake;
  Rect2 r{lake.min, lake.max};
  auto* group =
      GameObject::Create("Lake", Vector3(r.center().x, 0, r.center().y), Quaternion(), root);
  Box("LakeBed", group->transform(), Vector3(r.center().x, -lake.depth - 1.0f, r.center().y),
      Vector3(r.size().x, 2.0f, r.size().y), kLakeBed, true, Nav::None, kCityGroundLayer);

  // A sandy beach on the shore nearest the streets (the east one), so a swimmer can wade out.
  const float run = lake.depth / std::tan(12.0f * Mathf::Deg2Rad);
  const float width = std::min(40.0f, r.size().y);
  if (run < r.size().x * 0.5f) {
    const float angle = std::atan2(lake.depth, run) * Mathf::Rad2Deg;
    const float length = std::sqrt(run * run + lake.depth * lake.depth);
    Quaternion tilt = Quaternion::Euler(0, 0, angle);
    Vector3 mid(lake.max.x - run * 0.5f, -lake.depth * 0.5f, r.center().y);
    const float t = 1.0f;
    Box("Beach", group->transform(), mid - (tilt * Vector3::up()) * (t * 0.5f),
        Vector3(length, t, width), kSand, true, Nav::None, kCityGroundLayer, tilt);
  }

  // The water: a trigger from the bed to the surface, which swimmers and boats look for.
  const float bottom = -lake.depth;
  const float height = lake.waterLevel - bottom;
  auto* water =
      GameObject::Create("Water", Vector3(r.center().x, bottom + height * 0.5f, r.center().y),
                         Quaternion(), group->transform());
  water->set_tag(kWaterTag);
  water->set_layer(kCityWaterLayer);
  auto* trigger = water->AddComponent<BoxCollider>();
  trigger->set_size(Vector3(r.size().x, height, r.size().y));
  trigger->set_isTrigger(true);
  water->AddComponent<WaterVolume>()->surfaceOffset = height * 0.5f;
  auto* surface = water->AddComponent<ShapeRenderer>();
  surface->center = Vector3(0, height * 0.5f - 0.025f, 0);
  surface->size = Vector3(r.size().x, 0.05f, r.size().y);
  surface->color = kWater;
}

void BuildRoads(Transform* root, const CityLayout& layout) {
  const CityGrid& g = layout.grid;
  auto* roads = Group("Roads", root);
  Vector2 c = g.center(), e = g.extent();
  // One sheet of asphalt under the whole grid: the blocks stand on it. It is walkable; the
  // ground's collider carries it.
  Box("Asphalt", roads->transform(), Vector3(c.x, -0.05f, c.y), Vector3(e.x, 0.1f, e.y), kAsphalt,
      false, Nav::Walkable, kCityGroundLayer);
  for (int k = 0; k <= g.columns; ++k)
    Marking("CentreLineX" + std::to_string(k), roads->transform(), g.RoadX(k), c.y, 0.0f, 0.25f,
            e.y, kKerbLine);
  for (int k = 0; k <= g.rows; ++k)
    Marking("CentreLineZ" + std::to_string(k), roads->transform(), c.x, g.RoadZ(k), 0.0f, 0.25f,
            e.x, kKerbLine, 90.0f);
}

void BuildBuildings(Transform* block, const CityGrid& g, int column, int row) {
  Hash hash(static_cast<uint64_t>(g.seed) * 1000003ull + static_cast<uint64_t>(column) * 131ull +
            static_cast<uint64_t>(row) * 7919ull + 1ull);
  const Vector2 bmin = g.BlockMin(column, row);
  const float setback = g.pavementWidth + 1.0f;
  const float inner = g.blockSize - 2.0f * setback;
  // Taller towards the middle of the city.
  Vector2 d = g.BlockCenter(column, row) - g.center();
  float centrality = 1.0f - Mathf::Clamp01(d.magnitude() / (g.extent().magnitude() * 0.5f));
  int n = 0;
  auto building = [&](Vector2 lo, Vector2 size) {
    float tall = 8.0f + hash.Range(0.0f, 1.0f) * (12.0f + 40.0f * centrality);
    Color color = kFacades[hash.Next() % std::size(kFacades)];
    float shade = hash.Range(0.92f, 1.05f);
    color = Color(Mathf::Clamp01(color.r * shade), Mathf::Clamp01(color.g * shade),
                  Mathf::Clamp01(color.b * shade));
    Vector3 center(lo.x + size.x * 0.5f, g.kerbHeight + tall * 0.5f, lo.y + size.y * 0.5f);
    auto* go = Box("Building" + std::to_string(n++), block, center, Vector3(size.x, tall, size.y),
                   color, true, Nav::CutOut, kCityBuildingLayer);
    // Cut from a little below the pavement up, so the pavement under the walls is gone too.
    auto* cut = go->GetComponent<NavMeshSourceBox>();
    cut->set_center(Vector3(0, -0.1f, 0));
    cut->set_size(Vector3(size.x, tall + 0.2f, size.y));
    // Tall ones step back near the top.
    if (tall > 30.0f) {
      float upper = hash.Range(6.0f, 14.0f);
      Vector3 topCenter(center.x, g.kerbHeight + tall + upper * 0.5f, center.z);
      Box("Building" + std::to_string(n++), block, topCenter,
          Vector3(size.x * 0.65f, upper, size.y * 0.65f), Color::Lerp(color, Color::white(), 0.15f),
          true, Nav::None, kCityBuildingLayer);
    }
  };
  const Vector2 lo = bmin + Vector2(setback, setback);
  if (hash.Unit() < 0.2f) {
    // One building over most of the block.
    float m = hash.Range(2.0f, 6.0f);
    building(lo + Vector2(m, m), Vector2(inner - 2 * m, inner - 2 * m));
    return;
  }
  // Four lots with alleys between them.
  const float gap = 3.0f;
  const float cell = (inner - gap) * 0.5f;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      if (hash.Unit() < 0.08f) continue;  // an empty lot
      Vector2 size(cell * hash.Range(0.65f, 1.0f), cell * hash.Range(0.65f, 1.0f));
      Vector2 cellMin =
          lo + Vector2(static_cast<float>(i) * (cell + gap), static_cast<float>(j) * (cell + gap));
      // Flush with the street side of the lot.
      Vector2 at(i == 0 ? cellMin.x : cellMin.x + cell - size.x,
                 j == 0 ? cellMin.y : cellMin.y + cell - size.y);
      building(at, size);
    }
}

void Tree(Transform* parent, const std::string& name, float x, float top, float z) {
  auto* tree = Box(name, parent, Vector3(x, top + 1.5f, z), Vector3(0.5f, 3.0f, 0.5f),
                   Color::clear(), true, Nav::CutOut, kCityBuildingLayer);
  Shape("Trunk", tree->transform(), PrimitiveType::Cylinder, Vector3(x, top + 1.5f, z),
        Vector3(0.4f, 1.5f, 0.4f), kBark);
  Shape("Crown", tree->transform(), PrimitiveType::Sphere, Vector3(x, top + 4.2f, z),
        Vector3(4.0f, 3.6f, 4.0f), kLeaves);
}

void BuildPark(Transform* block, const CityGrid& g, int column, int row) {
  const Vector2 bmin = g.BlockMin(column, row);
  const Vector2 c = g.BlockCenter(column, row);
  const float top = g.kerbHeight;
  const float lawn = g.blockSize - 2.0f * g.pavementWidth;
  Shape("Lawn", block, PrimitiveType::Box, Vector3(c.x, top + 0.01f, c.y),
        Vector3(lawn, 0.02f, lawn), kLawn);
  // A diamond of paths joining the middles of the four sides.
  const float half = lawn * 0.5f;
  const float side = half * std::sqrt(2.0f);
  const Vector2 mids[] = {{c.x - half * 0.5f, c.y + half * 0.5f},
                          {c.x + half * 0.5f, c.y + half * 0.5f},
                          {c.x + half * 0.5f, c.y - half * 0.5f},
                          {c.x - half * 0.5f, c.y - half * 0.5f}};
  const float headings[] = {45.0f, 135.0f, 45.0f, 135.0f};
  for (int i = 0; i < 4; ++i)
    Marking("Path" + std::to_string(i), block, mids[i].x, mids[i].y, top + kMarkLift, 2.5f, side,
            kSand, headings[i]);
  // A fountain in the middle.
  auto* fountain = Box("Fountain", block, Vector3(c.x, top + 0.4f, c.y), Vector3(5, 0.8f, 5),
                       kStone, true, Nav::CutOut, kCityBuildingLayer);
  Shape("Jet", fountain->transform(), PrimitiveType::Cylinder, Vector3(c.x, top + 1.3f, c.y),
        Vector3(1.6f, 0.5f, 1.6f), kWater);
  // Trees in the four corners the diamond leaves.
  int n = 0;
  const float in = g.pavementWidth;
  for (float fx : {0.0f, 1.0f})
    for (float fz : {0.0f, 1.0f})
      for (Vector2 off : {Vector2(5, 10), Vector2(11, 5)}) {
        float x = fx == 0.0f ? bmin.x + in + off.x : bmin.x + g.blockSize - in - off.x;
        float z = fz == 0.0f ? bmin.y + in + off.y : bmin.y + g.blockSize - in - off.y;
        Tree(block, "Tree" + std::to_string(n++), x, top, z);
      }
}

// The pad is "City/Helipad" (not under its block) so that later code finds it by that path.
void BuildHelipad(Transform* root, const CityGrid& g, int column, int row) {
  const Vector2 c = g.BlockCenter(column, row);
  const float top = g.kerbHeight;
  const float radius = std::min(10.0f, g.blockSize * 0.5f - g.pavementWidth - 1.0f);
  auto* pad = GameObject::Create("Helipad", Vector3(c.x, top, c.y), Quaternion(), root);
  Shape("Ring", pad->transform(), PrimitiveType::Cylinder, Vector3(c.x, top + 0.02f, c.y),
        Vector3(radius * 2, 0.01f, radius * 2), kKerbLine);
  Shape("Pad", pad->transform(), PrimitiveType::Cylinder, Vector3(c.x, top + 0.035f, c.y),
        Vector3(radius * 1.88f, 0.01f, radius * 1.88f), kPad);
  const float h = radius * 0.8f;
  Marking("H_Left", pad->transform(), c.x - h * 0.3f, c.y, top + 0.045f, 1.2f, h, kMarking);
  Marking("H_Right", pad->transform(), c.x + h * 0.3f, c.y, top + 0.045f, 1.2f, h, kMarking);
  Marking("H_Bar", pad->transform(), c.x, c.y, top + 0.045f, 1.2f, h * 0.6f, kMarking, 90.0f);
}

void BuildSquare(Transform* block, const CityGrid& g, int column, int row) {
  const Vector2 c = g.BlockCenter(column, row);
  const float top = g.kerbHeight;
  auto* plinth = Box("Monument", block, Vector3(c.x, top + 0.75f, c.y), Vector3(6, 1.5f, 6), kStone,
                     true, Nav::CutOut, kCityBuildingLayer);
  Shape("Column", plinth->transform(), PrimitiveType::Cylinder, Vector3(c.x, top + 6.5f, c.y),
        Vector3(1.5f, 5.0f, 1.5f), kStone);
}

// A street light on a block's corner, where it leaves the pavement free. Vehicles knock it down:
// it is a trigger on a kinematic body tagged "Pole" until hit, then falls under physics, and
// its first child (the lamp) goes out.
// Each is a scene root: its body is synced every physics step, and a root's pose costs nothing
// to work out.
void StreetLight(float x, float top, float z, float heading) {
  const float height = 5.0f;
  auto* pole =
      GameObject::Create("StreetLight", Vector3(x, top + height * 0.5f, z), Heading(heading));
  pole->set_tag(kPoleTag);
  pole->set_layer(kCityBuildingLayer);
  auto* body = pole->AddComponent<Rigidbody>();
  body->set_isKinematic(true);
  body->set_mass(60.0f);
  // The trigger starts a little above the pavement: touching the ground, it would be tested
  // against it in every physics step for nothing.
  auto* trigger = pole->AddComponent<BoxCollider>();
  trigger->set_center(Vector3(0, 0.15f, 0));
  trigger->set_size(Vector3(0.25f, height - 0.3f, 0.25f));
  trigger->set_isTrigger(true);
  auto* post = pole->AddComponent<ShapeRenderer>();
  post->primitive = PrimitiveType::Cylinder;
  post->size = Vector3(0.18f, height * 0.5f, 0.18f);
  post->color = kSteel;
  // The lamp hangs out over the road (the pole's forward).
  Vector3 lamp = pole->transform()->TransformPoint(Vector3(0, height * 0.5f, 0.6f));
  Shape("Lamp", pole->transform(), PrimitiveType::Box, lamp, Vector3(0.35f, 0.18f, 1.1f),
        Color(1.0f, 0.95f, 0.75f), Heading(heading));
}

// Two diagonal corners of each block, so that every crossing has lights on two of its corners.
void StreetLights(const CityGrid& g, int column, int row) {
  const Vector2 lo = g.BlockMin(column, row);
  const float in = 0.6f, far = g.blockSize - in;
  // Each lamp faces out from its corner, across the crossing.
  StreetLight(lo.x + in, g.kerbHeight, lo.y + in, 225.0f);
  StreetLight(lo.x + far, g.kerbHeight, lo.y + far, 45.0f);
}

void BuildBlocks(Transform* root, const CityLayout& layout) {
  const CityGrid& g = layout.grid;
  for (int row = 0; row < g.rows; ++row)
    for (int column = 0; column < g.columns; ++column) {
      const BlockKind kind = g.Kind(column, row);
      const Vector2 c = g.BlockCenter(column, row);
      auto* block = Group("Block_" + std::to_string(column) + "_" + std::to_string(row), root);
      Transform* t = block->transform();
      if (kind == BlockKind::CarPark) {
        // At road level (the asphalt is its floor): only the bays are drawn, under the
        // vehicles the layout parks here.
        for (const CityPlacement& p : layout.parked) {
          Vector2 bmin = g.BlockMin(column, row);
          if (p.position.x < bmin.x || p.position.z < bmin.y ||
              p.position.x > bmin.x + g.blockSize || p.position.z > bmin.y + g.blockSize)
            continue;
          Vector3 side = Heading(p.heading) * Vector3(1.5f, 0, 0);
          for (float s : {-1.0f, 1.0f})
            Marking("Bay", t, p.position.x + side.x * s, p.position.z + side.z * s, 0.0f, 0.15f,
                    5.0f, kMarking, p.heading);
        }
        continue;
      }
      Box("Pavement", t, Vector3(c.x, g.kerbHeight * 0.5f, c.y),
          Vector3(g.blockSize, g.kerbHeight, g.blockSize), kPavement, true, Nav::Walkable,
          kCityGroundLayer);
      StreetLights(g, column, row);
      switch (kind) {
        case BlockKind::Buildings:
          BuildBuildings(t, g, column, row);
          break;
        case BlockKind::Park:
          BuildPark(t, g, column, row);
          break;
        case BlockKind::Helipad:
          BuildHelipad(root, g, column, row);
          break;
        case BlockKind::Square:
          BuildSquare(t, g, column, row);
          break;
        case BlockKind::CarPark:
          break;
      }
    }
}

void BuildAirstrip(Transform* root, const CityLayout& layout) {
  const CityAirstrip& a = layout.airstrip;
  Quaternion q = Heading(a.heading);
  auto* strip = GameObject::Create("Airstrip", Vector3(a.center.x, 0, a.center.y), q, root);
  Transform* t = strip->transform();
  Shape("Runway", t, PrimitiveType::Box, Vector3(a.center.x, -0.05f, a.center.y),
        Vector3(a.width, 0.1f, a.length), kAsphalt, q);
  auto local = [&](float x, float z) {
    Vector3 p = q * Vector3(x, 0, z);
    return Vector2(a.center.x + p.x, a.center.y + p.z);
  };
  auto mark = [&](const std::string& name, float x, float z, float w, float l) {
    Vector2 p = local(x, z);
    Marking(name, t, p.x, p.y, 0.0f, w, l, kMarking, a.heading);
  };
  const float half = a.length * 0.5f;
  for (float s : {-1.0f, 1.0f}) mark("EdgeLine", s * (a.width * 0.5f - 1.0f), 0, 0.5f, a.length);
  // Threshold bars at both ends, then a dashed centre line between them.
  const float bars = a.length * 0.04f;
  for (float end : {-1.0f, 1.0f})
    for (int i = 0; i < 6; ++i) {
      float x = (static_cast<float>(i) - 2.5f) * (a.width * 0.13f);
      mark("Threshold", x, end * (half - 4.0f - bars * 0.5f), a.width * 0.07f, bars);
    }
  const float dash = 15.0f, step = 40.0f;
  for (float z = -half + 20.0f + bars; z + dash < half - 20.0f - bars; z += step)
    mark("CentreDash", 0, z + dash * 0.5f, 0.9f, dash);
  Vector2 start = local(0, -half + 10.0f);
  GameObject::Create("RunwayStart", Vector3(start.x, 0, start.y), q, t);
}

}  // namespace

GameObject* Box(const std::string& name, Transform* parent, Vector3 center, Vector3 size,
                Color color, bool collider, Nav nav, int layer, Quaternion rotation) {
  auto* go = GameObject::Create(name, center, rotation, parent);
  go->set_layer(layer);
  if (color.a > 0.0f) {
    auto* shape = go->AddComponent<ShapeRenderer>();
    shape->size = size;
    shape->color = color;
  }
  if (collider) go->AddComponent<BoxCollider>()->set_size(size);
  if (nav != Nav::None) {
    auto* box = go->AddComponent<NavMeshSourceBox>();
    box->set_size(size);
    box->set_walkable(nav == Nav::Walkable);
  }
  return go;
}

void BuildStaticCity(Transform* root, const CityLayout& layout) {
  BuildGround(root, layout);
  BuildRoads(root, layout);
  BuildBlocks(root, layout);
  BuildLake(root, layout);
  BuildRailway(root, layout);
  BuildAirstrip(root, layout);
}

}  // namespace cs::city
