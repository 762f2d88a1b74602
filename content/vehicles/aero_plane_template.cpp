/*
 * Assembles the aeroplane on an empty root and registers the builder as a template under
 * kAeroPlaneTemplate. The root gets the physics body first, then simple box colliders, the visible
 * model, and separate pivot objects for the parts that move. The AeroPlane and CraftLook
 * components are added before the wheels, since the wheel loop fills in their fields, and the
 * seat, door, camera and damage setup come last. Positions are local to the root, with the nose
 * towards +z, so moving one part usually means moving those that touch it.
 */
#include "content/vehicles/aero_plane_template.h"

#include "content/damage/damage_parts.h"
#include "content/vehicles/craft_look.h"
#include "content/vehicles/craft_parts.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/core/resources.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/aero_plane.h"
#include "vehicles/car_interaction.h"

namespace cs {

namespace {

using parts::Child;
using parts::Part;
using P = PrimitiveType;

constexpr Color kWhite{0.94f, 0.94f, 0.92f, 1.0f};
constexpr Color kRed{0.80f, 0.10f, 0.10f, 1.0f};
constexpr Color kGlass{0.22f, 0.38f, 0.52f, 1.0f};
constexpr Color kDark{0.12f, 0.12f, 0.13f, 1.0f};
constexpr Color kMetal{0.55f, 0.57f, 0.60f, 1.0f};

constexpr float kWheelRadius = 0.35f;

void BuildAeroPlane(GameObject& root) {
  root.set_tag("Player");
  root.set_layer(kPlayerVehicleLayer);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(AeroPlane::kParkedMass);
  // The flight model scales both with speed: together they set the top speed (about 160 units
  // per second) and how briskly the aeroplane answers the stick.
  rb->set_drag(0.1f);
  rb->set_angularDrag(0.1f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  // At 160 units per second a physics step of 0.02 s covers 3.2 units, enough to jump through a
  // thin wall between two discrete checks.
  rb->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
  // Lies between the main wheels (z -0.1) and the nose wheel (z 2.8), so the parked aeroplane
  // rests on all three. Moved behind -0.1, it would tip the craft onto its tail.
  rb->set_centerOfMass(Vector3(0, 1.3f, 0.3f));

  // --- solid parts: fuselage, wings and tail ---
  struct Solid {
    const char* name;
    Vector3 at, size;
  };
  // The body box reaches down to y 0.9 (1.55 - 0.65), just above the tops of the wheels at 0.8, so
  // the wheels carry the craft and not its belly.
  for (const Solid& s : {Solid{"Body", {0, 1.55f, 0.1f}, {1.3f, 1.3f, 7.6f}},
                         Solid{"Wings", {0, 1.35f, 0.3f}, {10.4f, 0.2f, 1.7f}},
                         Solid{"Tail", {0, 1.95f, -3.3f}, {3.4f, 0.12f, 0.9f}}}) {
    auto* go = Child(root, s.name, s.at);
    // A layer belongs to a single object, so the root's layer has to be repeated on each collider.
    go->set_layer(kPlayerVehicleLayer);
    go->AddComponent<BoxCollider>()->set_size(s.size);
  }

  // --- the look ---
  GameObject& look = *Child(root, "Model", {});
  // Capsules and cylinders stand along y; the quarter turn about x lays them along z, so the
  // second size is the length and the third the height.
  Part(look, "Fuselage", P::Capsule, Vector3(0, 1.55f, 0.1f), Vector3(1.3f, 3.8f, 1.3f), kWhite,
       Quaternion::Euler(90, 0, 0));
  // Slightly wider than the fuselage (1.34 against 1.3) but much flatter, so it shows only as a
  // stripe along the sides. The wing tips and fin stripe also stand a little proud, which keeps
  // surfaces from flickering in the same plane.
  Part(look, "Cheatline", P::Capsule, Vector3(0, 1.45f, 0.1f), Vector3(1.34f, 3.5f, 0.5f), kRed,
       Quaternion::Euler(90, 0, 0));
  Part(look, "Canopy", P::Sphere, Vector3(0, 2.15f, 0.9f), Vector3(1.0f, 0.8f, 2.2f), kGlass);
  Part(look, "Cowling", P::Cylinder, Vector3(0, 1.55f, 3.55f), Vector3(1.1f, 0.35f, 1.1f), kRed,
       Quaternion::Euler(90, 0, 0));
  Part(look, "Spinner", P::Sphere, Vector3(0, 1.55f, 4.0f), Vector3(0.45f, 0.45f, 0.6f), kRed);
  Part(look, "Wings", P::Box, Vector3(0, 1.35f, 0.3f), Vector3(10.4f, 0.16f, 1.7f), kWhite);
  for (float side : {-1.0f, 1.0f}) {
    Part(look, "WingTip", P::Box, Vector3(side * 5.05f, 1.36f, 0.3f), Vector3(0.35f, 0.18f, 1.72f),
         kRed);
    // Red on the left and green on the right, as on real aircraft.
    Part(look, "Light", P::Sphere, Vector3(side * 5.25f, 1.36f, 0.8f), Vector3(0.15f, 0.15f, 0.2f),
         side < 0 ? Color(0.9f, 0.1f, 0.1f, 1) : Color(0.1f, 0.85f, 0.2f, 1));
  }
  Part(look, "Stabiliser", P::Box, Vector3(0, 1.95f, -3.2f), Vector3(3.4f, 0.1f, 0.7f), kWhite);
  Part(look, "Fin", P::Box, Vector3(0, 2.6f, -3.35f), Vector3(0.12f, 1.3f, 0.9f), kWhite);
  Part(look, "FinStripe", P::Box, Vector3(0, 2.95f, -3.35f), Vector3(0.13f, 0.25f, 0.92f), kRed);

  // Control surfaces hinge at their leading edge.
  GameObject* elevator = Child(root, "Elevator", Vector3(0, 1.95f, -3.55f));
  Part(*elevator, "Flap", P::Box, Vector3(0, 0, -0.25f), Vector3(3.2f, 0.08f, 0.5f), kRed);
  GameObject* rudder = Child(root, "Rudder", Vector3(0, 2.6f, -3.8f));
  Part(*rudder, "Flap", P::Box, Vector3(0, 0, -0.25f), Vector3(0.1f, 1.25f, 0.5f), kRed);

  // Both blades are centred on this pivot, so turning it spins them in place. A blade reaches 1.2
  // down from 1.55, which leaves 0.35 above the root's zero height.
  GameObject* propeller = Child(root, "Propeller", Vector3(0, 1.55f, 4.15f));
  Part(*propeller, "BladeA", P::Box, {}, Vector3(0.18f, 2.4f, 0.05f), kDark);
  Part(*propeller, "BladeB", P::Box, {}, Vector3(2.4f, 0.18f, 0.05f), kDark);

  // --- wheels: two driven mains under the wings, a steered nose wheel ---
  auto* plane = root.AddComponent<AeroPlane>();
  auto* craft = root.AddComponent<CraftLook>();
  craft->plane = plane;
  craft->propeller = propeller->transform();
  struct Leg {
    const char* name;
    Vector3 at;
  };
  const float wy = kWheelRadius + 0.1f;
  for (const Leg& leg : {Leg{"WheelLeft", {-1.5f, wy, -0.1f}}, Leg{"WheelRight", {1.5f, wy, -0.1f}},
                         Leg{"WheelNose", {0, wy, 2.8f}}}) {
    Transform* model = nullptr;
    WheelCollider* wheel = parts::Wheel(root, leg.name, leg.at, kWheelRadius, &model);
    wheel->set_suspensionDistance(0.25f);
    // Pairs each collider with its visible wheel, which parts::Wheel hands back through model.
    craft->wheels.emplace_back(wheel, model);
    // The strut runs from the wheel's centre at 0.45 up to 1.3, inside the wing's thickness:
    // centre 0.875, length 0.85.
    Part(look, std::string(leg.name) + "Strut", P::Box,
         Vector3(leg.at.x, (wy + 1.3f) * 0.5f, leg.at.z), Vector3(0.1f, 1.3f - wy, 0.12f), kMetal);
    // An exact comparison works because the nose wheel's x is a literal 0. It alone becomes the
    // front wheel; the two at -1.5 and 1.5 go into wheelColliders.
    if (leg.at.x == 0.0f)
      plane->frontWheelCollider = wheel;
    else
      plane->wheelColliders.emplace_back(wheel);
  }

  plane->groundSpeed = 0.6f;
  plane->groundSteerAngle = 30.0f;
  plane->pitchWing = elevator->transform();
  plane->yawWing = rudder->transform();
  plane->engineSound = parts::EngineLoop(root, "PlaneEngine", 0.7f, true);
  // Tilted 8 degrees down from 13.5 behind, the view line drops about 1.9 and passes near y 1.7 at
  // the root, close to the fuselage's middle.
  plane->cameraParent =
      Child(root, "CameraMount", Vector3(0, 3.6f, -13.5f), Quaternion::Euler(8, 0, 0))->transform();
  plane->enterTrigger = TriggerNames::CarEnter;
  plane->exitTrigger = TriggerNames::CarExit;
  plane->sitPoint = Child(root, "Seat", Vector3(0, 1.95f, 0.9f))->transform();
  // Up and out beside the nose: a pilot who leaves in flight drops clear of the wing and the
  // tail sweeping past; on the ground it is a jump down from the cockpit.
  plane->doorPoint =
      Child(root, "DoorPoint", Vector3(-2.6f, 4.6f, 2.4f), Quaternion::Euler(0, 90, 0))
          ->transform();
  root.AddComponent<CarInteraction>();

  // The volume reaches from the ground to 2.6 and 2.25 to each side, well past the body's 0.65, so
  // someone standing beside the fuselage is inside it.
  parts::OfferVolume(root, plane, Vector3(0, 1.3f, 1.2f), Vector3(4.5f, 2.6f, 7.0f));
  AddVehicleDamage(root);
}

}  // namespace

void RegisterAeroPlaneTemplate() {
  Resources::Register(kAeroPlaneTemplate, MakeTemplate("AeroPlane", BuildAeroPlane));
}

}  // namespace cs
