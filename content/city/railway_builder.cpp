// The railway: a track bed with sleepers and rails laid along the layout's line (straight
// between the corners, bent round them), the RailTrack that the trains follow, and the station
// beside the line with its platform, ramp, canopy, benches and station house.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/city/city.h"
#include "content/city/city_layout.h"
#include "content/city/city_parts.h"
#include "platform/core/game_object.h"
#include "platform/graphics/material.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/mathf.h"
#include "platform/packages/rail/rail_track.h"
#include "platform/packages/rail/track_path.h"

namespace cs::city {

namespace {

constexpr Color kGravel{0.45f, 0.41f, 0.37f};
constexpr Color kSleeper{0.40f, 0.29f, 0.20f};
constexpr Color kSteel{0.62f, 0.64f, 0.68f};
constexpr Color kConcrete{0.74f, 0.73f, 0.70f};
constexpr Color kSafetyLine{0.95f, 0.82f, 0.15f};
constexpr Color kBrick{0.64f, 0.32f, 0.24f};
constexpr Color kRoof{0.22f, 0.24f, 0.28f};
constexpr Color kTrim{0.92f, 0.90f, 0.84f};
constexpr Color kWindow{0.20f, 0.30f, 0.40f};
constexpr Color kPost{0.28f, 0.30f, 0.33f};
constexpr Color kWood{0.55f, 0.38f, 0.22f};
constexpr Color kSignBlue{0.12f, 0.30f, 0.62f};

constexpr float kBedHeight = 0.3f;
constexpr float kBedWidth = 4.0f;
constexpr float kGauge = 1.5f;
constexpr float kRailHeight = 0.15f;
// One sleeper and the gravel after it.
constexpr float kSleeperPitch = 0.65f;
constexpr float kPlatformHeight = 0.6f;
constexpr float kPlatformEdge = 1.8f;
constexpr float kPlatformWidth = 5.0f;
constexpr float kPlatformLength = 70.0f;

GameObject* Shape(const std::string& name, Transform* parent, PrimitiveType primitive,
                  Vector3 center, Vector3 size, Color color, Quaternion rotation) {
  auto* go = GameObject::Create(name, center, rotation, parent);
  auto* shape = go->AddComponent<ShapeRenderer>();
  shape->primitive = primitive;
  shape->size = size;
  shape->color = color;
  return go;
}

// The sleepers of one stretch: a striped layer on the bed, one link per sleeper.
void Sleepers(Transform* parent, Vector3 center, float length, Quaternion rotation) {
  GameObject* go =
      Shape("Sleepers", parent, PrimitiveType::Box, center + Vector3(0, kBedHeight + 0.01f, 0),
            Vector3(2.5f, 0.02f, length), kSleeper, rotation);
  auto material = std::make_shared<Material>("Sleepers");
  // The texture holds five links; one repeat is five sleepers.
  material->SetTexture(Material::kMainTexture, TexturePattern::Stripes,
                       Vector2(1.0f, length / (5.0f * kSleeperPitch)), 0.55f);
  go->GetComponent<ShapeRenderer>()->sharedMaterial = std::move(material);
}

void LayTrack(Transform* rail, const TrackPath& path) {
  const std::vector<Vector3>& pts = path.points();
  const size_t n = pts.size();
  const size_t segments = path.loop() ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Vector3 a = pts[i], b = pts[(i + 1) % n];
    Vector3 d = b - a;
    d.y = 0.0f;
    float length = d.magnitude();
    if (length < 0.01f) continue;
    Quaternion q = Quaternion::LookRotation(d / length);
    Vector3 m = (a + b) * 0.5f;
    // Joints overlap a little so that bends have no gaps.
    Box("TrackBed" + std::to_string(i), rail, Vector3(m.x, kBedHeight * 0.5f, m.z),
        Vector3(kBedWidth, kBedHeight, length + 0.6f), kGravel, true, Nav::None, kCityGroundLayer,
        q);
    Sleepers(rail, Vector3(m.x, 0, m.z), length + 0.1f, q);
    for (float s : {-0.5f, 0.5f}) {
      Vector3 off = q * Vector3(kGauge * s, 0, 0);
      Shape("Rail", rail, PrimitiveType::Box,
            Vector3(m.x + off.x, kBedHeight + kRailHeight * 0.5f, m.z + off.z),
            Vector3(0.1f, kRailHeight, length + 0.12f), kSteel, q);
    }
  }
}

// The station, in a frame on the track at the station's place: Z along the track, X across it
// toward the station's side, Y up.
class StationFrame {
 public:
  StationFrame(Vector3 origin, Quaternion rotation) : origin_(origin), rotation_(rotation) {}
  Vector3 At(float x, float y, float z) const { return origin_ + rotation_ * Vector3(x, y, z); }
  Quaternion Turn(Quaternion local = Quaternion::identity()) const { return rotation_ * local; }

 private:
  Vector3 origin_;
  Quaternion rotation_;
};

void Bench(Transform* parent, const StationFrame& f, float x, float z) {
  const float top = kPlatformHeight;
  Shape("BenchSeat", parent, PrimitiveType::Box, f.At(x, top + 0.45f, z), {0.5f, 0.08f, 1.8f},
        kWood, f.Turn());
  Shape("BenchBack", parent, PrimitiveType::Box, f.At(x + 0.25f, top + 0.75f, z),
        {0.08f, 0.5f, 1.8f}, kWood, f.Turn());
  for (float end : {-0.75f, 0.75f})
    Shape("BenchLeg", parent, PrimitiveType::Box, f.At(x, top + 0.22f, z + end),
          {0.45f, 0.44f, 0.08f}, kPost, f.Turn());
}

void BuildStation(Transform* rail, const TrackPath& path, Vector2 where) {
  Vector3 onLine;
  const float at = path.ClosestDistance(Vector3(where.x, 0, where.y), &onLine);
  Vector3 along = path.TangentAt(at);
  along.y = 0.0f;
  along = along.normalized();
  Vector3 toStation = Vector3(where.x, 0, where.y) - Vector3(onLine.x, 0, onLine.z);
  // The frame's X points at the station; Z is the track's direction (or against it), so that
  // X, Y, Z stay a right-hand-ruled engine frame.
  Vector3 right = Vector3::Cross(Vector3::up(), along);
  if (Vector3::Dot(right, toStation) < 0.0f) along = -along;
  const Quaternion q = Quaternion::LookRotation(along);
  const StationFrame f(Vector3(onLine.x, 0, onLine.z), q);

  auto* station = GameObject::Create("Station", f.At(0, 0, 0), q, rail);
  Transform* t = station->transform();

  const float px = kPlatformEdge + kPlatformWidth * 0.5f;
  Box("Platform", t, f.At(px, kPlatformHeight * 0.5f, 0),
      {kPlatformWidth, kPlatformHeight, kPlatformLength}, kConcrete, true, Nav::Walkable,
      kCityGroundLayer, f.Turn());
  Shape("SafetyLine", t, PrimitiveType::Box,
        f.At(kPlatformEdge + 0.35f, kPlatformHeight + 0.01f, 0), {0.3f, 0.02f, kPlatformLength},
        kSafetyLine, f.Turn());

  // A ramp down from the platform's back edge toward the city.
  const float rampLength = 4.5f, rampWidth = 7.0f, thick = 0.4f;
  const float slope = std::atan2(kPlatformHeight, rampLength) * Mathf::Rad2Deg;
  const float run = std::sqrt(rampLength * rampLength + kPlatformHeight * kPlatformHeight);
  const Quaternion tilt = f.Turn(Quaternion::Euler(0, 0, -slope));
  const Vector3 topMid =
      f.At(kPlatformEdge + kPlatformWidth + rampLength * 0.5f, kPlatformHeight * 0.5f, 0);
  Box("Ramp", t, topMid - (tilt * Vector3::up()) * (thick * 0.5f), {run + 0.2f, thick, rampWidth},
      kConcrete, true, Nav::Walkable, kCityGroundLayer, tilt);

  // The canopy on a row of posts along the platform's back.
  const float roofY = kPlatformHeight + 3.4f;
  Shape("Canopy", t, PrimitiveType::Box, f.At(px + 0.2f, roofY, 0),
        {kPlatformWidth + 0.6f, 0.2f, 48}, kRoof, f.Turn());
  Shape("CanopyTrim", t, PrimitiveType::Box, f.At(kPlatformEdge - 0.1f, roofY - 0.15f, 0),
        {0.12f, 0.3f, 48}, kTrim, f.Turn());
  // The middle is left free for the ramp.
  for (float z : {-22.0f, -11.0f, 11.0f, 22.0f}) {
    Box("CanopyPost", t, f.At(kPlatformEdge + kPlatformWidth - 0.6f, kPlatformHeight + 1.7f, z),
        {0.2f, 3.4f, 0.2f}, kPost, true, Nav::None, kCityBuildingLayer, f.Turn());
  }
  for (float z : {-16.5f, -5.5f, 5.5f, 16.5f}) Bench(t, f, px + 1.2f, z);

  // The station's name board, hung under the canopy.
  Shape("NameBoard", t, PrimitiveType::Box, f.At(px, roofY - 0.7f, 0), {0.1f, 0.6f, 4.0f},
        kSignBlue, f.Turn());
  Shape("NameBoardBand", t, PrimitiveType::Box, f.At(px, roofY - 0.7f, 0), {0.12f, 0.12f, 3.6f},
        kTrim, f.Turn());

  // The station house behind the platform, beside the ramp.
  const float hx = kPlatformEdge + kPlatformWidth + 5.0f, hz = -22.0f;
  const Vector3 house(10.0f, 6.0f, 16.0f);
  Box("StationHouse", t, f.At(hx, house.y * 0.5f, hz), house, kBrick, true, Nav::CutOut,
      kCityBuildingLayer, f.Turn());
  Shape("StationRoof", t, PrimitiveType::Box, f.At(hx, house.y + 0.35f, hz),
        {house.x + 0.8f, 0.7f, house.z + 0.8f}, kRoof, f.Turn());
  Shape("WindowBand", t, PrimitiveType::Box, f.At(hx, house.y * 0.62f, hz),
        {house.x + 0.04f, 1.2f, house.z - 2.0f}, kWindow, f.Turn());
  Shape("Door", t, PrimitiveType::Box, f.At(hx - house.x * 0.5f - 0.02f, 1.2f, hz + 4.0f),
        {0.06f, 2.4f, 1.6f}, kWood, f.Turn());
  Shape("ClockFace", t, PrimitiveType::Cylinder,
        f.At(hx - house.x * 0.5f - 0.05f, house.y - 0.9f, hz), {1.1f, 0.04f, 1.1f}, kTrim,
        f.Turn(Quaternion::Euler(0, 0, 90)));
}

}  // namespace

void BuildRailway(Transform* root, const CityLayout& layout) {
  auto* rail = GameObject::Create("Railway", root);
  auto* track = rail->AddComponent<RailTrack>();
  for (Vector2 p : layout.railway) track->corners.push_back(Vector3(p.x, 0.0f, p.y));
  track->loop = layout.railwayLoop && layout.railway.size() > 2;
  track->cornerRadius = layout.railwayBendRadius;
  track->bendSpacing = 4.0f;
  track->Rebuild();
  const TrackPath& path = track->path();
  if (!path.valid()) return;
  LayTrack(rail->transform(), path);
  if (layout.hasStation) BuildStation(rail->transform(), path, layout.station);
}

}  // namespace cs::city
