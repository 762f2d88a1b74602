/*
 * Builds four floating craft out of primitive shapes and registers each under the path it is later
 * loaded by, so RegisterBoatTemplates has to run before those paths are used. Each builder fills a
 * bare root: a Rigidbody, one plain box collider, a separate set of drawn parts, then the
 * components that float or drive it. Only BuildBoat makes a craft the player can board. It hands
 * the same engine, splash and camera objects to several components, so those are created before
 * the components that refer to them.
 */
#include "content/vehicles/boat_templates.h"

#include "content/city/city.h"
#include "content/damage/damage_parts.h"
#include "content/vehicles/craft_look.h"
#include "content/vehicles/craft_parts.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/core/resources.h"
#include "platform/packages/virtual_camera/virtual_camera.h"
#include "platform/packages/water/boat_engine.h"
#include "platform/packages/water/buoyancy.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/boat.h"
#include "vehicles/boat_physics_controller.h"
#include "vehicles/car_interaction.h"
#include "vehicles/my.h"
#include "vehicles/ship_controller.h"

namespace cs {

namespace {

using parts::Child;
using parts::Part;
using P = PrimitiveType;

constexpr Color kHullWhite{0.95f, 0.95f, 0.93f, 1.0f};
constexpr Color kHullRed{0.78f, 0.12f, 0.10f, 1.0f};
constexpr Color kDeck{0.55f, 0.38f, 0.22f, 1.0f};
constexpr Color kGlass{0.30f, 0.48f, 0.60f, 1.0f};
constexpr Color kDark{0.12f, 0.12f, 0.14f, 1.0f};
constexpr Color kNavy{0.10f, 0.16f, 0.32f, 1.0f};
constexpr Color kFoam{0.97f, 0.98f, 1.0f, 0.9f};
constexpr Color kSeat{0.85f, 0.82f, 0.75f, 1.0f};

// A solid box on the hull's own layer.
GameObject* Hull(GameObject& root, const char* name, Vector3 at, Vector3 size) {
  auto* go = Child(root, name, at);
  // Copies the layer the root has at this moment, so a builder that wants a special layer must set
  // it before calling Hull, as BuildBoat does.
  go->set_layer(root.layer());
  go->AddComponent<BoxCollider>()->set_size(size);
  return go;
}

// A pointed bow: a box turned by 45 degrees, squashed to the hull's width.
void Bow(GameObject& look, float z, float width, float y, float height, Color color) {
  GameObject* bow = Child(look, "Bow", Vector3(0, y, z));
  // A unit box turned by 45 degrees measures 1.414 corner to corner, so for width 2 the scale is
  // 1.414 and the diamond comes out 2 wide. The scale sits on the parent because on the turned box
  // itself it would stretch along the box's own sides and skew the point. The length is fixed: the
  // tip lies about 0.85 ahead of z.
  bow->transform()->set_localScale(Vector3(width / 1.414f, 1.0f, 1.2f));
  Part(*bow, "Point", P::Box, {}, Vector3(1.0f, height, 1.0f), color, Quaternion::Euler(0, 45, 0));
}

void BuildBoat(GameObject& root) {
  root.set_tag("Player");
  root.set_layer(kPlayerVehicleLayer);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(400.0f);
  rb->set_angularDrag(0.5f);
  // Below the middle of the hull box (0.5) and a little aft, which helps the boat stay upright.
  rb->set_centerOfMass(Vector3(0, 0.35f, -0.2f));
  // Centre 0.5 and height 1 put the underside at the root's origin, so placing the root places the
  // keel.
  Hull(root, "Body", Vector3(0, 0.5f, 0), Vector3(2.0f, 1.0f, 5.0f));

  GameObject& look = *Child(root, "Model", {});
  // Runs from z -2.5 to 1.6, where the bow is centred. The rear half of the diamond is buried in
  // this box and the front half shows, up to about 2.45, just inside the collider's end at 2.5.
  Part(look, "Hull", P::Box, Vector3(0, 0.45f, -0.45f), Vector3(2.0f, 0.9f, 4.1f), kHullWhite);
  Bow(look, 1.6f, 2.0f, 0.45f, 0.9f, kHullWhite);
  Part(look, "Boot", P::Box, Vector3(0, 0.12f, -0.2f), Vector3(1.96f, 0.24f, 4.5f), kHullRed);
  Part(look, "Stripe", P::Box, Vector3(0, 0.72f, -0.45f), Vector3(2.04f, 0.1f, 4.12f), kNavy);
  Part(look, "Deck", P::Box, Vector3(0, 0.91f, -0.7f), Vector3(1.75f, 0.04f, 3.2f), kDeck);
  Part(look, "Foredeck", P::Box, Vector3(0, 0.93f, 1.25f), Vector3(1.5f, 0.06f, 0.9f), kHullWhite);
  Part(look, "Console", P::Box, Vector3(-0.35f, 1.15f, 0.35f), Vector3(0.7f, 0.5f, 0.5f),
       kHullWhite);
  Part(look, "Windscreen", P::Box, Vector3(0, 1.35f, 0.65f), Vector3(1.7f, 0.45f, 0.05f), kGlass,
       Quaternion::Euler(-30, 0, 0));
  Part(look, "Wheel", P::Cylinder, Vector3(-0.35f, 1.45f, 0.15f), Vector3(0.35f, 0.03f, 0.35f),
       kDark, Quaternion::Euler(-60, 0, 0));
  for (float x : {-0.4f, 0.4f})
    Part(look, "Seat", P::Box, Vector3(x, 1.1f, -0.45f), Vector3(0.6f, 0.35f, 0.55f), kSeat);
  Part(look, "Bench", P::Box, Vector3(0, 1.1f, -1.75f), Vector3(1.6f, 0.35f, 0.5f), kSeat);

  auto* engine = root.AddComponent<BoatEngine>();
  engine->horsePower = 8.0f;
  engine->steeringTorque = 1.2f;
  // Just behind the hull's end at -2.5 and 0.1 above the keel, which is about 0.35 under water
  // when the boat floats level.
  engine->enginePoint = Child(root, "Propeller", Vector3(0, 0.1f, -2.6f))->transform();
  // An empty pivot holding cowl and leg, so that turning this one transform swings the whole
  // outboard.
  GameObject* outboard = Child(root, "Outboard", Vector3(0, 0.75f, -2.55f));
  Part(*outboard, "Cowl", P::Box, Vector3(0, 0.35f, -0.1f), Vector3(0.45f, 0.5f, 0.55f), kDark);
  Part(*outboard, "Leg", P::Box, Vector3(0, -0.3f, -0.1f), Vector3(0.15f, 0.9f, 0.2f), kDark);
  engine->engineModel = outboard->transform();

  auto* buoyancy = root.AddComponent<Buoyancy>();
  buoyancy->density = 450.0f;

  // At the waterline: the keel rides 0.45 under the surface.
  GameObject* splash = Child(root, "Splash", Vector3(0, 0.5f, -2.7f));
  // Kept apart from Splash because CraftLook overwrites this scale every frame. Boat is given
  // Splash, which holds both the spray and the engine sound.
  GameObject* spray = Child(*splash, "Spray", {});
  // These offsets are scaled along with the shapes. CraftLook stretches z from 0.5 to 2, so the
  // trail's centre moves from 1.7 behind the stern at rest to 6.8 at full speed.
  Part(*spray, "Wake", P::Sphere, Vector3(0, 0, -1.2f), Vector3(2.2f, 0.2f, 3.2f), kFoam);
  Part(*spray, "Trail", P::Sphere, Vector3(0, 0, -3.4f), Vector3(1.4f, 0.12f, 3.0f), kFoam);
  for (float x : {-0.7f, 0.7f})
    Part(*spray, "Plume", P::Sphere, Vector3(x, 0.2f, 0.0f), Vector3(0.7f, 0.5f, 1.0f), kFoam);
  // The engine is heard while the splash shows: while the boat is boarded.
  engine->engineSound = parts::EngineLoop(*splash, "BoatEngine", 0.6f, true);
  // The plane, propeller and wheels stay unset, so only the spray part of CraftLook runs here.
  auto* craft = root.AddComponent<CraftLook>();
  craft->boat = engine;
  craft->spray = spray->transform();

  GameObject* view = Child(root, "BoatVirtualCamera", Vector3(0, 3.5f, -9));
  auto* lens = view->AddComponent<VirtualCamera>();
  lens->follow = root.transform();
  // Same numbers as the child's own position above, so the camera starts where following holds it;
  // change both together.
  lens->followOffset = Vector3(0, 3.5f, -9.0f);
  lens->fieldOfView = 80.0f;
  lens->priority = 20;

  auto* boat = root.AddComponent<Boat>();
  boat->engine = engine;
  boat->splashParticle = splash;
  boat->boatVirtualCamera = view;
  boat->cam = lens;
  boat->enterTrigger = TriggerNames::BoatEnter;
  boat->exitTrigger = TriggerNames::BoatExit;
  // The hand points hang under the seat and move with it. They end up at about x -0.55 and -0.25,
  // y 1.5, z 0.1, on either side of the steering wheel.
  auto* seat = Child(root, "Seat", Vector3(-0.4f, 1.55f, -0.45f));
  boat->sitPoint = seat->transform();
  // Starboard, where a jetty or the shore is when the boat lies alongside.
  boat->doorPoint =
      Child(root, "DoorPoint", Vector3(2.3f, 1.75f, -0.3f), Quaternion::Euler(0, -90, 0))
          ->transform();
  boat->iKPoints.leftHand = Child(*seat, "LeftHand", Vector3(-0.15f, -0.05f, 0.55f))->transform();
  boat->iKPoints.rightHand = Child(*seat, "RightHand", Vector3(0.15f, -0.05f, 0.55f))->transform();
  root.AddComponent<CarInteraction>();

  // Shifted to starboard: the box spans x from -3.0 to 4.6, reaching 2 past the hull to port but
  // 3.6 to starboard, which takes in the door point at 2.3 and most of the jetty's head.
  parts::OfferVolume(root, boat, Vector3(0.8f, 1.0f, 0), Vector3(7.6f, 3.2f, 7.5f));
  AddVehicleDamage(root);
}

// The ship gets no seat, door point or trigger volume, so it is not offered to the player for
// boarding.
void BuildShip(GameObject& root) {
  auto* rb = root.AddComponent<Rigidbody>();
  // Light for its size: the ship's thrust and rudder work in small forces.
  rb->set_mass(8.0f);
  rb->set_angularDrag(0.6f);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  // Half a unit below the middle of the hull box, so the weight pulls the ship upright despite its
  // tall bridge and mast.
  rb->set_centerOfMass(Vector3(0, 0.6f, 0));
  Hull(root, "Hull", Vector3(0, 1.1f, 0), Vector3(5.0f, 2.2f, 20.0f));

  GameObject& look = *Child(root, "Model", {});
  Part(look, "Hull", P::Box, Vector3(0, 1.1f, -1.0f), Vector3(5.0f, 2.2f, 18.0f), kNavy);
  Bow(look, 8.0f, 5.0f, 1.1f, 2.2f, kNavy);
  Part(look, "Boot", P::Box, Vector3(0, 0.3f, -0.5f), Vector3(4.96f, 0.6f, 19.0f), kHullRed);
  Part(look, "Deck", P::Box, Vector3(0, 2.22f, -1.0f), Vector3(4.6f, 0.06f, 17.6f), kDeck);
  Part(look, "Bridge", P::Box, Vector3(0, 3.4f, -6.0f), Vector3(4.0f, 2.3f, 3.5f), kHullWhite);
  Part(look, "BridgeWindows", P::Box, Vector3(0, 3.9f, -4.24f), Vector3(3.6f, 0.6f, 0.05f), kGlass);
  Part(look, "Funnel", P::Cylinder, Vector3(0, 5.2f, -6.8f), Vector3(1.2f, 0.9f, 1.2f), kHullRed);
  Part(look, "FunnelTop", P::Cylinder, Vector3(0, 6.15f, -6.8f), Vector3(1.22f, 0.1f, 1.22f),
       kDark);
  Part(look, "Mast", P::Cylinder, Vector3(0, 5.2f, 4.0f), Vector3(0.18f, 2.6f, 0.18f), kDark);
  Part(look, "Yard", P::Box, Vector3(0, 6.6f, 4.0f), Vector3(2.4f, 0.1f, 0.1f), kDark);
  Color crates[] = {{0.85f, 0.45f, 0.10f, 1}, {0.15f, 0.55f, 0.30f, 1}, {0.80f, 0.75f, 0.15f, 1}};
  // Crates alternate sides: x -0.9, 0.9, -0.9 at z 0.5, 2.9 and 5.3. The step of 2.4 leaves 0.2
  // between crates 2.2 long, and their undersides at 2.25 rest on the deck's top. The loop count
  // must match the colour array.
  for (int i = 0; i < 3; ++i)
    Part(look, "Cargo", P::Box, Vector3(i == 1 ? 0.9f : -0.9f, 2.9f, 0.5f + 2.4f * i),
         Vector3(1.6f, 1.3f, 2.2f), crates[i]);

  auto* buoyancy = root.AddComponent<Buoyancy>();
  buoyancy->density = 400.0f;
  buoyancy->initOnStart = true;
  auto* ship = root.AddComponent<ShipController>();
  // Assigned first because the next line reads it back to attach the blade.
  ship->oRudder = Child(root, "Rudder", Vector3(0, 0.4f, -10.0f));
  Part(*ship->oRudder.get(), "Blade", P::Box, {}, Vector3(0.12f, 1.2f, 1.0f), kDark);
}

void BuildJetBoat(GameObject& root) {
  auto* rb = root.AddComponent<Rigidbody>();
  // A kinematic body ignores gravity and forces, so there is no mass or Buoyancy to set, and
  // physics alone never changes the height it was placed at.
  rb->set_isKinematic(true);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  Hull(root, "Hull", Vector3(0, 0.3f, 0), Vector3(1.1f, 0.6f, 2.8f));
  GameObject& look = *Child(root, "Model", {});
  Part(look, "Hull", P::Box, Vector3(0, 0.25f, -0.3f), Vector3(1.1f, 0.5f, 2.2f),
       Color(0.95f, 0.80f, 0.10f, 1));
  Bow(look, 0.9f, 1.1f, 0.25f, 0.5f, Color(0.95f, 0.80f, 0.10f, 1));
  Part(look, "Saddle", P::Box, Vector3(0, 0.6f, -0.5f), Vector3(0.45f, 0.25f, 1.1f), kDark);
  Part(look, "Bars", P::Box, Vector3(0, 0.85f, 0.35f), Vector3(0.8f, 0.06f, 0.06f), kDark);
  Part(look, "Stem", P::Box, Vector3(0, 0.7f, 0.4f), Vector3(0.12f, 0.35f, 0.12f), kDark);
  root.AddComponent<My>();
}

void BuildBuoy(GameObject& root) {
  // The float keeps the buoy's top about a unit above the water, its drum half under.
  auto* rb = root.AddComponent<Rigidbody>();
  rb->set_mass(40.0f);
  rb->set_drag(1.5f);
  rb->set_angularDrag(2.0f);
  // At the drum's centre, a unit under the root, so the cage and lamp stay on top.
  rb->set_centerOfMass(Vector3(0, -1.0f, 0));
  // Carries the collider only; the second "Drum" below is the drawn one. The box spans y -1.5 to
  // -0.5, so a root placed one unit above the water leaves it half submerged.
  Child(root, "Drum", Vector3(0, -1.0f, 0))
      ->AddComponent<BoxCollider>()
      ->set_size(Vector3(0.9f, 1.0f, 0.9f));
  Part(root, "Drum", P::Cylinder, Vector3(0, -1.02f, 0), Vector3(0.9f, 0.5f, 0.9f), kHullRed);
  Part(root, "Band", P::Cylinder, Vector3(0, -0.62f, 0), Vector3(0.92f, 0.1f, 0.92f), kHullWhite);
  Part(root, "Cage", P::Cylinder, Vector3(0, -0.2f, 0), Vector3(0.12f, 0.4f, 0.12f), kDark);
  Part(root, "Lamp", P::Sphere, Vector3(0, 0.3f, 0), Vector3(0.3f, 0.3f, 0.3f),
       Color(1.0f, 0.85f, 0.3f, 1));
  auto* floater = root.AddComponent<BoatPhysicsController>();
  // A bit mask, not a layer number: layer 4, for example, would give 16.
  floater->surfaceLayer = 1 << kCityWaterLayer;
}

}  // namespace

void RegisterBoatTemplates() {
  // These names belong to the templates; placed copies are renamed, which is how "Boat" and
  // "Boat2" come from one template.
  Resources::Register(kBoatTemplate, MakeTemplate("Boat", BuildBoat));
  Resources::Register(kShipTemplate, MakeTemplate("Ship", BuildShip));
  Resources::Register(kJetBoatTemplate, MakeTemplate("JetBoat", BuildJetBoat));
  Resources::Register(kBuoyTemplate, MakeTemplate("Buoy", BuildBuoy));
}

}  // namespace cs
