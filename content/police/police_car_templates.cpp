#include "content/police/police_car_templates.h"

#include <string>

#include "content/damage/damage_parts.h"
#include "content/vehicles/vehicle_parts.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/map_view.h"
#include "vehicles/car.h"
#include "vehicles/vehicle_trigger.h"
#include "world/police_car.h"
#include "world/police_man.h"

namespace cs {

namespace {

using Drive = CarController::WheelDrive;

struct PoliceStyle {
  const char* name;
  Color paint;
  Color trim;
  // Body width, height and length (m).
  Vector3 size;
  float cabin;
  float mass;
  float motorTorque;
  // km/h.
  float maxSpeed;
  float wheelRadius;
  Drive drive;
  int crew;
  PoliceGunType guns[2];
};

constexpr Color kWhite{0.93f, 0.93f, 0.95f, 1.0f};
constexpr Color kNavy{0.08f, 0.12f, 0.30f, 1.0f};
constexpr Color kBlack{0.10f, 0.10f, 0.12f, 1.0f};
constexpr Color kGlass{0.15f, 0.20f, 0.25f, 1.0f};
constexpr Color kSkin{0.90f, 0.72f, 0.55f, 1.0f};
constexpr Color kUniform{0.10f, 0.16f, 0.38f, 1.0f};
constexpr Color kLampRed{1.0f, 0.08f, 0.08f, 1.0f};
constexpr Color kLampBlue{0.10f, 0.30f, 1.0f, 1.0f};

constexpr PoliceGunType kPistol = PoliceGunType::Pistol;
constexpr PoliceGunType kRifle = PoliceGunType::Rifle;

constexpr PoliceStyle kPolice[] = {
    {"PatrolCar",
     kWhite,
     kBlack,
     {1.9f, 0.60f, 4.6f},
     0.45f,
     1500,
     3600,
     190,
     0.36f,
     Drive::Rear,
     1,
     {kPistol, kPistol}},
    {"PoliceCar",
     kBlack,
     kWhite,
     {1.9f, 0.60f, 4.8f},
     0.45f,
     1600,
     4000,
     200,
     0.37f,
     Drive::Rear,
     2,
     {kPistol, kPistol}},
    {"PoliceSUV",
     kNavy,
     kWhite,
     {2.0f, 0.95f, 4.8f},
     0.70f,
     2300,
     4800,
     180,
     0.42f,
     Drive::All,
     2,
     {kPistol, kRifle}},
    {"PoliceTruck",
     kBlack,
     kNavy,
     {2.4f, 1.40f, 6.0f},
     0.90f,
     4500,
     9500,
     140,
     0.50f,
     Drive::All,
     2,
     {kRifle, kRifle}},
};

using parts::Child;
using parts::Shape;
using parts::Wheel;

// A seated officer: body, head and cap, facing forward.
PoliceMan* Officer(GameObject& root, int index, Vector3 seat, PoliceGunType gun) {
  auto* officer = Child(root, "Officer" + std::to_string(index), seat);
  Shape(*officer, PrimitiveType::Capsule, Vector3(0.55f, 0.45f, 0.55f), kUniform);
  auto* head = Child(*officer, "Head", Vector3(0, 0.6f, 0));
  Shape(*head, PrimitiveType::Sphere, Vector3(0.3f, 0.3f, 0.3f), kSkin);
  auto* cap = Child(*head, "Cap", Vector3(0, 0.14f, 0.02f));
  Shape(*cap, PrimitiveType::Cylinder, Vector3(0.32f, 0.05f, 0.32f), kNavy);
  auto* man = officer->AddComponent<PoliceMan>();
  man->gunType = gun;
  man->Active = false;
  return man;
}

void BuildPoliceCar(GameObject& root, const PoliceStyle& style) {
  const Vector3 size = style.size;
  const float r = style.wheelRadius;
  const float bottom = r * 0.9f;
  const float top = bottom + size.y;

  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(style.mass);
  rb->set_angularDrag(0.5f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  rb->set_centerOfMass(Vector3(0, r, 0));

  auto* body = Child(root, "Body", Vector3(0, bottom + size.y * 0.5f, 0));
  body->AddComponent<BoxCollider>()->set_size(size);
  Shape(*body, PrimitiveType::Box, size, style.paint);
  // The doors in the trim colour, a stripe along each side.
  for (float side : {-1.0f, 1.0f}) {
    auto* stripe = Child(*body, side < 0 ? "StripeLeft" : "StripeRight",
                         Vector3(side * (size.x * 0.5f + 0.01f), 0, 0));
    Shape(*stripe, PrimitiveType::Box, Vector3(0.02f, size.y * 0.6f, size.z * 0.45f), style.trim);
  }
  const Vector3 cabin(size.x * 0.82f, style.cabin, size.z * 0.5f);
  auto* cabinObject = Child(root, "Cabin", Vector3(0, top + style.cabin * 0.5f, -size.z * 0.05f));
  cabinObject->AddComponent<BoxCollider>()->set_size(cabin);
  Shape(*cabinObject, PrimitiveType::Box, cabin, kGlass);

  auto* lightBar = Child(root, "LightBar", Vector3(0, top + style.cabin + 0.08f, -size.z * 0.05f));
  for (float side : {-1.0f, 1.0f}) {
    auto* lamp = Child(*lightBar, side < 0 ? "Red" : "Blue", Vector3(side * size.x * 0.2f, 0, 0));
    Shape(*lamp, PrimitiveType::Box, Vector3(size.x * 0.38f, 0.14f, 0.3f),
          side < 0 ? kLampRed : kLampBlue);
  }

  auto* controller = root.AddComponent<CarController>();
  controller->maxMotorTorque = style.motorTorque;
  controller->maxSpeed = style.maxSpeed;
  controller->wheelDrive = style.drive;
  controller->maxBrakeTorque = style.mass * 3.0f;
  controller->handbrakeTorque = style.mass * 3.5f;
  const float wx = size.x * 0.5f - 0.12f;
  const float wz = size.z * 0.5f - r - 0.35f;
  const float wy = r + 0.1f;
  Transform* model = nullptr;
  controller->frontLeftWheel = Wheel(root, "WheelFL", Vector3(-wx, wy, wz), r, &model);
  controller->frontLeftModel = model;
  controller->frontRightWheel = Wheel(root, "WheelFR", Vector3(wx, wy, wz), r, &model);
  controller->frontRightModel = model;
  controller->rearLeftWheel = Wheel(root, "WheelRL", Vector3(-wx, wy, -wz), r, &model);
  controller->rearLeftModel = model;
  controller->rearRightWheel = Wheel(root, "WheelRR", Vector3(wx, wy, -wz), r, &model);
  controller->rearRightModel = model;

  // Once the crew has left, the player drives it like any car.
  auto* car = root.AddComponent<Car>();
  car->carController = controller;
  car->enterTrigger = TriggerNames::CarEnter;
  car->exitTrigger = TriggerNames::CarExit;
  const Vector3 driverSeat(-size.x * 0.22f, bottom + 0.45f, 0.1f);
  auto* seat = Child(root, "Seat", driverSeat);
  car->sitPoint = seat->transform();
  car->doorPoint =
      Child(root, "DoorPoint", Vector3(-(size.x * 0.5f + 0.8f), 1.0f, 0.1f))->transform();
  car->iKPoints.leftHand = Child(*seat, "LeftHand", Vector3(-0.2f, 0.35f, 0.45f))->transform();
  car->iKPoints.rightHand = Child(*seat, "RightHand", Vector3(0.2f, 0.35f, 0.45f))->transform();

  auto* volume = Child(root, "EnterTrigger", Vector3(0, 1.25f, 0));
  auto* box = volume->AddComponent<BoxCollider>();
  box->set_size(Vector3(size.x + 2.4f, 2.5f, size.z + 1.6f));
  box->set_isTrigger(true);
  volume->AddComponent<VehicleTrigger>()->vehicle = car;
  volume->SetActive(false);

  AddVehicleDamage(root);
  // A blinking dot on the minimap.
  auto* marker = root.AddComponent<MapMarker>();
  marker->blink = true;
  marker->size = 1.3f;
  auto* unit = root.AddComponent<PoliceCar>();
  unit->bodyCollider = body;
  unit->enterTrigger = volume;
  // Driver's side first, then the passenger's.
  for (int i = 0; i < style.crew; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const Vector3 at(side * size.x * 0.22f, bottom + 0.45f, 0.1f);
    unit->policeMen.emplace_back(Officer(root, i, at, style.guns[i]));
    unit->doorPoints.emplace_back(Child(root, "OfficerDoor" + std::to_string(i),
                                        Vector3(side * (size.x * 0.5f + 0.8f), 1.0f, 0.1f))
                                      ->transform());
  }
}

}  // namespace

const std::vector<std::string>& PoliceCarTemplatePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    for (const PoliceStyle& s : kPolice) out.push_back(std::string("Police/") + s.name);
    return out;
  }();
  return paths;
}

void RegisterPoliceCarTemplates() {
  for (const PoliceStyle& style : kPolice)
    Resources::Register(
        std::string("Police/") + style.name,
        MakeTemplate(style.name, [&style](GameObject& root) { BuildPoliceCar(root, style); }));
}

std::vector<TemplateRef> PoliceCarTemplates() {
  std::vector<TemplateRef> out;
  for (const std::string& path : PoliceCarTemplatePaths()) {
    TemplateRef t = Resources::Load(path);
    if (!t) {
      RegisterPoliceCarTemplates();
      t = Resources::Load(path);
    }
    out.push_back(t);
  }
  return out;
}

}  // namespace cs
