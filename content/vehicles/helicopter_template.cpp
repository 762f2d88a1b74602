/*
 * Assembles the helicopter from primitive shapes and registers it as a template under the name the
 * header gives. BuildHelicopter works in dependency order: body and colliders first, then the
 * visible model and the rotors, and last the components that hold pointers to those parts. The
 * rocket and its blast are separate templates, created on first use and shared by both pods. A
 * shot runs from the weapon controller to a pod's Launcher, then to a Projectile, whose impact
 * effect is the blast.
 */
#include "content/vehicles/helicopter_template.h"

#include <utility>

#include "content/damage/damage_parts.h"
#include "content/vehicles/craft_parts.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/core/resources.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/packages/weapons/weapon_controller.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/car_interaction.h"
#include "vehicles/helicopter.h"

namespace cs {

namespace {

using parts::Child;
using parts::Part;
using P = PrimitiveType;

constexpr Color kPaint{0.12f, 0.30f, 0.62f, 1.0f};
constexpr Color kStripe{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kGlass{0.30f, 0.50f, 0.62f, 1.0f};
constexpr Color kDark{0.10f, 0.11f, 0.12f, 1.0f};
constexpr Color kMetal{0.55f, 0.57f, 0.60f, 1.0f};
constexpr Color kBlade{0.18f, 0.18f, 0.20f, 1.0f};
constexpr Color kWarning{0.95f, 0.75f, 0.10f, 1.0f};

// The function-local static is built on the first call and the same reference is returned
// afterwards, so rockets from either pod share one blast template.
const TemplateRef& RocketBlastTemplate() {
  static const TemplateRef t = MakeTemplate("HeliRocketBlast", [](GameObject& root) {
    parts::Shape(root, P::Sphere, Vector3(5, 5, 5), Color(1.0f, 0.5f, 0.08f, 0.85f));
    parts::Shape(*Child(root, "Core", {}), P::Sphere, Vector3(2.6f, 2.6f, 2.6f),
                 Color(1.0f, 0.9f, 0.4f, 0.9f));
    // Nothing else in the blast limits its life; this delay is what hands it back to the pool.
    root.AddComponent<PoolMember>()->returnAfter = 0.7f;
  });
  return t;
}

// The blast template is fetched inside this builder, so it exists by the time a rocket refers to
// it, whichever of the two is asked for first.
const TemplateRef& RocketTemplate() {
  static const TemplateRef t = MakeTemplate("HeliRocket", [](GameObject& root) {
    // Capsules are drawn along Y; the rocket flies along Z.
    Part(root, "Body", P::Capsule, {}, Vector3(0.16f, 0.35f, 0.16f), Color(0.9f, 0.9f, 0.86f, 1),
         Quaternion::Euler(90, 0, 0));
    // Negative Z is the tail end, since the rocket flies towards positive Z.
    Part(root, "Flame", P::Sphere, Vector3(0, 0, -0.45f), Vector3(0.22f, 0.22f, 0.4f),
         Color(1.0f, 0.6f, 0.1f, 0.9f));
    auto* rocket = root.AddComponent<Projectile>();
    // Speed and lifetime together set the reach: at a steady 70 for 4 seconds a rocket covers
    // about 280 units. Raising one without the other changes the range.
    rocket->speed = 70.0f;
    rocket->damage = 150.0f;
    rocket->explosionRadius = 5.0f;
    rocket->lifetime = 4.0f;
    rocket->impactEffect = RocketBlastTemplate();
  });
  return t;
}

// A rocket pod on one side, fired by the helicopter's weapon controller.
Launcher* RocketPod(GameObject& root, const char* name, float side) {
  // side is -1 for left and 1 for right, and it mirrors the x offsets, so one function serves both
  // pods.
  GameObject* pod = Child(root, name, Vector3(side * 1.3f, 1.05f, 0.5f));
  Part(*pod, "Tube", P::Cylinder, {}, Vector3(0.38f, 0.7f, 0.38f), kDark,
       Quaternion::Euler(90, 0, 0));
  Part(*pod, "Band", P::Cylinder, Vector3(0, 0, 0.45f), Vector3(0.42f, 0.08f, 0.42f), kWarning,
       Quaternion::Euler(90, 0, 0));
  // The minus sign puts the pylon on the inner side. For the right pod its centre is at 1.3 - 0.3
  // = 1.0 and it spans 0.75 to 1.25, so it reaches into the cabin wall at 0.95.
  Part(*pod, "Pylon", P::Box, Vector3(-side * 0.3f, 0.2f, 0), Vector3(0.5f, 0.08f, 0.3f), kMetal);
  auto* launcher = pod->AddComponent<Launcher>();
  launcher->mode = LaunchMode::Projectile;
  launcher->projectile = RocketTemplate();
  launcher->fireInterval = 0.25f;
  launcher->muzzle = Child(*pod, "Muzzle", Vector3(0, 0, 0.9f))->transform();
  GameObject* flash = Part(*pod, "Flash", P::Sphere, Vector3(0, 0, 1.0f), Vector3(0.5f, 0.5f, 0.7f),
                           Color(1.0f, 0.8f, 0.3f, 0.9f));
  // Hidden from the start, so no flash shows before the first shot.
  flash->SetActive(false);
  launcher->muzzleFlash = flash;
  // Switches off the tube, muzzle and launcher together. BuildHelicopter passes this same object
  // to the flight controller's rocketLaunchers, so the pod can be shown as a whole.
  pod->SetActive(false);
  return launcher;
}

void BuildHelicopter(GameObject& root) {
  root.set_tag("Player");
  root.set_layer(kPlayerVehicleLayer);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(1200.0f);
  rb->set_drag(0.25f);
  rb->set_angularDrag(1.0f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  // Set by hand directly below the mast, which also stands at x = 0 and z = 0. The body collider's
  // own centre is 0.2 further forward and 0.25 higher.
  rb->set_centerOfMass(Vector3(0, 1.2f, 0));

  // --- solid parts: the cabin and the two skids ---
  auto* body = Child(root, "Body", Vector3(0, 1.45f, 0.2f));
  // The layer is set on each solid child as well as on the root, so the objects that own the
  // colliders carry it themselves.
  body->set_layer(kPlayerVehicleLayer);
  body->AddComponent<BoxCollider>()->set_size(Vector3(2.0f, 1.6f, 3.6f));
  for (float side : {-1.0f, 1.0f}) {
    // A skid centred at 0.06 with a height of 0.12 spans 0 to 0.12, which puts the root's origin
    // at ground level. Changing either number lifts or sinks the whole craft.
    auto* skid = Child(root, side < 0 ? "SkidLeft" : "SkidRight", Vector3(side * 1.0f, 0.06f, 0));
    skid->set_layer(kPlayerVehicleLayer);
    skid->AddComponent<BoxCollider>()->set_size(Vector3(0.14f, 0.12f, 3.6f));
    parts::Shape(*skid, P::Box, Vector3(0.12f, 0.1f, 3.6f), kMetal);
    Part(*skid, "Tip", P::Cylinder, Vector3(0, 0.12f, 1.85f), Vector3(0.1f, 0.14f, 0.1f), kMetal,
         Quaternion::Euler(-60, 0, 0));
    // Each strut leans inwards: the right one is rolled by +25 degrees, which tips its top towards
    // negative x, and the left one is the mirror image.
    for (float z : {-0.9f, 0.9f})
      Part(*skid, "Strut", P::Box, Vector3(-side * 0.15f, 0.35f, z), Vector3(0.08f, 0.6f, 0.08f),
           kMetal, Quaternion::Euler(0, 0, side * 25.0f));
  }

  // --- the look ---
  GameObject& look = *Child(root, "Model", {});
  Part(look, "Cabin", P::Box, Vector3(0, 1.45f, -0.1f), Vector3(1.9f, 1.45f, 2.6f), kPaint);
  Part(look, "Belly", P::Box, Vector3(0, 0.8f, 0.1f), Vector3(1.6f, 0.2f, 2.8f), kDark);
  // Slightly larger than the cabin, by 0.02 a side in width, so the two surfaces never coincide
  // and the band stays visible.
  Part(look, "Stripe", P::Box, Vector3(0, 1.25f, -0.1f), Vector3(1.94f, 0.18f, 2.62f), kStripe);
  Part(look, "Nose", P::Sphere, Vector3(0, 1.4f, 1.25f), Vector3(1.9f, 1.45f, 1.9f), kGlass);
  Part(look, "Chin", P::Sphere, Vector3(0, 1.0f, 1.2f), Vector3(1.7f, 0.7f, 1.5f), kPaint);
  Part(look, "EngineCowl", P::Box, Vector3(0, 2.35f, -0.5f), Vector3(1.2f, 0.5f, 2.0f), kPaint);
  Part(look, "Exhaust", P::Cylinder, Vector3(0, 2.4f, -1.6f), Vector3(0.4f, 0.3f, 0.4f), kDark,
       Quaternion::Euler(90, 0, 0));
  Part(look, "Boom", P::Cylinder, Vector3(0, 1.8f, -3.6f), Vector3(0.45f, 2.3f, 0.45f), kPaint,
       Quaternion::Euler(90, 0, 0));
  Part(look, "BoomStripe", P::Cylinder, Vector3(0, 1.8f, -4.6f), Vector3(0.47f, 0.15f, 0.47f),
       kStripe, Quaternion::Euler(90, 0, 0));
  Part(look, "Fin", P::Box, Vector3(0, 2.45f, -5.7f), Vector3(0.1f, 1.3f, 0.8f), kPaint,
       Quaternion::Euler(-20, 0, 0));
  Part(look, "Stabiliser", P::Box, Vector3(0, 1.85f, -5.1f), Vector3(1.8f, 0.08f, 0.45f), kPaint);
  Part(look, "Mast", P::Cylinder, Vector3(0, 2.8f, 0), Vector3(0.18f, 0.25f, 0.18f), kMetal);
  Part(look, "Beacon", P::Sphere, Vector3(0, 0.65f, -0.8f), Vector3(0.15f, 0.15f, 0.15f),
       Color(0.9f, 0.1f, 0.1f, 1.0f));

  // --- rotors, turned by the controller ---
  GameObject* mainRotor = Child(root, "MainRotor", Vector3(0, 3.08f, 0));
  Part(*mainRotor, "Hub", P::Cylinder, {}, Vector3(0.45f, 0.08f, 0.45f), kDark);
  // Each box runs right across the hub, so two of them at right angles make four blades. They are
  // children of the rotor, so turning its one transform turns them all.
  for (float yaw : {0.0f, 90.0f})
    Part(*mainRotor, "Blades", P::Box, Vector3(0, 0.02f, 0), Vector3(0.32f, 0.04f, 10.0f), kBlade,
         Quaternion::Euler(0, yaw, 0));
  // Set 0.2 to the right of the centre line, so the blades clear the fin, which is only 0.05 thick
  // on that side.
  GameObject* tailRotor = Child(root, "TailRotor", Vector3(0.2f, 2.3f, -5.9f));
  Part(*tailRotor, "Hub", P::Cylinder, {}, Vector3(0.2f, 0.06f, 0.2f), kDark,
       Quaternion::Euler(0, 0, 90));
  // These blades are rolled about X, the axis the hub's cylinder is laid along.
  for (float roll : {0.0f, 90.0f})
    Part(*tailRotor, "Blades", P::Box, Vector3(0.05f, 0, 0), Vector3(0.04f, 1.7f, 0.16f), kBlade,
         Quaternion::Euler(roll, 0, 0));

  auto* controller = root.AddComponent<HelicopterController>();
  controller->mainRotor = mainRotor->transform();
  controller->tailRotor = tailRotor->transform();
  controller->engineSound = parts::EngineLoop(root, "HeliEngine", 0.7f, false);

  auto* weapons = root.AddComponent<WeaponController>();
  // Both lists are filled in the same order, left then right, so an index means the same pod in
  // each. The owner is the helicopter's root, not the pod.
  for (auto [name, side] : {std::pair{"RocketPodLeft", -1.0f}, std::pair{"RocketPodRight", 1.0f}}) {
    Launcher* pod = RocketPod(root, name, side);
    pod->owner = root.transform();
    weapons->launchers.emplace_back(pod);
    controller->rocketLaunchers.emplace_back(pod->gameObject());
  }

  auto* heli = root.AddComponent<Helicopter>();
  heli->helicopterController = controller;
  heli->enterTrigger = TriggerNames::HelicopterEnter;
  heli->exitTrigger = TriggerNames::HelicopterExit;
  // The pilot sits front left, visible through the glass nose.
  auto* seat = Child(root, "Seat", Vector3(-0.45f, 1.55f, 0.6f));
  heli->sitPoint = seat->transform();
  // Stands 2.2 to the left and is yawed by 90 degrees, so it faces positive x, towards the cabin.
  heli->doorPoint =
      Child(root, "DoorPoint", Vector3(-2.2f, 1.0f, 0.6f), Quaternion::Euler(0, 90, 0))
          ->transform();
  // The hand targets hang below the seat and move with it. The left one ends up at (-0.7, 1.65,
  // 1.05) relative to the root.
  heli->iKPoints.leftHand = Child(*seat, "LeftHand", Vector3(-0.25f, 0.1f, 0.45f))->transform();
  heli->iKPoints.rightHand = Child(*seat, "RightHand", Vector3(0.2f, -0.05f, 0.5f))->transform();
  root.AddComponent<CarInteraction>();

  // Needs heli, so it comes after that component. The volume reaches 2.5 to each side, enough to
  // contain the door point at 2.2, and spans heights 0 to 2.8.
  parts::OfferVolume(root, heli, Vector3(0, 1.4f, 0), Vector3(5.0f, 2.8f, 6.0f));
  AddVehicleDamage(root);
}

}  // namespace

void RegisterHelicopterTemplate() {
  Resources::Register(kHelicopterTemplate, MakeTemplate("Helicopter", BuildHelicopter));
}

}  // namespace cs
