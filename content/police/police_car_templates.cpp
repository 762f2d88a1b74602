/*
 * Builds the police cars from a table of styles and offers them as templates under "Police/"
 * paths. BuildPoliceCar turns one row into a whole vehicle: body and cabin, lamps, doors with
 * their own animator, wheels and controller, then the AI driver, the player's seat and enter
 * trigger, damage, and finally the crew and lights. The parts are tied together by pointers, so
 * PoliceCar and PoliceLights are added after the objects they refer to. PoliceCarTemplates
 * registers the table when a path doesn't load, so its callers need no set-up call first.
 */
#include "content/police/police_car_templates.h"

#include <memory>
#include <string>

#include "content/city/city.h"
#include "content/damage/damage_parts.h"
#include "content/police/officer_template.h"
#include "content/police/police_car_doors.h"
#include "content/police/police_lights.h"
#include "content/vehicles/vehicle_parts.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/packages/vehicle_physics/ai_driver.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/map_view.h"
#include "vehicles/camera_config.h"
#include "vehicles/car.h"
#include "vehicles/car_interaction.h"
#include "vehicles/vehicle_trigger.h"
#include "world/police_car.h"
#include "world/police_man.h"
#include "world/police_system.h"

namespace cs {

namespace {

using Drive = CarController::WheelDrive;

// One row per car. The builder derives most positions from size, cabin and wheelRadius, so a new
// row needs no new geometry code.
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
  // Officers to seat, driver first. It must not exceed 2, as the crew loop indexes guns with it;
  // with a crew of 1 the second gun is not read.
  int crew;
  PoliceGunType guns[2];
  // The AI driver stops this far from the target and lets the crew out.
  int stopFollowDistance;
};

constexpr Color kWhite{0.93f, 0.93f, 0.95f, 1.0f};
constexpr Color kNavy{0.08f, 0.12f, 0.30f, 1.0f};
constexpr Color kBlack{0.10f, 0.10f, 0.12f, 1.0f};
constexpr Color kGlass{0.15f, 0.20f, 0.25f, 1.0f};
constexpr Color kHeadlight{1.0f, 0.97f, 0.85f, 1.0f};
constexpr Color kLampRed{1.0f, 0.08f, 0.08f, 1.0f};
constexpr Color kLampBlue{0.10f, 0.30f, 1.0f, 1.0f};

constexpr PoliceGunType kPistol = PoliceGunType::Pistol;
constexpr PoliceGunType kRifle = PoliceGunType::Rifle;

// The registered builders keep references to these rows, so the table must live as long as the
// program.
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
     {kPistol, kPistol},
     10},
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
     {kPistol, kPistol},
     10},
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
     {kPistol, kRifle},
     12},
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
     {kRifle, kRifle},
     14},
};

using parts::Child;
using parts::Shape;
using parts::Wheel;

// The door animation: shut, the driver's door open, or both.
std::shared_ptr<AnimatorController> DoorAnimations() {
  static const std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("PoliceCarDoors");
    for (const char* t : {"Open", "OpenBoth", "Close", "CloseBoth"}) a->AddTrigger(t);
    a->AddState("Closed");
    a->AddState("Open");
    a->AddState("OpenBoth");
    // There is no way from "Open" straight to "OpenBoth", and each open state has its own closing
    // trigger: "CloseBoth" moves nothing while just the driver's door is open.
    a->AddTransition("Closed", "Open").When(AnimatorConditionMode::If, "Open");
    a->AddTransition("Closed", "OpenBoth").When(AnimatorConditionMode::If, "OpenBoth");
    a->AddTransition("Open", "Closed").When(AnimatorConditionMode::If, "Close");
    a->AddTransition("OpenBoth", "Closed").When(AnimatorConditionMode::If, "CloseBoth");
    return a;
  }();
  return c;
}

// Only the pursued target (or what rides in it) counts: every car the player may take carries
// the tag "Player" too.
bool IsPursued(const GameObject& candidate) {
  PoliceSystem* police = PoliceSystem::Instance.get();
  Transform* target = police ? police->target.get() : nullptr;
  // Without a police system or a target there is nothing to compare with, so the tag alone
  // decides.
  if (!target) return true;
  Transform* t = candidate.transform();
  // A player seated somewhere below the pursued car passes; a parked car with the tag, neither the
  // target nor below it, does not.
  return t == target || t->IsChildOf(target);
}

// A front door on its hinge at the door's front edge, swinging out from the side `side`.
Transform* Door(GameObject& root, const char* name, float side, const Vector3& size, float bottom,
                const PoliceStyle& style) {
  // For a 4.6 m car the door is 1.38 m long. With the hinge at z 0.5 and the panel centred 0.69
  // behind it, the door reaches back to z -0.88 and turns about its front edge.
  const float length = size.z * 0.3f;
  auto* hinge =
      Child(root, name, Vector3(side * (size.x * 0.5f + 0.03f), bottom + size.y * 0.5f, 0.5f));
  auto* panel = Child(*hinge, "Panel", Vector3(0, 0, -length * 0.5f));
  Shape(*panel, PrimitiveType::Box, Vector3(0.05f, size.y * 0.9f, length), style.trim);
  Shape(*Child(*panel, "Handle", Vector3(side * 0.03f, size.y * 0.2f, -length * 0.3f)),
        PrimitiveType::Box, Vector3(0.02f, 0.04f, 0.14f), kBlack);
  // The window frame above the door.
  Shape(*Child(*panel, "Frame", Vector3(0, size.y * 0.45f + style.cabin * 0.5f, 0)),
        PrimitiveType::Box, Vector3(0.04f, 0.04f, length), kBlack);
  return hinge->transform();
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
  // A centre of mass at wheel-radius height, near the body's floor, makes the car harder to roll
  // over in turns.
  rb->set_centerOfMass(Vector3(0, r, 0));

  // One object holds every solid part, so that moving it to the player-vehicle layer moves the
  // whole car's body there.
  auto* body = Child(root, "Body", Vector3(0, bottom + size.y * 0.5f, 0));
  body->AddComponent<BoxCollider>()->set_size(size);
  const Vector3 cabin(size.x * 0.82f, style.cabin, size.z * 0.5f);
  // Measured from the body's centre, whereas the visible Cabin is placed from the root. Both come
  // to top + cabin / 2, so the solid box and what is seen coincide; change them together.
  const Vector3 cabinAt(0, size.y * 0.5f + style.cabin * 0.5f, -size.z * 0.05f);
  auto* cabinBox = body->AddComponent<BoxCollider>();
  cabinBox->set_size(cabin);
  cabinBox->set_center(cabinAt);
  Shape(*body, PrimitiveType::Box, size, style.paint);
  // Bonnet and boot in the trim colour, a bumper at each end.
  Shape(*Child(*body, "Bonnet", Vector3(0, size.y * 0.5f + 0.005f, size.z * 0.36f)),
        PrimitiveType::Box, Vector3(size.x * 0.9f, 0.01f, size.z * 0.22f), style.trim);
  for (float end : {-1.0f, 1.0f})
    Shape(*Child(*body, end > 0 ? "BumperFront" : "BumperRear",
                 Vector3(0, -size.y * 0.3f, end * (size.z * 0.5f + 0.04f))),
          PrimitiveType::Box, Vector3(size.x * 0.96f, 0.16f, 0.1f), kBlack);
  for (float side : {-1.0f, 1.0f})
    Shape(*Child(*body, side < 0 ? "HeadlightLeft" : "HeadlightRight",
                 Vector3(side * size.x * 0.36f, size.y * 0.15f, size.z * 0.5f + 0.01f)),
          PrimitiveType::Box, Vector3(0.3f, 0.12f, 0.03f), kHeadlight);
  // The cabin: roof and pillars, with the windows open so the crew can be seen.
  auto* cabinObject = Child(root, "Cabin", Vector3(0, top + style.cabin * 0.5f, -size.z * 0.05f));
  Shape(*Child(*cabinObject, "Roof", Vector3(0, style.cabin * 0.5f - 0.03f, 0)), PrimitiveType::Box,
        Vector3(cabin.x, 0.06f, cabin.z), style.paint);
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 1.0f})
      Shape(*Child(*cabinObject, "Pillar",
                   Vector3(side * (cabin.x * 0.5f - 0.04f), 0, end * (cabin.z * 0.5f - 0.05f))),
            PrimitiveType::Box, Vector3(0.07f, style.cabin, 0.08f), kBlack);
  Shape(*Child(*cabinObject, "Windscreen", Vector3(0, -style.cabin * 0.35f, cabin.z * 0.5f)),
        PrimitiveType::Box, Vector3(cabin.x, style.cabin * 0.3f, 0.03f), kGlass);
  Shape(*Child(*cabinObject, "RearWindow", Vector3(0, 0, -cabin.z * 0.5f)), PrimitiveType::Box,
        Vector3(cabin.x, style.cabin * 0.9f, 0.03f), kGlass);

  auto* lightBar = Child(root, "LightBar", Vector3(0, top + style.cabin + 0.08f, -size.z * 0.05f));
  Shape(*lightBar, PrimitiveType::Box, Vector3(size.x * 0.8f, 0.05f, 0.3f), kBlack,
        Vector3(0, -0.06f, 0));
  // Kept for PoliceLights at the end: index 0 is the red lamp on the left, 1 the blue one on the
  // right.
  ShapeRenderer* lamps[2] = {};
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    auto* lamp = Child(*lightBar, i == 0 ? "Red" : "Blue", Vector3(side * size.x * 0.2f, 0, 0));
    lamps[i] = Shape(*lamp, PrimitiveType::Box, Vector3(size.x * 0.38f, 0.14f, 0.3f),
                     i == 0 ? kLampRed : kLampBlue);
  }

  auto* doors = Child(root, "Doors", {});
  auto* doorAnimator = doors->AddComponent<Animator>();
  doorAnimator->set_runtimeAnimatorController(DoorAnimations());
  auto* swing = doors->AddComponent<PoliceCarDoors>();
  swing->animator = doorAnimator;
  swing->left = Door(root, "DoorLeft", -1.0f, size, bottom, style);
  swing->right = Door(root, "DoorRight", 1.0f, size, bottom, style);

  auto* controller = root.AddComponent<CarController>();
  controller->maxMotorTorque = style.motorTorque;
  controller->maxSpeed = style.maxSpeed;
  controller->wheelDrive = style.drive;
  // Braking torque follows mass, so the truck is not left with a light car's brakes: 4500 for the
  // patrol car, 13500 for the truck.
  controller->maxBrakeTorque = style.mass * 3.0f;
  controller->handbrakeTorque = style.mass * 3.5f;
  // The wheels are tucked 0.12 m inside the body's sides and kept clear of its ends. The patrol
  // car gets x 0.83, z 1.59 and height 0.46.
  const float wx = size.x * 0.5f - 0.12f;
  const float wz = size.z * 0.5f - r - 0.35f;
  const float wy = r + 0.1f;
  // Wheel hands back the model through this pointer, so it has to be copied out after each call,
  // before the next one overwrites it.
  Transform* model = nullptr;
  controller->frontLeftWheel = Wheel(root, "WheelFL", Vector3(-wx, wy, wz), r, &model);
  controller->frontLeftModel = model;
  controller->frontRightWheel = Wheel(root, "WheelFR", Vector3(wx, wy, wz), r, &model);
  controller->frontRightModel = model;
  controller->rearLeftWheel = Wheel(root, "WheelRL", Vector3(-wx, wy, -wz), r, &model);
  controller->rearLeftModel = model;
  controller->rearRightWheel = Wheel(root, "WheelRR", Vector3(wx, wy, -wz), r, &model);
  controller->rearRightModel = model;
  auto* engine = root.AddComponent<AudioSource>();
  engine->set_clip(AudioClip::Create("PoliceEngine", 2.0f));
  engine->set_loop(true);
  engine->set_playOnAwake(false);
  engine->set_volume(0.5f);
  engine->set_spatialBlend(1.0f);
  controller->engineSound = engine;

  // The AI driver chases whatever the police pursue, keeping to the road.
  auto* driver = root.AddComponent<AIDriver>();
  driver->targetTag = "Player";
  driver->targetFilter = IsPursued;
  driver->detectionRadius = 120.0f;
  driver->stopFollowDistance = style.stopFollowDistance;
  driver->chaseSpeed = style.maxSpeed * 0.55f;
  driver->halfLength = size.z * 0.5f;
  // The feelers sweep the car's own width, above the kerbs.
  driver->feelerRadius = size.x * 0.5f;
  // For the patrol car this is a sweep of radius 0.95 centred at 1.374, so its lowest point is at
  // 0.424, 0.1 above the body's underside.
  driver->feelerHeight = bottom + size.x * 0.5f + 0.1f;
  // Pavement is made dear, not forbidden: a route may still cross it when the way round by road
  // costs more.
  driver->routeFilter.SetAreaCost(kCityPavementArea, 10.0f);
  driver->navigationGuide = Child(root, "NavigationGuide", Vector3(0, 0, size.z));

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
  car->iKPoints.leftFoot = Child(*seat, "LeftFoot", Vector3(-0.15f, -0.6f, 0.6f))->transform();
  car->iKPoints.rightFoot = Child(*seat, "RightFoot", Vector3(0.15f, -0.6f, 0.6f))->transform();
  auto* framing = root.AddComponent<CameraConfig>();
  framing->TPSDistance = 5.5f + size.z * 0.1f;
  framing->TPSHeight = 0.6f + style.cabin * 0.5f;
  framing->angle = 10.0f;
  root.AddComponent<CarInteraction>();

  auto* volume = Child(root, "EnterTrigger", Vector3(0, 1.25f, 0));
  auto* box = volume->AddComponent<BoxCollider>();
  // Reaches 1.2 m out on each side and 0.8 m past each end, from the ground up to 2.5 m.
  // DoorPoint, 0.8 m from the side, lies inside it.
  box->set_size(Vector3(size.x + 2.4f, 2.5f, size.z + 1.6f));
  box->set_isTrigger(true);
  volume->AddComponent<VehicleTrigger>()->vehicle = car;
  // Off from the start, so the car can't be entered through it while the crew is aboard; the
  // PoliceCar gets the volume as its enterTrigger.
  volume->SetActive(false);

  AddVehicleDamage(root);
  // A blinking dot on the minimap.
  auto* marker = root.AddComponent<MapMarker>();
  marker->blink = true;
  marker->size = 1.3f;
  auto* unit = root.AddComponent<PoliceCar>();
  unit->bodyCollider = body;
  unit->enterTrigger = volume;
  unit->doorAnimation = doorAnimator;
  // Driver's side first, then the passenger's; each steps out beside its door.
  for (int i = 0; i < style.crew; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    // An officer's origin is at the feet, so the seated hip height is taken off to put the hips
    // 0.10 above the body's underside. For the patrol car the origin lands at 0.324 + 0.10 - 0.42
    // = 0.004.
    const Vector3 at(side * size.x * 0.22f, bottom + 0.10f - kSeatedHipHeight, 0.15f);
    // policeMen and doorPoints are filled in step, so index i stands for the same officer in both.
    unit->policeMen.emplace_back(
        BuildOfficer(root, "Officer" + std::to_string(i), at, style.guns[i]));
    // The point lies 0.9 m out from the car's side and is turned 30 degrees outwards from straight
    // ahead, to the left for the driver and to the right for the passenger.
    unit->doorPoints.emplace_back(Child(root, "OfficerDoor" + std::to_string(i),
                                        Vector3(side * (size.x * 0.5f + 0.9f), 0.0f, 0.1f),
                                        Quaternion::Euler(0, side * 30.0f, 0))
                                      ->transform());
  }

  auto* lights = root.AddComponent<PoliceLights>();
  lights->red = lamps[0];
  lights->blue = lamps[1];
  lights->unit = unit;
}

}  // namespace

const std::vector<std::string>& PoliceCarTemplatePaths() {
  // Built once from the table and in its order: "Police/PatrolCar" first, "Police/PoliceTruck"
  // last.
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    for (const PoliceStyle& s : kPolice) out.push_back(std::string("Police/") + s.name);
    return out;
  }();
  return paths;
}

void RegisterPoliceCarTemplates() {
  // The lambda's `style` refers to the row in kPolice itself, so the builder can still run long
  // after this loop has ended.
  for (const PoliceStyle& style : kPolice)
    Resources::Register(
        std::string("Police/") + style.name,
        MakeTemplate(style.name, [&style](GameObject& root) { BuildPoliceCar(root, style); }));
}

std::vector<TemplateRef> PoliceCarTemplates() {
  std::vector<TemplateRef> out;
  for (const std::string& path : PoliceCarTemplatePaths()) {
    TemplateRef t = Resources::Load(path);
    // One miss registers the whole table, so the paths that follow can load at once.
    if (!t) {
      RegisterPoliceCarTemplates();
      t = Resources::Load(path);
    }
    // A path that still doesn't load is added as an empty reference, which keeps the result in
    // step with PoliceCarTemplatePaths.
    out.push_back(t);
  }
  return out;
}

}  // namespace cs
