#include "content/vehicles/aircraft_and_boats.h"

#include <string>

#include "content/city/city.h"
#include "content/city/city_parts.h"
#include "content/scenes/ui_kit.h"
#include "content/vehicles/aero_plane_template.h"
#include "content/vehicles/boat_templates.h"
#include "content/vehicles/helicopter_template.h"
#include "game/game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/packages/virtual_camera/camera_brain.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/box_collider.h"

namespace cs {

namespace {

constexpr Color kPlanks{0.52f, 0.38f, 0.24f, 1.0f};
constexpr Color kPosts{0.30f, 0.22f, 0.15f, 1.0f};
constexpr Color kFarmland{0.36f, 0.54f, 0.28f, 1.0f};
// The jetty's deck stands this high; the character stands on it with its origin a unit up.
constexpr float kDeckTop = 0.3f;

GameObject* Place(const char* path, Vector3 at, Quaternion rotation, const std::string& name) {
  GameObject* go = Instantiate(Resources::Load(path), at, rotation);
  if (go) go->set_name(name);
  return go;
}

// A jetty from the east shore of the lake out to a T-head that boats lie alongside.
void BuildJetty(Transform* lake, float shoreX, float z, float reach, float surface) {
  using city::Box;
  using city::Nav;
  auto* jetty = GameObject::Create("Jetty", Vector3(shoreX - reach * 0.5f, kDeckTop, z),
                                   Quaternion::identity(), lake);
  Transform* t = jetty->transform();
  const float walkway = reach + 6.0f;
  Box("Walkway", t, Vector3(shoreX + 6.0f - walkway * 0.5f, kDeckTop - 0.15f, z),
      Vector3(walkway, 0.3f, 3.0f), kPlanks, true, Nav::None, kCityGroundLayer);
  const float headX = shoreX - reach - 2.0f;
  Box("Head", t, Vector3(headX, kDeckTop - 0.15f, z), Vector3(4.0f, 0.3f, 30.0f), kPlanks, true,
      Nav::None, kCityGroundLayer);
  const float bed = surface - 3.0f;
  for (int i = 0; i <= 6; ++i) {
    float zz = z - 14.0f + 28.0f * static_cast<float>(i) / 6.0f;
    for (float side : {-1.7f, 1.7f})
      Box("Post", t, Vector3(headX + side, (kDeckTop + bed) * 0.5f, zz),
          Vector3(0.3f, kDeckTop - bed, 0.3f), kPosts, false, Nav::None, kCityGroundLayer);
  }
  for (int i = 0; i < 4; ++i)
    Box("Post", t,
        Vector3(shoreX - reach * static_cast<float>(i) / 4.0f, (kDeckTop + bed) * 0.5f, z + 1.6f),
        Vector3(0.25f, kDeckTop - bed, 0.25f), kPosts, false, Nav::None, kCityGroundLayer);
}

// Farmland round the city out to `reach` units past its edge, so there is ground to fly over
// and to come down on wherever an aircraft goes: four slabs level with the city's ground and a
// patchwork of fields on them.
void BuildCountryside(Transform* cityRoot, float reach) {
  using city::Box;
  using city::Nav;
  Engine& e = Engine::Current();
  const std::string terrain = std::string(kCityRootName) + "/Terrain/";
  GameObject* westSlab = e.Find(terrain + "GroundWest");
  GameObject* eastSlab = e.Find(terrain + "GroundEast");
  auto* west = westSlab ? westSlab->GetComponent<BoxCollider>() : nullptr;
  auto* east = eastSlab ? eastSlab->GetComponent<BoxCollider>() : nullptr;
  if (!west || !east) return;
  const Vector3 w = westSlab->transform()->position(), ws = west->size();
  const Vector3 ea = eastSlab->transform()->position(), es = east->size();
  const float minX = w.x - ws.x * 0.5f, maxX = ea.x + es.x * 0.5f;
  const float minZ = w.z - ws.z * 0.5f, maxZ = w.z + ws.z * 0.5f;
  const float top = w.y + ws.y * 0.5f, depth = ws.y;
  auto* land = GameObject::Create("Countryside", Vector3::zero(), Quaternion::identity(), cityRoot);
  Transform* t = land->transform();
  auto slab = [&](const char* name, float x0, float z0, float x1, float z1) {
    Box(name, t, Vector3((x0 + x1) * 0.5f, top - depth * 0.5f, (z0 + z1) * 0.5f),
        Vector3(x1 - x0, depth, z1 - z0), kFarmland, true, Nav::None, kCityGroundLayer);
  };
  slab("FarWest", minX - reach, minZ - reach, minX, maxZ + reach);
  slab("FarEast", maxX, minZ - reach, maxX + reach, maxZ + reach);
  slab("FarSouth", minX, minZ - reach, maxX, minZ);
  slab("FarNorth", minX, maxZ, maxX, maxZ + reach);
  // Fields in rings round the city, each a little different in colour.
  const Color fields[] = {{0.55f, 0.60f, 0.25f, 1},
                          {0.70f, 0.62f, 0.30f, 1},
                          {0.30f, 0.48f, 0.22f, 1},
                          {0.45f, 0.38f, 0.25f, 1}};
  const float size = 300.0f;
  int n = 0;
  for (float x = minX - reach + size; x < maxX + reach - size; x += size * 1.4f)
    for (float z = minZ - reach + size; z < maxZ + reach - size; z += size * 1.4f) {
      if (x > minX - size && x < maxX + size && z > minZ - size && z < maxZ + size) continue;
      const Color c = fields[(n++ * 7 + static_cast<int>(x * 0.01f)) & 3];
      Box("Field", t, Vector3(x, top + 0.02f, z), Vector3(size, 0.02f, size * 0.8f), c, false,
          Nav::None, kCityGroundLayer);
    }
}

// What the two sticks of a vehicle's control set do, above each stick.
void LabelSticks(GameObject* controls, const char* left, const char* right) {
  if (!controls) return;
  Transform* t = controls->transform();
  if (*left) ui::Label("MoveStickLabel", t, left, {0, 0}, {260, 460}, {420, 50}, 28);
  if (*right) ui::Label("LookStickLabel", t, right, {1, 0}, {-195, 390}, {230, 50}, 28);
}

}  // namespace

void RegisterAircraftAndBoatTemplates() {
  RegisterHelicopterTemplate();
  RegisterAeroPlaneTemplate();
  RegisterBoatTemplates();
}

void PlaceAircraftAndBoats(Scene&, GameController& gc) {
  RegisterAircraftAndBoatTemplates();
  LabelSticks(gc.HeliUI.get(), "TILT", "CLIMB / TURN");
  LabelSticks(gc.aeroPlaneUI.get(), "THROTTLE / RUDDER", "PITCH / ROLL");
  LabelSticks(gc.boatUI.get(), "AHEAD / STEER", "");
  // The boat camera takes the view of the boarded boat's own virtual camera.
  if (GameObject* boatCamera = gc.boatCamera.get())
    if (!boatCamera->GetComponent<CameraBrain>()) boatCamera->AddComponent<CameraBrain>();

  Engine& e = Engine::Current();
  const std::string root = kCityRootName;
  if (GameObject* city = e.Find(root)) BuildCountryside(city->transform(), 2500.0f);
  if (GameObject* pad = e.Find(root + "/Helipad"))
    Place(kHelicopterTemplate, pad->transform()->position(), Quaternion::identity(), "Helicopter");
  else
    Log::Warning("no helipad in this city: the helicopter is not placed");

  if (GameObject* start = e.Find(root + "/Airstrip/RunwayStart"))
    Place(kAeroPlaneTemplate, start->transform()->position(), start->transform()->rotation(),
          "AeroPlane");
  else
    Log::Warning("no airstrip in this city: the aeroplane is not placed");

  GameObject* water = e.Find(root + "/Lake/Water");
  auto* box = water ? water->GetComponent<BoxCollider>() : nullptr;
  auto* volume = water ? water->GetComponent<WaterVolume>() : nullptr;
  if (!box || !volume) {
    Log::Warning("no lake in this city: the boats are not placed");
    return;
  }
  const Vector3 centre = water->transform()->position();
  const Vector3 size = box->size();
  const float surface = volume->surfaceHeight();
  const float east = centre.x + size.x * 0.5f;
  const float west = centre.x - size.x * 0.5f;
  if (size.x < 60.0f || size.z < 60.0f) {
    Log::Warning("the lake is too small for the boats");
    return;
  }

  // The jetty reaches past the beach into water deep enough for the boats.
  const float reach = 30.0f;
  BuildJetty(water->transform()->parent(), east, centre.z, reach, surface);
  // Alongside the T-head, with the boats' starboard door points on its planks.
  const float boatX = east - reach - 2.0f - 2.0f - 1.6f;
  const float keel = surface - 0.45f;
  Place(kBoatTemplate, Vector3(boatX, keel, centre.z - 8.0f), Quaternion::identity(), "Boat");
  Place(kBoatTemplate, Vector3(boatX, keel, centre.z + 8.0f), Quaternion::identity(), "Boat2");

  Place(kShipTemplate, Vector3(west + 22.0f, surface - 0.9f, centre.z + 45.0f),
        Quaternion::identity(), "Ship");
  Place(kJetBoatTemplate, Vector3(boatX - 6.0f, surface - 0.25f, centre.z - 30.0f),
        Quaternion::identity(), "JetBoat");
  // A line of buoys down the middle marks the channel.
  const float channel = (east - reach + west) * 0.5f;
  for (int i = 0; i < 6; ++i) {
    float z = centre.z - size.z * 0.4f + size.z * 0.8f * static_cast<float>(i) / 5.0f;
    Place(kBuoyTemplate, Vector3(channel, surface + 1.0f, z), Quaternion::identity(),
          "Buoy" + std::to_string(i));
  }
}

}  // namespace cs
