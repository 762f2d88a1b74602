#include "content/vehicles/car_trim.h"

#include "content/vehicles/vehicle_parts.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/mathf.h"

namespace cs {

namespace {

using parts::Child;
using parts::Shape;

constexpr Color kBumper{0.12f, 0.12f, 0.13f, 1.0f};
constexpr Color kGrille{0.05f, 0.05f, 0.06f, 1.0f};
constexpr Color kHeadlamp{0.98f, 0.96f, 0.82f, 1.0f};
constexpr Color kTailLamp{0.55f, 0.05f, 0.05f, 1.0f};
constexpr Color kPlate{0.94f, 0.94f, 0.90f, 1.0f};

// A slightly darker shade of the paint, for the pillars and mirrors.
Color Shade(Color c, float f) {
  return Color(c.r * f, c.g * f, c.b * f, c.a);
}

void Box(GameObject& parent, const char* name, Vector3 at, Vector3 size, Color color) {
  Shape(*Child(parent, name, at), PrimitiveType::Box, size, color);
}

}  // namespace

void AddCarTrim(GameObject& root, const CarShape& shape, Color paint) {
  const Vector3 s = shape.size;
  const float midY = shape.bottom + s.y * 0.5f;
  const float front = s.z * 0.5f;
  auto* trim = Child(root, "Trim", {});

  // Bumpers wrap the ends of the body a little below its middle.
  const float bumperY = shape.bottom + s.y * 0.25f;
  const Vector3 bumper(s.x * 1.02f, Mathf::Min(0.2f, s.y * 0.35f), 0.14f);
  Box(*trim, "FrontBumper", {0, bumperY, front + 0.03f}, bumper, kBumper);
  Box(*trim, "RearBumper", {0, bumperY, -front - 0.03f}, bumper, kBumper);

  // The face: grille between the headlamps, the plate under the grille.
  const float faceY = midY + s.y * 0.12f;
  Box(*trim, "Grille", {0, faceY, front + 0.01f}, {s.x * 0.36f, s.y * 0.22f, 0.04f}, kGrille);
  for (float side : {-1.0f, 1.0f}) {
    Box(*trim, side < 0 ? "HeadlampL" : "HeadlampR", {side * s.x * 0.36f, faceY, front + 0.01f},
        {s.x * 0.2f, s.y * 0.16f, 0.05f}, kHeadlamp);
    Box(*trim, side < 0 ? "TailLampL" : "TailLampR", {side * s.x * 0.37f, faceY, -front - 0.01f},
        {s.x * 0.18f, s.y * 0.14f, 0.05f}, kTailLamp);
  }
  const Vector3 plate(0.52f, 0.12f, 0.03f);
  Box(*trim, "FrontPlate", {0, bumperY, front + 0.11f}, plate, kPlate);
  Box(*trim, "RearPlate", {0, faceY - s.y * 0.05f, -front - 0.02f}, plate, kPlate);

  if (shape.cabin <= 0.0f) return;
  // Roof and pillars frame the glass; the glass box itself is the cabin's collider's shape.
  const float top = shape.bottom + s.y;
  const Vector3 cabin(s.x * 0.82f, shape.cabin, s.z * 0.5f);
  const float roofY = top + shape.cabin + 0.03f;
  Box(*trim, "Roof", {0, roofY, shape.cabinZ}, {cabin.x * 1.02f, 0.07f, cabin.z * 0.96f}, paint);
  const Color pillar = Shade(paint, 0.85f);
  const float pillarY = top + shape.cabin * 0.5f;
  const Vector3 post(0.08f, shape.cabin, 0.1f);
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 0.0f, 1.0f})
      Box(*trim, "Pillar",
          {side * (cabin.x * 0.5f + 0.01f), pillarY, shape.cabinZ + end * (cabin.z * 0.5f - 0.05f)},
          post, pillar);
  // Door mirrors at the front of the cabin.
  for (float side : {-1.0f, 1.0f})
    Box(*trim, side < 0 ? "MirrorL" : "MirrorR",
        {side * (s.x * 0.5f + 0.08f), top + 0.08f, shape.cabinZ + cabin.z * 0.5f - 0.15f},
        {0.14f, 0.1f, 0.06f}, pillar);
}

}  // namespace cs
