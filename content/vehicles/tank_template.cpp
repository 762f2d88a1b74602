/*
 * Assembles a drivable tank from primitive shapes and registers it as a template. Four hidden
 * wheel colliders under a CarController carry and drive it, while the visible tracks, road wheels
 * and turret are handed to a TankRotator that animates them. BuildTank creates that rotator before
 * calling BuildTracks and BuildTurret, because both fill in its fields. Firing goes through the
 * Launcher on the gun, which uses the shell template, and the shell in turn refers to the blast
 * template.
 */
#include "content/vehicles/tank_template.h"

#include <memory>
#include <string>

#include "content/damage/damage_parts.h"
#include "content/vehicles/vehicle_parts.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/graphics/material.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/camera_config.h"
#include "vehicles/car_interaction.h"
#include "vehicles/tank.h"
#include "vehicles/tank_rotator.h"
#include "vehicles/vehicle_trigger.h"
#include "world/damager.h"

namespace cs {

namespace {

using parts::Child;
using parts::Shape;

constexpr Color kOlive{0.33f, 0.38f, 0.22f, 1.0f};
constexpr Color kOliveDark{0.25f, 0.29f, 0.17f, 1.0f};
constexpr Color kTrack{0.16f, 0.16f, 0.15f, 1.0f};
constexpr Color kWheel{0.22f, 0.24f, 0.18f, 1.0f};
constexpr Color kHub{0.55f, 0.55f, 0.50f, 1.0f};
constexpr Color kGunMetal{0.18f, 0.19f, 0.17f, 1.0f};
constexpr Color kFlash{1.0f, 0.85f, 0.35f, 0.9f};
constexpr Color kShellColor{0.85f, 0.70f, 0.30f, 1.0f};
constexpr Color kBlast{1.0f, 0.55f, 0.10f, 0.85f};

// Hull and running gear (m).
constexpr float kLength = 7.0f;
constexpr float kTrackWidth = 0.6f;
// The track's centre line. With half the width, 0.3, the belt spans 1.15 to 1.75, so its inner
// face meets the side of the 2.3 wide hull.
constexpr float kTrackX = 1.45f;
constexpr float kTrackHeight = 1.0f;
// With a height of 1.0 the belt spans 0.05 to 1.05, just clear of the ground, so it is the hidden
// wheels that bear the load.
constexpr float kTrackY = 0.55f;
constexpr float kRoadWheelRadius = 0.36f;
constexpr float kDriveWheelRadius = 0.45f;
// The brake torques in BuildTank are multiples of this, so a change of mass scales the braking
// with it.
constexpr float kMass = 4000.0f;
// Texture repeats along a track: each repeat is five links; the links move with the wheels.
constexpr float kTrackRepeats = 7.0f;
// Shells.
constexpr float kShellDamage = 60.0f;
constexpr float kShellBlast = 3.5f;
// At a steady 90 for the shell's lifetime of 3 seconds, the reach is about 270 units.
constexpr float kShellSpeed = 90.0f;
constexpr float kReload = 1.0f;

AudioSource* Sound(GameObject& on, const char* clip, bool loop, float volume) {
  auto* s = on.AddComponent<AudioSource>();
  s->set_clip(AudioClip::Create(clip, loop ? 2.0f : 0.8f));
  s->set_loop(loop);
  s->set_playOnAwake(false);
  s->set_volume(volume);
  s->set_spatialBlend(1.0f);
  return s;
}

const TemplateRef& ShellBlastTemplate() {
  static const TemplateRef t = MakeTemplate("ShellBlast", [](GameObject& root) {
    // The ball's size follows the damage radius: 3.5 * 1.6 = 5.6 across, or 2.8 from the centre.
    // It stays a little inside the 3.5 over which the shell does harm.
    Shape(root, PrimitiveType::Sphere, Vector3(1, 1, 1) * (kShellBlast * 1.6f), kBlast);
    // Matches the impactEffectLifetime of 0.5 set in ShellTemplate; change the two together.
    root.AddComponent<PoolMember>()->returnAfter = 0.5f;
  });
  return t;
}

const TemplateRef& ShellTemplate() {
  static const TemplateRef t = MakeTemplate("TankShell", [](GameObject& root) {
    // Capsules stand along Y, so the tracer is tipped onto Z. The turn is on a child, which leaves
    // the root's own axes in line with the flight.
    auto* body = Child(root, "Tracer", {}, Quaternion::Euler(90, 0, 0));
    Shape(*body, PrimitiveType::Capsule, Vector3(0.14f, 0.3f, 0.14f), kShellColor);
    auto* shell = root.AddComponent<Projectile>();
    shell->speed = kShellSpeed;
    shell->damage = kShellDamage;
    shell->explosionRadius = kShellBlast;
    shell->lifetime = 3.0f;
    shell->impactEffect = ShellBlastTemplate();
    shell->impactEffectLifetime = 0.5f;
  });
  return t;
}

// A hidden driving wheel: the collider that carries the tank and an empty model the car
// controller turns (the road wheels copy the rear-left one).
WheelCollider* DrivingWheel(GameObject& root, const std::string& name, Vector3 at,
                            Transform** model) {
  // The collider's mount and the model are both direct children of the root, placed at the same
  // point. The model can therefore be posed without moving the collider. The caller must pass a
  // valid pointer for the model to be written through.
  auto* mount = Child(root, name, at);
  auto* w = mount->AddComponent<WheelCollider>();
  w->set_radius(kDriveWheelRadius);
  w->set_suspensionDistance(0.2f);
  w->set_mass(80.0f);
  // A quarter of the 4000 mass weighs about 9800 under normal gravity, so each spring settles by
  // roughly 9800 / 110000 = 0.09 of its 0.2 travel. A much softer spring would bottom out.
  JointSpring spring;
  spring.spring = 110000.0f;
  spring.damper = 11000.0f;
  w->set_suspensionSpring(spring);
  *model = Child(root, name + "Model", at)->transform();
  return w;
}

// A road wheel on the outside of a track: a tyre with a hub and two spokes, so its turn shows.
Transform* RoadWheel(GameObject& tracks, const std::string& name, Vector3 at, float radius,
                     float side) {
  // The wheel object itself stays unrotated; only the tyre and hub below it are turned to lay
  // their cylinders along the axle. Its rotation is thus free for the rotator to set.
  auto* wheel = Child(tracks, name, at);
  auto* tyre = Child(*wheel, "Tyre", {}, Quaternion::Euler(0, 0, 90));
  Shape(*tyre, PrimitiveType::Cylinder, Vector3(radius * 2, 0.1f, radius * 2), kWheel);
  auto* hub = Child(*wheel, "Hub", Vector3(side * 0.055f, 0, 0), Quaternion::Euler(0, 0, 90));
  Shape(*hub, PrimitiveType::Cylinder, Vector3(radius * 0.8f, 0.02f, radius * 0.8f), kOliveDark);
  auto* spokes = Child(*wheel, "Spokes", Vector3(side * 0.075f, 0, 0));
  Shape(*spokes, PrimitiveType::Box, Vector3(0.03f, radius * 1.5f, 0.09f), kHub);
  Shape(*Child(*spokes, "Cross", {}), PrimitiveType::Box, Vector3(0.03f, 0.09f, radius * 1.5f),
        kHub);
  return wheel->transform();
}

// Builds both sides and records what has to move in the rotator: one belt renderer and sixteen
// wheels, eight a side.
void BuildTracks(GameObject& root, TankRotator& rotator) {
  auto* tracks = Child(root, "Tracks", {});
  // A single material is shared by both belts and their rounded ends, so moving its texture moves
  // the whole running gear at once.
  auto material = std::make_shared<Material>("TankTracks");
  material->SetTexture(Material::kMainTexture, TexturePattern::Stripes,
                       Vector2(1.0f, kTrackRepeats), 0.55f);
  for (float side : {-1.0f, 1.0f}) {
    const char* name = side < 0 ? "LeftTrack" : "RightTrack";
    auto* track = Child(*tracks, name, Vector3(side * kTrackX, kTrackY, 0));
    ShapeRenderer* belt = Shape(*track, PrimitiveType::Box,
                                Vector3(kTrackWidth, kTrackHeight, kLength - 0.3f), kTrack);
    belt->sharedMaterial = material;
    // One belt is enough for the rotator, since its material is also the other side's. The
    // consequence is that both tracks always scroll alike.
    if (side < 0) rotator.bodyRenderer = belt;
    // Rounded ends where the belt wraps round the sprocket and the idler.
    for (float end : {-1.0f, 1.0f}) {
      // The centre lies at 3.5 - 0.2 = 3.3, just inside the belt's end at 3.35. With a diameter of
      // 0.95 the curve reaches 3.775.
      auto* wrap = Child(*track, "Wrap", Vector3(0, 0.02f, end * (kLength * 0.5f - 0.2f)),
                         Quaternion::Euler(0, 0, 90));
      Shape(*wrap, PrimitiveType::Cylinder,
            Vector3(kTrackHeight * 0.95f, kTrackWidth * 0.5f, kTrackHeight * 0.95f), kTrack)
          ->sharedMaterial = material;
    }
    // Comes to 1.8, which is 0.05 outside the belt's outer face, so the wheels are not buried in
    // it.
    const float wx = side * (kTrackX + kTrackWidth * 0.5f + 0.05f);
    for (int i = 0; i < 6; ++i) {
      // Runs from -2.45 to 2.45, evenly about the middle. Wheels 0.72 across at a spacing of 0.98
      // leave gaps of 0.26; another wheel count needs a new start and step.
      const float z = -2.45f + 0.98f * static_cast<float>(i);
      rotator.wheelModels.emplace_back(
          RoadWheel(*tracks, std::string(name) + "Wheel" + std::to_string(i),
                    Vector3(wx, kRoadWheelRadius + 0.08f, z), kRoadWheelRadius, side));
    }
    // The end wheels sit at height 0.72, above the road wheels at 0.44, and 3.15 from the middle.
    // They join the same list and so turn with the rest.
    rotator.wheelModels.emplace_back(RoadWheel(*tracks, std::string(name) + "Sprocket",
                                               Vector3(wx, 0.72f, kLength * 0.5f - 0.35f), 0.4f,
                                               side));
    rotator.wheelModels.emplace_back(RoadWheel(*tracks, std::string(name) + "Idler",
                                               Vector3(wx, 0.72f, -kLength * 0.5f + 0.35f), 0.36f,
                                               side));
    // The mudguard over the track.
    Shape(*Child(*tracks, "Fender",
                 Vector3(side * kTrackX, kTrackY + kTrackHeight * 0.5f + 0.04f, 0)),
          PrimitiveType::Box, Vector3(kTrackWidth + 0.12f, 0.06f, kLength + 0.1f), kOliveDark);
  }
}

// The hull's look only; the solid box is "Body" in BuildTank. The positions below are relative to
// the hull's centre, 1.2 above the ground.
Transform* BuildHull(GameObject& root) {
  auto* hull = Child(root, "Hull", Vector3(0, 1.2f, 0));
  Shape(*hull, PrimitiveType::Box, Vector3(2.3f, 0.75f, kLength - 0.8f), kOlive);
  // The sloped front plate and the engine deck at the back.
  Shape(*Child(*hull, "Glacis", Vector3(0, -0.02f, kLength * 0.5f - 0.25f),
               Quaternion::Euler(-32, 0, 0)),
        PrimitiveType::Box, Vector3(2.3f, 0.12f, 1.0f), kOlive);
  // The hull's top is 0.375 above its centre and the deck's is 0.44, so the deck stands 0.065
  // proud and does not flicker against it.
  Shape(*Child(*hull, "Deck", Vector3(0, 0.4f, -2.2f)), PrimitiveType::Box,
        Vector3(2.0f, 0.08f, 1.8f), kOliveDark);
  for (float x : {-0.55f, 0.55f})
    Shape(*Child(*hull, "Exhaust", Vector3(x, 0.1f, -kLength * 0.5f + 0.38f)), PrimitiveType::Box,
          Vector3(0.4f, 0.22f, 0.1f), kGunMetal);
  Shape(*Child(*hull, "DriverHatch", Vector3(-0.55f, 0.39f, 2.35f)), PrimitiveType::Cylinder,
        Vector3(0.55f, 0.04f, 0.55f), kOliveDark);
  for (float x : {-0.85f, 0.85f})
    Shape(*Child(*hull, "Headlight", Vector3(x, 0.25f, kLength * 0.5f - 0.45f)),
          PrimitiveType::Sphere, Vector3(0.16f, 0.16f, 0.1f), Color(0.95f, 0.93f, 0.8f, 1.0f));
  return hull->transform();
}

// The turret with its gun; returns the launcher.
Launcher* BuildTurret(GameObject& root, TankRotator& rotator) {
  // Every turret part, the gun included, is a descendant of this object, so turning the one
  // transform swings them all.
  auto* turret = Child(root, "Turret", Vector3(0, 1.92f, -0.35f));
  rotator.rotator = turret->transform();
  Shape(*turret, PrimitiveType::Box, Vector3(2.0f, 0.62f, 2.7f), kOlive);
  // A box turned by 45 degrees gives a wedge: its front corner reaches about 2.2, well past the
  // turret's flat face at 1.35.
  Shape(*Child(*turret, "Cheeks", Vector3(0, -0.02f, 1.25f), Quaternion::Euler(0, 45, 0)),
        PrimitiveType::Box, Vector3(1.35f, 0.58f, 1.35f), kOlive);
  Shape(*Child(*turret, "Bustle", Vector3(0, 0.02f, -1.55f)), PrimitiveType::Box,
        Vector3(1.7f, 0.5f, 0.5f), kOliveDark);
  auto* cupola = Child(*turret, "Cupola", Vector3(0.5f, 0.4f, -0.45f));
  Shape(*cupola, PrimitiveType::Cylinder, Vector3(0.7f, 0.1f, 0.7f), kOliveDark);
  Shape(*Child(*cupola, "Hatch", Vector3(0, 0.12f, 0)), PrimitiveType::Cylinder,
        Vector3(0.55f, 0.03f, 0.55f), kOlive);
  auto* mg = Child(*cupola, "MachineGun", Vector3(-0.3f, 0.2f, 0.35f));
  Shape(*mg, PrimitiveType::Box, Vector3(0.07f, 0.07f, 0.8f), kGunMetal);
  Shape(*Child(*turret, "Aerial", Vector3(-0.75f, 1.2f, -1.2f)), PrimitiveType::Cylinder,
        Vector3(0.03f, 0.9f, 0.03f), kGunMetal);

  // The gun, pitched a little down so its shells meet a car at the range of a city block.
  auto* gun = Child(*turret, "Gun", Vector3(0, 0.02f, 1.7f), Quaternion::Euler(1.3f, 0, 0));
  Shape(*gun, PrimitiveType::Box, Vector3(0.7f, 0.45f, 0.5f), kOliveDark);
  Shape(*Child(*gun, "Barrel", Vector3(0, 0, 1.85f), Quaternion::Euler(90, 0, 0)),
        PrimitiveType::Cylinder, Vector3(0.2f, 1.7f, 0.2f), kGunMetal);
  Shape(*Child(*gun, "Evacuator", Vector3(0, 0, 1.6f), Quaternion::Euler(90, 0, 0)),
        PrimitiveType::Cylinder, Vector3(0.3f, 0.3f, 0.3f), kGunMetal);
  Shape(*Child(*gun, "MuzzleBrake", Vector3(0, 0, 3.55f)), PrimitiveType::Box,
        Vector3(0.34f, 0.26f, 0.32f), kGunMetal);
  // Sits beyond the brake, whose front is at 3.71, so shells start clear of the gun. It inherits
  // the 1.3 degree pitch: from about 1.85 above level ground, a straight path would land some 82
  // units away.
  auto* muzzle = Child(*gun, "Muzzle", Vector3(0, 0, 3.8f));
  auto* flash = Child(*muzzle, "MuzzleFlash", Vector3(0, 0, 0.5f));
  Shape(*flash, PrimitiveType::Sphere, Vector3(0.9f, 0.9f, 1.4f), kFlash);
  flash->SetActive(false);

  // The launcher is on the gun, but its owner is the tank's root, so a shot is attributed to the
  // whole vehicle.
  auto* launcher = gun->AddComponent<Launcher>();
  launcher->mode = LaunchMode::Projectile;
  launcher->projectile = ShellTemplate();
  launcher->muzzle = muzzle->transform();
  launcher->owner = root.transform();
  launcher->fireInterval = kReload;
  launcher->muzzleFlash = flash;
  launcher->flashTime = 0.1f;
  launcher->audioSource = Sound(*gun, "TankGun", false, 1.0f);
  launcher->launchClip = AudioClip::Create("TankGun", 0.8f);
  return launcher;
}

void BuildTank(GameObject& root) {
  root.set_tag("Player");
  root.set_layer(kPlayerVehicleLayer);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(kMass);
  rb->set_angularDrag(1.0f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  // Well below the body collider's centre at 1.1, which helps the tank stay upright in turns and
  // on slopes.
  rb->set_centerOfMass(Vector3(0, 0.6f, 0));

  const Vector3 bodySize(3.3f, 1.3f, kLength);
  // The centre works out at 0.45 + 0.65 = 1.1, which leaves the underside 0.45 above the ground so
  // that the wheels, not the box, rest on it.
  auto* body = Child(root, "Body", Vector3(0, 0.45f + bodySize.y * 0.5f, 0));
  body->set_layer(kPlayerVehicleLayer);
  body->AddComponent<BoxCollider>()->set_size(bodySize);
  // A child of the root, not of "Turret": it has the same position but stays square to the hull
  // while the visible turret turns.
  auto* turretBox = Child(root, "TurretBody", Vector3(0, 1.92f, -0.35f));
  turretBox->set_layer(kPlayerVehicleLayer);
  turretBox->AddComponent<BoxCollider>()->set_size(Vector3(2.0f, 0.6f, 2.6f));

  auto* controller = root.AddComponent<CarController>();
  controller->maxMotorTorque = 15000.0f;
  controller->maxSpeed = 60.0f;
  controller->maxReverseSpeed = 20.0f;
  controller->wheelDrive = CarController::WheelDrive::All;
  controller->maxBrakeTorque = kMass * 3.0f;
  controller->handbrakeTorque = kMass * 3.5f;
  controller->maxSteerAngle = 30.0f;
  controller->highSpeedSteerAngle = 18.0f;
  // The mount is 0.1 above the wheel's radius because the suspension hangs down from it. Settled,
  // the wheel is about 0.11 lower, which puts the root almost exactly at ground level.
  const float wx = 1.2f, wz = 2.3f, wy = kDriveWheelRadius + 0.1f;
  // Each DrivingWheel call overwrites this variable, so its value has to be stored before the next
  // call.
  Transform* model = nullptr;
  controller->frontLeftWheel = DrivingWheel(root, "WheelFL", Vector3(-wx, wy, wz), &model);
  controller->frontLeftModel = model;
  controller->frontRightWheel = DrivingWheel(root, "WheelFR", Vector3(wx, wy, wz), &model);
  controller->frontRightModel = model;
  controller->rearLeftWheel = DrivingWheel(root, "WheelRL", Vector3(-wx, wy, -wz), &model);
  controller->rearLeftModel = model;
  // Must be taken here, while model still refers to the rear-left wheel; after the next call it
  // would be the rear-right one. The rotator copies its turn to the road wheels.
  Transform* source = model;
  controller->rearRightWheel = DrivingWheel(root, "WheelRR", Vector3(wx, wy, -wz), &model);
  controller->rearRightModel = model;
  controller->engineSound = Sound(root, "TankEngine", true, 0.6f);

  // Has to exist before the tracks and the turret are built, since both write into it.
  auto* rotator = root.AddComponent<TankRotator>();
  rotator->wheelModelSource = source;
  BuildTracks(root, *rotator);
  BuildHull(root);
  Launcher* gun = BuildTurret(root, *rotator);

  auto* tank = root.AddComponent<Tank>();
  tank->carController = controller;
  tank->weaponLauncher = gun;
  tank->enterTrigger = TriggerNames::CarEnter;
  tank->exitTrigger = TriggerNames::CarExit;
  // The character rides inside, hidden, in the driver's seat.
  auto* seat = Child(root, "Seat", Vector3(-0.55f, 1.2f, 2.0f));
  tank->sitPoint = seat->transform();
  // Stands 2.5 to the left, outside the wheels at 1.8 but still within the boarding volume, which
  // reaches 2.95.
  tank->doorPoint = Child(root, "DoorPoint", Vector3(-2.5f, 1.0f, 1.5f))->transform();

  auto* framing = root.AddComponent<CameraConfig>();
  framing->TPSDistance = 12.5f;
  framing->TPSHeight = 4.6f;
  framing->angle = 14.0f;
  root.AddComponent<CarInteraction>();

  auto* volume = Child(root, "EnterTrigger", Vector3(0, 1.3f, 0));
  auto* box = volume->AddComponent<BoxCollider>();
  // Adds 1.3 to each side of the body's width and 0.8 to each end, and spans heights 0 to 2.6. A
  // character standing beside the tank is therefore inside it.
  box->set_size(Vector3(bodySize.x + 2.6f, 2.6f, kLength + 1.6f));
  // Makes the volume detect without blocking; as a solid box it would keep characters away from
  // the tank.
  box->set_isTrigger(true);
  volume->AddComponent<VehicleTrigger>()->vehicle = tank;

  // Armour: it takes several shells or rockets, and its own ramming barely scratches it.
  Damager* armour = AddVehicleDamage(root);
  // Both values are set, so the tank starts at full strength. At full damage 600 lasts for ten of
  // its own shells at 60, or four helicopter rockets at 150.
  armour->HP = 600.0f;
  armour->currentHP = 600.0f;
}

}  // namespace

void RegisterTankTemplate() {
  Resources::Register(kTankTemplate, MakeTemplate("Tank", BuildTank));
}

}  // namespace cs
