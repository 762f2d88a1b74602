/*
 * Turns tables of car and bike figures into templates that are loaded by path, then puts a few of
 * them into the scene. RegisterVehicleTemplates pairs each table row with a builder, which
 * receives a root object and hangs body, wheels, sounds, seat, entry volume and damage parts on
 * it. The traffic car is lighter: it has drawn tyres instead of wheel colliders, and it carries a
 * second template, a drivable twin in the same paint. Registration and the path lists both form a
 * path from the row's name, so they agree. PlaceVehicles has to register before it loads.
 */
#include "content/vehicles/vehicle_templates.h"

#include <cmath>
#include <cstddef>
#include <memory>

#include "content/characters/humanoid_body.h"
#include "content/city/city.h"
#include "content/damage/damage_parts.h"
#include "content/vehicles/aircraft_and_boats.h"
#include "content/vehicles/car_trim.h"
#include "content/vehicles/tank_template.h"
#include "content/vehicles/vehicle_parts.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/traffic/pedestrian_path.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/traffic/traffic_lane.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/bike.h"
#include "vehicles/camera_config.h"
#include "vehicles/car.h"
#include "vehicles/car_interaction.h"
#include "vehicles/traffic_vehicle_trigger.h"
#include "vehicles/vehicle_trigger.h"

namespace cs {

namespace {

using Drive = CarController::WheelDrive;

// One row of figures for BuildCar, which works out wheel positions, brake torque, seat and entry
// volume from them. A new row in kCars is enough to have a car registered and listed.
struct CarStyle {
  // Becomes the template's name and the last part of its resource path, so it must be unique and
  // match the strings used for loading, such as Vehicles/Mustang in PlaceVehicles.
  const char* name;
  Color paint;
  // Body width, height and length (m).
  Vector3 size;
  // Height of the cabin on top of the body (0: an open vehicle).
  float cabin;
  // Also sets the braking: the foot brake gets 3 times and the handbrake 3.5 times this figure, so
  // 1600 gives 4800 and 5600.
  float mass;
  float motorTorque;
  // km/h.
  float maxSpeed;
  // Also sets the height of the body's floor, at 0.9 of the radius, and moves the axles inward as
  // it grows.
  float wheelRadius;
  Drive drive;
  // This and the next two values go unchanged to the car's CameraConfig.
  float cameraDistance;
  float cameraHeight;
  float cameraAngle;
};

// clang-format off
constexpr CarStyle kCars[] = {
    {"ATV", {0.80f, 0.55f, 0.12f}, {1.3f, 0.55f, 2.0f}, 0.0f, 400, 1400, 80, 0.35f, Drive::All, 4.0f, 0.9f, 12},
    {"BatCar", {0.08f, 0.08f, 0.10f}, {2.0f, 0.55f, 5.0f}, 0.35f, 1700, 4200, 230, 0.38f, Drive::Rear, 6.0f, 0.6f, 8},
    {"Bhugati", {0.10f, 0.22f, 0.70f}, {1.95f, 0.55f, 4.5f}, 0.40f, 1500, 4400, 250, 0.36f, Drive::All, 5.5f, 0.5f, 8},
    {"Ferrari", {0.85f, 0.05f, 0.05f}, {1.9f, 0.55f, 4.4f}, 0.40f, 1350, 3600, 215, 0.35f, Drive::Rear, 5.0f, 0.5f, 10},
    {"Ferrari_458", {0.95f, 0.80f, 0.05f}, {1.9f, 0.55f, 4.5f}, 0.38f, 1380, 3700, 220, 0.35f, Drive::Rear, 5.0f, 0.5f, 10},
    {"FerrariEnzo", {0.55f, 0.02f, 0.04f}, {2.0f, 0.50f, 4.7f}, 0.36f, 1300, 4000, 235, 0.36f, Drive::Rear, 5.5f, 0.5f, 9},
    {"GWagon", {0.18f, 0.18f, 0.20f}, {1.95f, 1.0f, 4.6f}, 0.75f, 2400, 4200, 175, 0.42f, Drive::All, 6.5f, 1.1f, 10},
    {"Lambourghini", {0.95f, 0.45f, 0.05f}, {2.0f, 0.50f, 4.6f}, 0.35f, 1450, 4200, 240, 0.36f, Drive::All, 5.5f, 0.5f, 8},
    {"MartinDB9", {0.70f, 0.72f, 0.75f}, {1.9f, 0.55f, 4.7f}, 0.40f, 1600, 3600, 210, 0.36f, Drive::Rear, 5.5f, 0.5f, 10},
    {"MiniCooper", {0.10f, 0.45f, 0.20f}, {1.7f, 0.70f, 3.7f}, 0.55f, 1150, 2200, 170, 0.32f, Drive::Front, 4.5f, 0.6f, 10},
    {"Mustang", {0.15f, 0.30f, 0.85f}, {1.9f, 0.65f, 4.8f}, 0.45f, 1600, 3800, 200, 0.37f, Drive::Rear, 5.5f, 0.6f, 10},
    {"NissanGTR", {0.85f, 0.86f, 0.88f}, {1.9f, 0.60f, 4.7f}, 0.45f, 1700, 4200, 225, 0.37f, Drive::All, 5.5f, 0.6f, 10},
    {"Pigani", {0.45f, 0.12f, 0.60f}, {2.0f, 0.50f, 4.6f}, 0.36f, 1300, 4200, 240, 0.36f, Drive::Rear, 5.5f, 0.5f, 8},
    {"RageraR", {0.92f, 0.92f, 0.90f}, {2.0f, 0.50f, 4.6f}, 0.35f, 1450, 4600, 250, 0.36f, Drive::Rear, 5.5f, 0.5f, 8},
    {"Regera", {0.90f, 0.35f, 0.10f}, {2.0f, 0.50f, 4.6f}, 0.35f, 1450, 4500, 245, 0.36f, Drive::Rear, 5.5f, 0.5f, 8},
    {"Truck", {0.90f, 0.75f, 0.10f}, {2.4f, 1.40f, 7.0f}, 1.00f, 5500, 11000, 110, 0.50f, Drive::Rear, 9.0f, 1.6f, 12},
    {"MonsterTruck", {0.20f, 0.60f, 0.25f}, {2.4f, 1.00f, 4.8f}, 0.70f, 3000, 9000, 130, 0.80f, Drive::All, 8.0f, 1.5f, 12},
};

// The drivable twin of a traffic car.
constexpr CarStyle kSedan =
    {"Sedan", {0.5f, 0.5f, 0.5f}, {1.8f, 0.65f, 4.4f}, 0.50f, 1300, 2800, 170, 0.35f, Drive::Front, 5.0f, 0.6f, 10};
// clang-format on

struct BikeStyle {
  // Serves as name and path as in CarStyle. The table holds no dimensions; BuildBike uses the same
  // ones for both bikes.
  const char* name;
  Color paint;
  float maxSpeed;
  float motorTorque;
};
constexpr BikeStyle kBikes[] = {
    {"CBRBike", {0.85f, 0.08f, 0.08f}, 150, 900},
    {"NinjaBike", {0.15f, 0.70f, 0.20f}, 165, 1000},
};

constexpr Color kGlass{0.15f, 0.20f, 0.25f, 1.0f};
constexpr Color kBrakeRed{1.0f, 0.05f, 0.05f, 1.0f};
// BuildTrafficCar picks an entry with Random::Range(0, 6), so that 6 has to change along with the
// number of paints.
constexpr Color kTrafficPaints[] = {{0.75f, 0.75f, 0.78f, 1.0f}, {0.20f, 0.25f, 0.45f, 1.0f},
                                    {0.55f, 0.10f, 0.10f, 1.0f}, {0.92f, 0.92f, 0.90f, 1.0f},
                                    {0.15f, 0.15f, 0.15f, 1.0f}, {0.85f, 0.70f, 0.20f, 1.0f}};

using parts::Child;
using parts::kTyre;
using parts::Shape;
using parts::Wheel;

// The source doesn't play on waking, so a parked vehicle is quiet until something starts the loop.
AudioSource* Loop(GameObject& on, const char* clip, float volume) {
  auto* s = on.AddComponent<AudioSource>();
  s->set_clip(AudioClip::Create(clip, 2.0f));
  s->set_loop(true);
  s->set_playOnAwake(false);
  s->set_volume(volume);
  s->set_spatialBlend(1.0f);
  return s;
}

// The entry volumes' layer ignores the ground, the buildings and itself (set once: changing
// the layer matrix refilters the whole world).
void KeepEntryVolumesApart() {
  // This runs for each vehicle built, but the check keeps later calls from writing: they find the
  // three pairs already ignored.
  for (int layer : {kCityGroundLayer, kCityBuildingLayer, kVehicleEntryLayer})
    if (!Physics::GetIgnoreLayerCollision(kVehicleEntryLayer, layer))
      Physics::IgnoreLayerCollision(kVehicleEntryLayer, layer);
}

// The volume that offers the vehicle, around it with a margin (`ahead` more in front).
template <typename TriggerT>
TriggerT* EnterVolume(GameObject& root, Vector3 size, float height, float ahead = 0.0f) {
  KeepEntryVolumesApart();
  // The box stands on the root's ground plane. Half of the extra reach goes to the centre and all
  // of it to the length, so the rear edge stays put and only the front moves. For the sedan, 4.4
  // long with 4 ahead, the length is 10 and the centre 2, covering z from -3 to 7.
  auto* volume = Child(root, "EnterTrigger", Vector3(0, height * 0.5f, ahead * 0.5f));
  volume->set_layer(kVehicleEntryLayer);
  auto* box = volume->AddComponent<BoxCollider>();
  // The margin is 1.2 on each side and 0.8 at each end. The height comes from its own argument,
  // not from size.y.
  box->set_size(Vector3(size.x + 2.4f, height, size.z + 1.6f + ahead));
  box->set_isTrigger(true);
  // The trigger comes back unlinked; the caller has to connect it to its vehicle.
  return volume->AddComponent<TriggerT>();
}

// Built on the first call and shared by all drivers. A driver sits in Drive until the Out trigger
// fires, steps out for 1.1 s and ends in Stand, from which no transition leads back.
std::shared_ptr<AnimatorController> DriverAnimations() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Driver");
    a->AddTrigger("Out");
    a->AddState("Drive").tag = "Seated";
    // The step covers 1.6 * 1.1 = 1.76 m to the driver's left, provided the animator applies root
    // motion. Looping is off so that it happens once.
    AnimatorState& out = a->AddState("Out", 1.1f);
    out.loop = false;
    // Steps out sideways through the driver's door.
    out.rootVelocity = Vector3(-1.6f, 0.0f, 0.0f);
    a->AddState("Stand");
    a->AddTransition("Drive", "Out").When(AnimatorConditionMode::If, "Out");
    // Exit time 1.0 is the end of the state, so the whole step plays before the driver stands.
    a->AddTransition("Out", "Stand").ExitTime(1.0f);
    a->ikPass = false;
    return a;
  }();
  return c;
}

struct SeatPose {
  Vector3 at;
  Quaternion tilt;
};

// Where the driver's seat point goes (the middle of a standing character's capsule) in a body
// whose floor is `bottom` and whose roof is `roof` (0: open): low enough for the head to stay
// under the roof, never so low that the hips go through the floor, and leant back as far as a
// low sports car needs.
SeatPose DriverSeat(float width, float bottom, float roof) {
  constexpr float kClearance = 0.03f;
  // The head sits a little behind the seat point.
  constexpr float kHeadBehind = 0.05f;
  // The upright starting height, which an open vehicle keeps.
  float y = bottom + 0.45f;
  float lean = 0.0f;
  if (roof > 0.0f) {
    // Min lowers the seat until an upright head clears the roof; Max then lifts it until the hips
    // clear the floor, and wins when both can't be met. The Ferrari's floor is at 0.315 and its
    // roof at 0.315 + 0.55 + 0.40 = 1.265, so the starting height of 0.765 leaves 0.47 for the
    // head.
    y = Mathf::Max(bottom + kSeatedHipDrop + 0.02f,
                   Mathf::Min(y, roof - kClearance - kSeatedHeadTop));
    // Leaning is needed where the floor limit won. The loop tilts back one degree at a time: the
    // cosine lowers the top of the head, and the sine takes off a little more because the head is
    // behind the pivot. It stops at 35 degrees even if the head is still too high.
    const float room = roof - kClearance - y;
    while (lean < 35.0f && kSeatedHeadTop * std::cos(lean * Mathf::Deg2Rad) -
                                   kHeadBehind * std::sin(lean * Mathf::Deg2Rad) >
                               room)
      lean += 1.0f;
  }
  // The seat is left of the centre line: a body 1.9 wide puts it at -0.418. The negative turn
  // about x leans the back toward the rear.
  return {Vector3(-width * 0.22f, y, 0.1f), Quaternion::Euler(-lean, 0.0f, 0.0f)};
}

// The person at the wheel: shown only in cars taken from the traffic. Its origin is the seat
// point, which is where the middle of a standing character's capsule goes.
GameObject* Driver(GameObject& parent, Vector3 at, Quaternion tilt, bool active) {
  // The -1 goes with an origin at mid-body; BuildPedestrian, whose origin is at the feet, leaves
  // that argument at its default.
  auto* driver = Child(parent, "Driver", at, tilt);
  BuildHumanoidBody(*driver, RandomPedestrianLook(), -1.0f);
  auto* animator = driver->AddComponent<Animator>();
  animator->set_runtimeAnimatorController(DriverAnimations());
  // Without this the Out state's sideways velocity would not carry the driver out of the car.
  animator->applyRootMotion = true;
  driver->SetActive(active);
  return driver;
}

// Builds a drivable car with its origin at ground level and its front toward +z. Paint is separate
// from the style so that a traffic car's twin can use the sedan's figures in another colour.
void BuildCar(GameObject& root, const CarStyle& style, Color paint) {
  const Vector3 size = style.size;
  const float r = style.wheelRadius;
  // For the Mustang the floor is at 0.37 * 0.9 = 0.333 and the top of the body at 0.983. Body,
  // cabin, brake lights and seat are placed from these heights.
  const float bottom = r * 0.9f;
  const float top = bottom + size.y;
  root.set_tag("Player");
  root.set_layer(kPlayerVehicleLayer);

  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(style.mass);
  rb->set_angularDrag(0.5f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  // One wheel radius above the ground, below the middle of the body, which makes the car harder to
  // tip over in turns.
  rb->set_centerOfMass(Vector3(0, r, 0));

  auto* body = Child(root, "Body", Vector3(0, bottom + size.y * 0.5f, 0));
  body->set_layer(kPlayerVehicleLayer);
  body->AddComponent<BoxCollider>()->set_size(size);
  Shape(*body, PrimitiveType::Box, size, paint);
  if (style.cabin > 0.0f) {
    Vector3 cabin(size.x * 0.82f, style.cabin, size.z * 0.5f);
    auto* top_ = Child(root, "Cabin", Vector3(0, top + style.cabin * 0.5f, -size.z * 0.05f));
    // A child doesn't take over its parent's layer, so each object with a body collider is given
    // it separately.
    top_->set_layer(kPlayerVehicleLayer);
    top_->AddComponent<BoxCollider>()->set_size(cabin);
    Shape(*top_, PrimitiveType::Box, cabin, kGlass);
  }
  // The cabin's shift of 5 percent of the length toward the rear is repeated here so that the trim
  // fits it; change both together.
  AddCarTrim(root, {size, bottom, style.cabin, -size.z * 0.05f}, paint);

  auto* controller = root.AddComponent<CarController>();
  controller->maxMotorTorque = style.motorTorque;
  controller->maxSpeed = style.maxSpeed;
  controller->wheelDrive = style.drive;
  controller->maxBrakeTorque = style.mass * 3.0f;
  controller->handbrakeTorque = style.mass * 3.5f;
  // The wheels stand inside the body's outline: for the Mustang 0.83 to each side and 1.68 ahead
  // of and behind the middle. Their mounts are 0.1 above the wheel radius, half of the 0.2
  // suspension travel set in Wheel.
  const float wx = size.x * 0.5f - 0.12f;
  const float wz = size.z * 0.5f - r - 0.35f;
  const float wy = r + 0.1f;
  // Each Wheel call overwrites this with the new tyre's transform, so it has to be stored before
  // the next call.
  Transform* model = nullptr;
  controller->frontLeftWheel = Wheel(root, "WheelFL", Vector3(-wx, wy, wz), r, &model);
  controller->frontLeftModel = model;
  controller->frontRightWheel = Wheel(root, "WheelFR", Vector3(wx, wy, wz), r, &model);
  controller->frontRightModel = model;
  controller->rearLeftWheel = Wheel(root, "WheelRL", Vector3(-wx, wy, -wz), r, &model);
  controller->rearLeftModel = model;
  controller->rearRightWheel = Wheel(root, "WheelRR", Vector3(wx, wy, -wz), r, &model);
  controller->rearRightModel = model;
  controller->engineSound = Loop(root, "CarEngine", 0.5f);
  // On a child of its own, since the root already carries the engine's source.
  controller->hornSound = Loop(*Child(root, "Horn", {}), "CarHorn", 0.7f);

  auto* car = root.AddComponent<Car>();
  car->carController = controller;
  car->enterTrigger = TriggerNames::CarEnter;
  car->exitTrigger = TriggerNames::CarExit;

  // The lamps sit on the rear face. The car holds their common parent, so both switch together,
  // and they start switched off.
  auto* lights = Child(root, "BrakeLights", Vector3(0, bottom + size.y * 0.6f, -size.z * 0.5f));
  for (float side : {-1.0f, 1.0f}) {
    auto* lamp = Child(*lights, side < 0 ? "Left" : "Right", Vector3(side * size.x * 0.35f, 0, 0));
    Shape(*lamp, PrimitiveType::Box, Vector3(0.35f, 0.12f, 0.06f), kBrakeRed);
  }
  lights->SetActive(false);
  car->brakeLight = lights;

  // A vehicle without a cabin passes 0, the open case in DriverSeat. Passing the top of its body
  // would lower the seat to fit under a roof that isn't there.
  const SeatPose seatAt = DriverSeat(size.x, bottom, style.cabin > 0.0f ? top + style.cabin : 0.0f);
  auto* seat = Child(root, "Seat", seatAt.at, seatAt.tilt);
  car->sitPoint = seat->transform();
  // 0.8 outside the left side, where the driver sits: 1.75 from the middle for a car 1.9 wide.
  car->doorPoint =
      Child(root, "DoorPoint", Vector3(-(size.x * 0.5f + 0.8f), 1.0f, 0.1f))->transform();
  // The hand and foot targets hang from the seat rather than the root, so they tilt along with a
  // driver who leans back.
  car->iKPoints.leftHand = Child(*seat, "LeftHand", Vector3(-0.2f, 0.35f, 0.45f))->transform();
  car->iKPoints.rightHand = Child(*seat, "RightHand", Vector3(0.2f, 0.35f, 0.45f))->transform();
  car->iKPoints.leftFoot = Child(*seat, "LeftFoot", Vector3(-0.15f, -0.6f, 0.6f))->transform();
  car->iKPoints.rightFoot = Child(*seat, "RightFoot", Vector3(0.15f, -0.6f, 0.6f))->transform();
  // Hidden, but already in the seat's pose, so it only has to be shown.
  car->passenger = Driver(root, seatAt.at, seatAt.tilt, false);

  auto* framing = root.AddComponent<CameraConfig>();
  framing->TPSDistance = style.cameraDistance;
  framing->TPSHeight = style.cameraHeight;
  framing->angle = style.cameraAngle;
  root.AddComponent<CarInteraction>();

  EnterVolume<VehicleTrigger>(root, size, 2.5f)->vehicle = car;
  // Comes last, as in the other vehicle builders, when the vehicle's parts already exist.
  AddVehicleDamage(root);
}

// Follows the scheme of BuildCar with fixed dimensions, but without a cabin, driver figure, brake
// lights or camera settings. The rider gets targets for the hands only.
void BuildBike(GameObject& root, const BikeStyle& style) {
  const float r = 0.33f;
  root.set_tag("Player");
  root.set_layer(kPlayerVehicleLayer);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(230);
  rb->set_angularDrag(1.0f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  rb->set_centerOfMass(Vector3(0, 0.35f, 0));

  auto* body = Child(root, "Body", Vector3(0, 0.75f, 0));
  body->set_layer(kPlayerVehicleLayer);
  body->AddComponent<BoxCollider>()->set_size(Vector3(0.45f, 0.6f, 1.7f));
  // The frame object stays at the ground-level origin and its shape is raised by the centre offset
  // instead. As the controller's leanModel it then leans about the ground line; raising the object
  // would make it swing about its middle. Tank and bars are its children and lean along, while the
  // wheels hang from the root.
  auto* frame = Child(root, "Frame", {});
  Shape(*frame, PrimitiveType::Box, Vector3(0.35f, 0.45f, 1.5f), style.paint, Vector3(0, 0.8f, 0));
  Shape(*Child(*frame, "Tank", Vector3(0, 1.05f, 0.2f)), PrimitiveType::Box,
        Vector3(0.4f, 0.25f, 0.6f), style.paint);
  Shape(*Child(*frame, "Bars", Vector3(0, 1.15f, 0.6f)), PrimitiveType::Box,
        Vector3(0.8f, 0.06f, 0.06f), kTyre);

  auto* controller = root.AddComponent<BikeController>();
  controller->maxSpeed = style.maxSpeed;
  controller->maxMotorTorque = style.motorTorque;
  controller->leanModel = frame->transform();
  Transform* model = nullptr;
  controller->frontWheel = Wheel(root, "WheelFront", Vector3(0, r + 0.1f, 0.78f), r, &model);
  controller->frontWheelModel = model;
  controller->rearWheel = Wheel(root, "WheelRear", Vector3(0, r + 0.1f, -0.78f), r, &model);
  controller->rearWheelModel = model;
  // Each source has its own child object, so idle, low, high and horn can be played and adjusted
  // independently.
  controller->engineIdle = Loop(*Child(root, "EngineIdle", {}), "BikeIdle", 0.6f);
  controller->engineLow = Loop(*Child(root, "EngineLow", {}), "BikeLow", 0.6f);
  controller->engineHigh = Loop(*Child(root, "EngineHigh", {}), "BikeHigh", 0.6f);
  controller->hornSound = Loop(*Child(root, "Horn", {}), "BikeHorn", 0.6f);

  auto* bike = root.AddComponent<Bike>();
  bike->bikeController = controller;
  bike->enterTrigger = TriggerNames::BikeEnter;
  bike->exitTrigger = TriggerNames::BikeExit;
  auto* seat = Child(root, "Seat", Vector3(0, 1.15f, -0.15f));
  bike->sitPoint = seat->transform();
  bike->doorPoint = Child(root, "DoorPoint", Vector3(-1.0f, 1.0f, 0.0f))->transform();
  // With the seat at z -0.15 the hand targets land at 0.6, right above the bars, and 0.35 to each
  // side is within the bars' half width of 0.4.
  bike->iKPoints.leftHand = Child(*seat, "LeftHand", Vector3(-0.35f, 0.1f, 0.75f))->transform();
  bike->iKPoints.rightHand = Child(*seat, "RightHand", Vector3(0.35f, 0.1f, 0.75f))->transform();
  root.AddComponent<CarInteraction>();

  // With the margins added, the box is 2.9 wide, 3.5 long and 2.5 high.
  EnterVolume<VehicleTrigger>(root, Vector3(0.5f, 1.0f, 1.9f), 2.5f)->vehicle = bike;
  AddVehicleDamage(root);
}

// TrafficCar drives this one, so it needs no CarController or suspension. It takes the sedan's
// figures so that its drivable twin has the same size.
void BuildTrafficCar(GameObject& root) {
  // Drawn once per build and copied into the twin's builder further down. That builder can run
  // after this function has returned, when a reference to this local would dangle.
  const Color paint = kTrafficPaints[Random::Range(0, 6)];
  const Vector3 size = kSedan.size;
  const float r = kSedan.wheelRadius;
  const float bottom = r * 0.9f;
  root.AddComponent<Rigidbody>();
  auto* driver = root.AddComponent<TrafficCar>();
  driver->maxSpeed = Random::Range(7.0f, 11.0f);
  // Distance from the origin to the front bumper: 2.2 for the 4.4 m sedan.
  driver->frontOffset = size.z * 0.5f;

  auto* body = Child(root, "Body", Vector3(0, bottom + size.y * 0.5f, 0));
  body->AddComponent<BoxCollider>()->set_size(size);
  Shape(*body, PrimitiveType::Box, size, paint);
  Vector3 cabin(size.x * 0.82f, kSedan.cabin, size.z * 0.5f);
  auto* top = Child(root, "Cabin", Vector3(0, bottom + size.y + kSedan.cabin * 0.5f, 0));
  top->AddComponent<BoxCollider>()->set_size(cabin);
  Shape(*top, PrimitiveType::Box, cabin, kGlass);
  AddCarTrim(root, {size, bottom, kSedan.cabin, 0.0f}, paint);
  const float wx = size.x * 0.5f - 0.12f;
  const float wz = size.z * 0.5f - r - 0.35f;
  // At height r, not r + 0.1 as in BuildCar: with no suspension to settle, the tyres have to touch
  // the ground as placed.
  for (Vector3 at :
       {Vector3(-wx, r, wz), Vector3(wx, r, wz), Vector3(-wx, r, -wz), Vector3(wx, r, -wz)}) {
    auto* tyre = Child(root, "Tyre", at, Quaternion::Euler(0, 0, 90));
    Shape(*tyre, PrimitiveType::Cylinder, Vector3(r * 2, 0.13f, r * 2), kTyre);
  }
  const SeatPose seatAt = DriverSeat(size.x, bottom, bottom + size.y + kSedan.cabin);
  // Visible from the start, unlike the driver in BuildCar.
  Driver(root, seatAt.at, seatAt.tilt, true);

  // A traffic car stands only while someone blocks its way, so the volume reaches as far
  // ahead as the spot where the player stops it.
  auto* trigger = EnterVolume<TrafficVehicleTrigger>(root, size, 2.5f, 4.0f);
  // This trigger has no vehicle to link to yet; it gets the traffic car's root, a door point and
  // the template of the twin instead.
  trigger->parent = root.transform();
  trigger->doorPoint =
      Child(root, "DoorPoint", Vector3(-(size.x * 0.5f + 0.8f), 1.0f, 0.1f))->transform();
  // Taking it over gives the player a car that looks the same, with its driver at the wheel.
  trigger->originalCar =
      MakeTemplate(kSedan.name, [paint](GameObject& car) { BuildCar(car, kSedan, paint); });
  AddVehicleDamage(root);
}

// The origin is at the feet: a capsule 1.8 high centred at 0.9. The agent repeats its radius and
// height so that routes leave the room the collider needs.
void BuildPedestrian(GameObject& root) {
  root.AddComponent<Rigidbody>();
  auto* capsule = root.AddComponent<CapsuleCollider>();
  capsule->set_radius(0.3f);
  capsule->set_height(1.8f);
  capsule->set_center(Vector3(0, 0.9f, 0));
  BuildHumanoidBody(root, RandomPedestrianLook());
  auto* agent = root.AddComponent<NavMeshAgent>();
  agent->set_radius(0.3f);
  agent->set_height(1.8f);
  agent->set_angularSpeed(360.0f);
  auto* walker = root.AddComponent<Pedestrian>();
  // Varied pace and pauses keep pedestrians from moving in step. At 1.1 to 1.6 m/s the 40 m path
  // in PlaceVehicles takes about 25 to 36 s.
  walker->walkSpeed = Random::Range(1.1f, 1.6f);
  walker->pauseAtPoints = Random::Range(0.0f, 2.0f);
  AddPedestrianFight(root);
}

// Accepts an array of any type with a name, and N is deduced, so adding a row needs no change
// here. The folder must be the prefix used in RegisterVehicleTemplates, or the paths won't load.
template <typename Style, size_t N>
std::vector<std::string> Paths(const char* folder, const Style (&names)[N]) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(std::string(folder) + n.name);
  return out;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The sedan
// is not in kCars and so is not listed.
const std::vector<std::string>& DrivableCarTemplates() {
  static const std::vector<std::string> paths = Paths("Vehicles/", kCars);
  return paths;
}

// Cached in the same way, in the order of kBikes.
const std::vector<std::string>& BikeTemplates() {
  static const std::vector<std::string> paths = Paths("Vehicles/", kBikes);
  return paths;
}

void RegisterVehicleTemplates() {
  for (const CarStyle& style : kCars)
    Resources::Register(std::string("Vehicles/") + style.name,
                        MakeTemplate(style.name, [&style](GameObject& root) {
                          // The style is captured by reference, which holds because it names an
                          // element of a table with static lifetime. Looping over copies would
                          // leave the builder with a dangling reference.
                          BuildCar(root, style, style.paint);
                        }));
  for (const BikeStyle& style : kBikes)
    Resources::Register(
        std::string("Vehicles/") + style.name,
        MakeTemplate(style.name, [&style](GameObject& root) { BuildBike(root, style); }));
  // These two have no table; their variety comes from random draws inside the builders.
  Resources::Register(kTrafficCarTemplate, MakeTemplate("TrafficCar", BuildTrafficCar));
  Resources::Register(kPedestrianTemplate, MakeTemplate("Pedestrian", BuildPedestrian));
  RegisterTankTemplate();
  RegisterAircraftAndBoatTemplates();
}

void PlaceVehicles(Scene&) {
  RegisterVehicleTemplates();
  struct Parked {
    const char* path;
    Vector3 at;
    float heading;
  };
  // A row along z 14, spaced 6 m apart from x -6 to 12.
  for (Parked p : {Parked{"Vehicles/Mustang", Vector3(-6, 0, 14), 0},
                   Parked{"Vehicles/Ferrari", Vector3(0, 0, 14), 0},
                   Parked{"Vehicles/MiniCooper", Vector3(6, 0, 14), 0},
                   Parked{"Vehicles/CBRBike", Vector3(12, 0, 14), 0}})
    Instantiate(Resources::Load(p.path), p.at, Quaternion::Euler(0, p.heading, 0));

  auto* lane = GameObject::Create("TrafficLane")->AddComponent<TrafficLane>();
  // A rectangle of 80 by 40 m; the loop flag joins the last point to the first.
  lane->points = {Vector3(-40, 0, 40), Vector3(40, 0, 40), Vector3(40, 0, 80), Vector3(-40, 0, 80)};
  lane->loop = true;
  for (int i = 0; i < 2; ++i) {
    // The cars start at points 0 and 2, opposite corners and so half a lap apart (120 of 240 m),
    // each facing and heading for the following point, 1 or 3. With four points, i * 2 + 1 allows
    // no more than two cars.
    Vector3 at = lane->points[static_cast<size_t>(i * 2)];
    Vector3 next = lane->points[static_cast<size_t>(i * 2 + 1)];
    GameObject* car =
        Instantiate(Resources::Load(kTrafficCarTemplate), at, Quaternion::LookRotation(next - at));
    // A null car, or one without a TrafficCar, is passed over without being given a lane.
    if (auto* driver = car ? car->GetComponent<TrafficCar>() : nullptr) {
      driver->lane = lane;
      driver->targetPoint = i * 2 + 1;
    }
  }

  auto* path = GameObject::Create("PedestrianPath")->AddComponent<PedestrianPath>();
  path->points = {Vector3(-20, 0, 30), Vector3(20, 0, 30)};
  GameObject* walker = Instantiate(Resources::Load(kPedestrianTemplate), path->points[0]);
  if (auto* p = walker ? walker->GetComponent<Pedestrian>() : nullptr) {
    p->path = path;
    // The walker stands on point 0, so its first goal is the other end of the path.
    p->targetPoint = 1;
  }
}

}  // namespace cs
