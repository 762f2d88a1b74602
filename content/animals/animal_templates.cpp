/*
 * Builds the horse, elephant, dog, deer and boar from simple shapes, registers them as templates
 * and places them in the scene. Each Build function first makes a "Model" child with the drawn
 * parts and legs, then passes it to Rideable or Wild, which add the working components to the
 * root. That split matters: AnimalGait moves the model and the legs, while the root is moved by
 * the motor or the navigation agent. Rideable returns the animal so that a kind can change values
 * afterwards; Wild takes all its differences as arguments. Heights are measured from the root,
 * which stands at ground level.
 */
#include "content/animals/animal_templates.h"

#include <memory>
#include <vector>

#include "animals/animal_ai.h"
#include "animals/controlable_animal.h"
#include "content/animals/animal_gait.h"
#include "content/vehicles/vehicle_parts.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/packages/character_motor/kinematic_character_motor.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/vehicle_trigger.h"

namespace cs {

namespace {

// These colours are shared beyond the part they name: kEye also paints the dog's nose, and
// kBlanket the elephant's howdah and the dog's collar.
constexpr Color kEye{0.05f, 0.04f, 0.04f, 1.0f};
constexpr Color kLeather{0.35f, 0.20f, 0.10f, 1.0f};
constexpr Color kBlanket{0.70f, 0.12f, 0.12f, 1.0f};
constexpr Color kGold{0.92f, 0.72f, 0.20f, 1.0f};
constexpr Color kIvory{0.95f, 0.93f, 0.85f, 1.0f};

using parts::Part;
using parts::Pivot;

// A leg hanging from `hip`: `length` long, with a hoof (or paw) at its foot.
AnimalGait::Limb Leg(GameObject& model, const char* name, Vector3 hip, float length,
                     float thickness, Color coat, Color foot, float phase) {
  // All three parts hang from this pivot at the hip, so the gait swings the whole leg by turning
  // one transform.
  auto* pivot = Pivot(model, name, hip);
  Part(*pivot, "Upper", Vector3(0, -length * 0.2f, 0), {}, PrimitiveType::Capsule,
       Vector3(thickness * 1.5f, length * 0.22f, thickness * 1.6f), coat);
  // Shifted down by half the leg's length, so that it is centred between hip and ground.
  Part(*pivot, "Shank", {}, {}, PrimitiveType::Cylinder,
       Vector3(thickness, length * 0.5f, thickness), coat, Vector3(0, -length * 0.5f, 0));
  // The foot is 0.08 high and its middle is 0.04 above the leg's end, which puts the sole exactly
  // at the end. For the horse's 1.12 leg the middle is at -1.08 and the sole at -1.12.
  Part(*pivot, "Foot", Vector3(0, -length + 0.04f, 0.02f), {}, PrimitiveType::Box,
       Vector3(thickness * 1.3f, 0.08f, thickness * 1.45f), foot);
  return {pivot->transform(), phase, 1.0f};
}

// Four legs in diagonal pairs: front-left with back-right, front-right with back-left.
std::vector<AnimalGait::Limb> FourLegs(GameObject& model, float halfWidth, float frontZ,
                                       float backZ, float hipHeight, float thickness, Color coat,
                                       Color foot) {
  // The hip height is also passed as the leg's length, so the feet touch the model's y = 0
  // whatever the height. Phases 0 and 0.5 are half a cycle apart, which makes one diagonal pair
  // swing forward while the other swings back.
  return {Leg(model, "LegFL", Vector3(-halfWidth, hipHeight, frontZ), hipHeight, thickness, coat,
              foot, 0.0f),
          Leg(model, "LegFR", Vector3(halfWidth, hipHeight, frontZ), hipHeight, thickness, coat,
              foot, 0.5f),
          Leg(model, "LegBL", Vector3(-halfWidth, hipHeight, backZ), hipHeight, thickness, coat,
              foot, 0.5f),
          Leg(model, "LegBR", Vector3(halfWidth, hipHeight, backZ), hipHeight, thickness, coat,
              foot, 0.0f)};
}

// Places a mirrored pair at plus and minus halfWidth. The x of `at` is not used; only its height
// and depth count.
void Eyes(GameObject& head, float halfWidth, Vector3 at, float size) {
  for (float side : {-1.0f, 1.0f})
    Part(head, "Eye", Vector3(side * halfWidth, at.y, at.z), {}, PrimitiveType::Sphere,
         Vector3(size, size, size), kEye);
}

// Created on first use and then shared by the horse, elephant and dog, so a change to a state or
// threshold here affects all three.
std::shared_ptr<AnimatorController> RideableAnimations() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Rideable");
    a->AddBool("ActiveControl");
    a->AddFloat("Movement");
    a->AddTrigger("Jump");
    // The trigger and the state added below are both called "Die". AnimalGait looks for the state
    // by that name to make the body fall, so renaming the state would leave a dead animal
    // standing.
    a->AddTrigger("Die");
    a->AddState("Idle", 2.0f);
    a->AddState("Walk", 1.0f);
    a->AddState("Gallop", 0.6f);
    a->AddState("Jump", 0.7f).loop = false;
    a->AddState("Die", 2.0f).loop = false;
    // There is no direct step from Idle to Gallop: a Movement of 7 goes to Walk first and then on.
    // Both comparisons are strict, so a value of exactly 0.5 or 6 leaves the current state as it
    // is.
    a->AddTransition("Idle", "Walk").When(AnimatorConditionMode::Greater, "Movement", 0.5f);
    a->AddTransition("Walk", "Idle").When(AnimatorConditionMode::Less, "Movement", 0.5f);
    a->AddTransition("Walk", "Gallop").When(AnimatorConditionMode::Greater, "Movement", 6.0f);
    a->AddTransition("Gallop", "Walk").When(AnimatorConditionMode::Less, "Movement", 6.0f);
    // Reachable from every other state. Without canTransitionToSelf = false, a second trigger
    // could start the death again from its beginning.
    a->AddAnyStateTransition("Die").When(AnimatorConditionMode::If, "Die").canTransitionToSelf =
        false;
    a->AddAnyStateTransition("Jump").When(AnimatorConditionMode::If, "Jump");
    // Jump ends when its own time has run out, not when the animal lands, and goes to Idle even at
    // speed; Movement then leads it back to Walk.
    a->AddTransition("Jump", "Idle").ExitTime(1.0f);
    a->ikPass = false;
    return a;
  }();
  return c;
}

// The smaller controller for animals that are not ridden, again shared by all that use it. No
// transition leaves Die, so a dead animal stays in that state, and the gait keeps it lying down.
std::shared_ptr<AnimatorController> WildAnimations() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Wild");
    a->AddFloat("Movement");
    a->AddTrigger("Die");
    a->AddState("Idle", 2.0f);
    a->AddState("Walk", 1.0f);
    a->AddState("Die", 2.0f).loop = false;
    a->AddTransition("Idle", "Walk").When(AnimatorConditionMode::Greater, "Movement", 0.5f);
    a->AddTransition("Walk", "Idle").When(AnimatorConditionMode::Less, "Movement", 0.5f);
    a->AddAnyStateTransition("Die").When(AnimatorConditionMode::If, "Die").canTransitionToSelf =
        false;
    a->ikPass = false;
    return a;
  }();
  return c;
}

// What every rideable animal has: the motor capsule, the animal itself on its root, the enter
// volume, the seat and the door point, and the gait over its drawn model.
struct RideableShape {
  // Measurements in the root's space. `seat` is a point, `doorSide` a distance to the animal's
  // left, and `volume` the full size of the box in which the player can get on.
  float capsuleRadius;
  float capsuleHeight;
  Vector3 seat;
  float doorSide;
  Vector3 volume;
};

ControlableAnimal* Rideable(GameObject& root, const RideableShape& shape, GameObject& model,
                            std::vector<AnimalGait::Limb> legs, float stride) {
  // The model and legs must already exist, since the gait at the end takes them over. The kinds
  // change speeds, health and sounds on the returned animal, after these common values are in
  // place.
  auto* motor = root.AddComponent<KinematicCharacterMotor>();
  motor->CapsuleRadius = shape.capsuleRadius;
  motor->CapsuleHeight = shape.capsuleHeight;
  // Half the height lifts the capsule so that its bottom is at the root: for the horse, 2.2 high,
  // the offset is 1.1.
  motor->CapsuleYOffset = shape.capsuleHeight * 0.5f;
  motor->MaxStepHeight = 0.4f;
  auto* animator = root.AddComponent<Animator>();
  animator->set_runtimeAnimatorController(RideableAnimations());

  auto* animal = root.AddComponent<ControlableAnimal>();
  animal->Motor = motor;
  animal->animator = animator;
  // Ridden like a horse: it turns to where it is steered, not to the camera's heading.
  animal->orientationMethod = OrientationMethod::TowardsMovement;
  animal->JumpPreGroundingGraceTime = 0.15f;
  animal->JumpPostGroundingGraceTime = 0.15f;
  // The rider gets on and off with the triggers used for bikes, so these animals need none of
  // their own on the rider's side.
  animal->enterTrigger = TriggerNames::BikeEnter;
  animal->exitTrigger = TriggerNames::BikeExit;
  // Climbing on: a short step up and onto the back.
  animal->beforeDoorOpen = 0.3f;
  animal->afterDoorOpen = 0.1f;
  animal->sittingTime = 0.8f;
  animal->beforeDoorOpenExit = 0.3f;
  animal->afterDoorOpenExit = 0.8f;

  // The seat hangs from the root and not from the model, so the bobbing of the gait and the fall
  // on death do not move the seat point.
  auto* seat = Pivot(root, "Seat", shape.seat);
  animal->sitPoint = seat->transform();
  // On the left side, one unit up. Each kind passes half the width of its enter volume, such as
  // 1.3 for the horse's 2.6, so the point lies on the side face of that box and outside the
  // motor's capsule.
  animal->doorPoint = Pivot(root, "DoorPoint", Vector3(-shape.doorSide, 1.0f, 0.0f))->transform();
  // The hand points are children of the seat and so follow its height from kind to kind: 0.18 to
  // each side and 0.45 ahead of it.
  animal->iKPoints.leftHand = Pivot(*seat, "LeftHand", Vector3(-0.18f, 0.0f, 0.45f))->transform();
  animal->iKPoints.rightHand = Pivot(*seat, "RightHand", Vector3(0.18f, 0.0f, 0.45f))->transform();

  // Raised by half its height so that the box stands on the ground: the elephant's, 3.8 high, has
  // its middle at 1.9.
  auto* volume = Pivot(root, "EnterTrigger", Vector3(0, shape.volume.y * 0.5f, 0));
  auto* box = volume->AddComponent<BoxCollider>();
  box->set_size(shape.volume);
  // As a trigger the box reports the player without blocking the way; VehicleTrigger then knows
  // which animal it belongs to.
  box->set_isTrigger(true);
  volume->AddComponent<VehicleTrigger>()->vehicle = animal;

  auto* gait = root.AddComponent<AnimalGait>();
  gait->model = model.transform();
  gait->limbs = std::move(legs);
  // Given directly, so the gait does not have to search for an animator in Start.
  gait->animator = animator;
  gait->strideLength = stride;
  gait->fullSwingSpeed = 5.0f;
  return animal;
}

// Faces along +z, as the other animals do, with the head at positive z and the tail at negative z.
// Only the sound is set after Rideable, so speed, health and jump keep the defaults of
// ControlableAnimal.
void BuildHorse(GameObject& root) {
  const Color coat{0.55f, 0.32f, 0.16f, 1.0f};
  const Color dark{0.16f, 0.10f, 0.07f, 1.0f};
  auto* model = Pivot(root, "Model", {});
  // A capsule stands upright by default; turning it 90 degrees about x lays it along the length of
  // the animal.
  Part(*model, "Body", Vector3(0, 1.35f, 0), Vector3(90, 0, 0), PrimitiveType::Capsule,
       Vector3(0.72f, 0.95f, 0.78f), coat);
  Part(*model, "Chest", Vector3(0, 1.32f, 0.62f), {}, PrimitiveType::Sphere,
       Vector3(0.74f, 0.82f, 0.7f), coat);
  Part(*model, "Rump", Vector3(0, 1.38f, -0.62f), {}, PrimitiveType::Sphere,
       Vector3(0.76f, 0.8f, 0.72f), coat);
  Part(*model, "Neck", Vector3(0, 1.78f, 0.92f), Vector3(35, 0, 0), PrimitiveType::Capsule,
       Vector3(0.32f, 0.42f, 0.4f), coat);
  Part(*model, "Mane", Vector3(0, 1.92f, 0.82f), Vector3(35, 0, 0), PrimitiveType::Box,
       Vector3(0.07f, 0.8f, 0.16f), dark);
  // Muzzle, ears and eyes are placed in the head's own space, so they share its 38 degree tilt and
  // follow if the head is moved.
  auto* head = Part(*model, "Head", Vector3(0, 2.16f, 1.3f), Vector3(38, 0, 0), PrimitiveType::Box,
                    Vector3(0.26f, 0.28f, 0.66f), coat, Vector3(0, 0, 0.12f));
  Part(*head, "Muzzle", Vector3(0, -0.02f, 0.44f), {}, PrimitiveType::Box,
       Vector3(0.24f, 0.22f, 0.16f), dark);
  for (float side : {-1.0f, 1.0f})
    Part(*head, "Ear", Vector3(side * 0.09f, 0.2f, -0.12f), Vector3(-20, 0, 0), PrimitiveType::Box,
         Vector3(0.06f, 0.18f, 0.06f), coat);
  Eyes(*head, 0.14f, Vector3(0, 0.06f, 0.08f), 0.06f);
  auto* tail = Pivot(*model, "Tail", Vector3(0, 1.55f, -1.05f), Vector3(25, 0, 0));
  Part(*tail, "Hair", {}, {}, PrimitiveType::Cylinder, Vector3(0.12f, 0.38f, 0.12f), dark,
       Vector3(0, -0.38f, 0));
  // Saddle, blanket and stirrups.
  Part(*model, "Blanket", Vector3(0, 1.73f, -0.05f), {}, PrimitiveType::Box,
       Vector3(0.8f, 0.05f, 0.8f), kBlanket);
  Part(*model, "Saddle", Vector3(0, 1.8f, -0.05f), {}, PrimitiveType::Box,
       Vector3(0.56f, 0.12f, 0.62f), kLeather);
  Part(*model, "Pommel", Vector3(0, 1.9f, 0.2f), {}, PrimitiveType::Box,
       Vector3(0.18f, 0.12f, 0.1f), kLeather);
  for (float side : {-1.0f, 1.0f})
    Part(*model, "Stirrup", Vector3(side * 0.4f, 1.3f, -0.02f), {}, PrimitiveType::Box,
         Vector3(0.04f, 0.3f, 0.05f), kLeather, Vector3(0, 0.15f, 0));
  auto legs = FourLegs(*model, 0.22f, 0.66f, -0.68f, 1.12f, 0.15f, coat, dark);

  // In order: capsule radius and height, seat point, door distance and enter volume. The seat at
  // 2.0 is a little above the saddle, whose top is at 1.8 + 0.06 = 1.86. The last number is the
  // ground covered per leg cycle.
  ControlableAnimal* horse =
      Rideable(root, {0.6f, 2.2f, Vector3(0, 2.0f, -0.05f), 1.3f, Vector3(2.6f, 2.6f, 3.6f)},
               *model, std::move(legs), 2.2f);
  horse->enterSound = AudioClip::Create("HorseNeigh", 1.3f);
}

void BuildElephant(GameObject& root) {
  const Color skin{0.52f, 0.52f, 0.55f, 1.0f};
  const Color ear{0.58f, 0.50f, 0.52f, 1.0f};
  const Color nail{0.80f, 0.78f, 0.72f, 1.0f};
  auto* model = Pivot(root, "Model", {});
  Part(*model, "Body", Vector3(0, 2.35f, -0.1f), Vector3(90, 0, 0), PrimitiveType::Capsule,
       Vector3(2.0f, 1.35f, 2.0f), skin);
  auto* head = Part(*model, "Head", Vector3(0, 3.0f, 1.55f), {}, PrimitiveType::Sphere,
                    Vector3(1.35f, 1.35f, 1.25f), skin);
  for (float side : {-1.0f, 1.0f}) {
    // The yaw changes sign with the side, so the two ears mirror each other instead of turning the
    // same way.
    Part(*head, "Ear", Vector3(side * 0.78f, 0.0f, -0.25f), Vector3(0, side * 25.0f, 0),
         PrimitiveType::Box, Vector3(0.12f, 1.15f, 1.0f), ear);
    Part(*head, "Tusk", Vector3(side * 0.32f, -0.55f, 0.5f), Vector3(70, 0, 0),
         PrimitiveType::Cylinder, Vector3(0.1f, 0.32f, 0.1f), kIvory, Vector3(0, 0.25f, 0));
  }
  Eyes(*head, 0.45f, Vector3(0, 0.2f, 0.5f), 0.1f);
  // The three trunk pieces are all children of the head, not of each other. Each has its own
  // position and a growing tilt, so moving one means adjusting the next by hand to keep the trunk
  // joined.
  Part(*head, "TrunkTop", Vector3(0, -0.45f, 0.62f), Vector3(-8, 0, 0), PrimitiveType::Cylinder,
       Vector3(0.36f, 0.34f, 0.36f), skin, Vector3(0, -0.2f, 0));
  Part(*head, "TrunkMiddle", Vector3(0, -1.1f, 0.68f), Vector3(-12, 0, 0), PrimitiveType::Cylinder,
       Vector3(0.28f, 0.32f, 0.28f), skin, Vector3(0, -0.15f, 0));
  Part(*head, "TrunkTip", Vector3(0, -1.62f, 0.82f), Vector3(-40, 0, 0), PrimitiveType::Cylinder,
       Vector3(0.22f, 0.22f, 0.22f), skin, Vector3(0, -0.1f, 0));
  auto* tail = Pivot(*model, "Tail", Vector3(0, 2.6f, -1.75f), Vector3(15, 0, 0));
  Part(*tail, "Tail", {}, {}, PrimitiveType::Cylinder, Vector3(0.08f, 0.45f, 0.08f), skin,
       Vector3(0, -0.45f, 0));
  // The howdah: a cloth over the back and a seat box with gold edges.
  Part(*model, "Cloth", Vector3(0, 3.05f, -0.1f), {}, PrimitiveType::Box,
       Vector3(2.12f, 0.9f, 1.5f), Color(0.45f, 0.12f, 0.55f, 1.0f));
  // The box's top is at 3.55 + 0.225 = 3.775. The rim, from 3.76 to 3.84, overlaps it slightly and
  // leaves no gap, and the seat point at 4.1 is above both.
  Part(*model, "Howdah", Vector3(0, 3.55f, -0.1f), {}, PrimitiveType::Box,
       Vector3(1.3f, 0.45f, 1.2f), kBlanket);
  Part(*model, "Rim", Vector3(0, 3.8f, -0.1f), {}, PrimitiveType::Box, Vector3(1.4f, 0.08f, 1.3f),
       kGold);
  auto legs = FourLegs(*model, 0.62f, 0.8f, -0.95f, 1.6f, 0.55f, skin, nail);

  ControlableAnimal* elephant =
      Rideable(root, {1.25f, 3.8f, Vector3(0, 4.1f, -0.1f), 2.3f, Vector3(4.6f, 3.8f, 5.6f)},
               *model, std::move(legs), 2.6f);
  elephant->health = 150.0f;
  // Above the gait's fullSwingSpeed of 5, so at top speed the swing is already at its limit and
  // only the pace of the legs still rises: 6 / 2.6 is about 2.3 cycles a second.
  elephant->MaxStableMoveSpeed = 6.0f;
  elephant->JumpUpSpeed = 7.0f;
  elephant->JumpScalableForwardSpeed = 4.0f;
  elephant->OrientationSharpness = 4.0f;
  elephant->enterSound = AudioClip::Create("ElephantTrumpet", 1.8f);
}

// Large enough to ride, with the saddle at a height of 1.42, and built in the same order as the
// other two mounts.
void BuildDog(GameObject& root) {
  const Color coat{0.86f, 0.66f, 0.34f, 1.0f};
  const Color dark{0.30f, 0.20f, 0.12f, 1.0f};
  auto* model = Pivot(root, "Model", {});
  Part(*model, "Body", Vector3(0, 1.05f, -0.05f), Vector3(90, 0, 0), PrimitiveType::Capsule,
       Vector3(0.62f, 0.68f, 0.62f), coat);
  Part(*model, "Chest", Vector3(0, 1.08f, 0.42f), {}, PrimitiveType::Sphere,
       Vector3(0.66f, 0.7f, 0.62f), Color(0.95f, 0.85f, 0.65f, 1.0f));
  auto* head = Part(*model, "Head", Vector3(0, 1.5f, 0.8f), {}, PrimitiveType::Box,
                    Vector3(0.44f, 0.4f, 0.46f), coat);
  Part(*head, "Snout", Vector3(0, -0.08f, 0.32f), {}, PrimitiveType::Box,
       Vector3(0.24f, 0.2f, 0.28f), Color(0.95f, 0.85f, 0.65f, 1.0f));
  Part(*head, "Nose", Vector3(0, -0.02f, 0.47f), {}, PrimitiveType::Sphere,
       Vector3(0.1f, 0.08f, 0.06f), kEye);
  // The roll is mirrored by side, so both ears lean away from the head's middle line in the same
  // way.
  for (float side : {-1.0f, 1.0f})
    Part(*head, "Ear", Vector3(side * 0.24f, 0.08f, -0.06f), Vector3(0, 0, side * 18.0f),
         PrimitiveType::Box, Vector3(0.08f, 0.3f, 0.18f), dark, Vector3(0, -0.08f, 0));
  Eyes(*head, 0.12f, Vector3(0, 0.08f, 0.23f), 0.06f);
  Part(*model, "Collar", Vector3(0, 1.32f, 0.62f), Vector3(35, 0, 0), PrimitiveType::Cylinder,
       Vector3(0.5f, 0.04f, 0.5f), kBlanket);
  auto* tail = Pivot(*model, "Tail", Vector3(0, 1.2f, -0.72f), Vector3(-45, 0, 0));
  Part(*tail, "Tail", {}, {}, PrimitiveType::Cylinder, Vector3(0.08f, 0.25f, 0.08f), coat,
       Vector3(0, 0.25f, 0));
  Part(*model, "Saddle", Vector3(0, 1.42f, -0.08f), {}, PrimitiveType::Box,
       Vector3(0.5f, 0.1f, 0.5f), kLeather);
  auto legs = FourLegs(*model, 0.2f, 0.45f, -0.52f, 0.85f, 0.15f, coat, dark);

  ControlableAnimal* dog =
      Rideable(root, {0.5f, 1.6f, Vector3(0, 1.85f, -0.08f), 1.1f, Vector3(2.2f, 2.2f, 2.8f)},
               *model, std::move(legs), 1.5f);
  // With a stride of 1.5, top speed means 9 / 1.5 = 6 leg cycles a second. A higher speed without
  // a longer stride would make the legs whirl.
  dog->MaxStableMoveSpeed = 9.0f;
  dog->health = 60.0f;
  dog->enterSound = AudioClip::Create("DogBark", 0.6f);
}

// What every wild animal has: agent, brain, call, animation, gait and a solid body for weapons.
void Wild(GameObject& root, GameObject& model, std::vector<AnimalGait::Limb> legs, float radius,
          float height, float speed, const char* call, float stride) {
  // Kinematic, because the navigation agent moves the animal; forces and gravity would otherwise
  // work against it.
  auto* body = root.AddComponent<Rigidbody>();
  body->set_isKinematic(true);
  auto* capsule = root.AddComponent<CapsuleCollider>();
  capsule->set_radius(radius);
  capsule->set_height(height);
  // Centred at half the height, so the capsule stands on the root: a deer 1.5 high has its centre
  // at 0.75.
  capsule->set_center(Vector3(0, height * 0.5f, 0));
  auto* agent = root.AddComponent<NavMeshAgent>();
  // The agent has the same radius and height as the collider, so the room it keeps on its path
  // matches the body that can be hit.
  agent->set_radius(radius);
  agent->set_height(height);
  agent->set_angularSpeed(240.0f);
  agent->set_acceleration(6.0f);
  auto* animator = root.AddComponent<Animator>();
  animator->set_runtimeAnimatorController(WildAnimations());
  auto* voice = root.AddComponent<AudioSource>();
  voice->set_clip(AudioClip::Create(call, 1.2f));
  // Silent until something plays the source, which is handed to AnimalAI below. A spatial blend of
  // 1 makes the call fully positional, so it fades with distance.
  voice->set_playOnAwake(false);
  voice->set_spatialBlend(1.0f);
  auto* ai = root.AddComponent<AnimalAI>();
  // The walking speed goes to AnimalAI; it is not set on the agent here.
  ai->speed = speed;
  ai->agent = agent;
  ai->animator = animator;
  ai->audioSource = voice;
  auto* gait = root.AddComponent<AnimalGait>();
  gait->model = model.transform();
  gait->limbs = std::move(legs);
  gait->animator = animator;
  gait->strideLength = stride;
  // The same speed that the brain is given, so the legs reach their full swing just as the animal
  // reaches its pace. Changing one without the other would make it shuffle or swing at full width
  // too early.
  gait->fullSwingSpeed = speed;
}

void BuildDeer(GameObject& root) {
  const Color coat{0.62f, 0.42f, 0.24f, 1.0f};
  const Color pale{0.93f, 0.88f, 0.80f, 1.0f};
  const Color antler{0.55f, 0.48f, 0.38f, 1.0f};
  auto* model = Pivot(root, "Model", {});
  Part(*model, "Body", Vector3(0, 0.98f, 0), Vector3(90, 0, 0), PrimitiveType::Capsule,
       Vector3(0.42f, 0.58f, 0.46f), coat);
  Part(*model, "Neck", Vector3(0, 1.3f, 0.55f), Vector3(25, 0, 0), PrimitiveType::Capsule,
       Vector3(0.18f, 0.28f, 0.2f), coat);
  auto* head = Part(*model, "Head", Vector3(0, 1.62f, 0.72f), Vector3(20, 0, 0), PrimitiveType::Box,
                    Vector3(0.18f, 0.2f, 0.38f), coat, Vector3(0, 0, 0.06f));
  Eyes(*head, 0.09f, Vector3(0, 0.04f, 0.06f), 0.04f);
  for (float side : {-1.0f, 1.0f}) {
    Part(*head, "Ear", Vector3(side * 0.13f, 0.12f, -0.08f), Vector3(0, 0, side * -50.0f),
         PrimitiveType::Box, Vector3(0.05f, 0.14f, 0.04f), coat);
    // The antler is kept in a variable so that the tine can be its child: the tine's position is
    // measured along the antler and leans with it.
    auto* beam =
        Part(*head, "Antler", Vector3(side * 0.06f, 0.12f, -0.04f), Vector3(-15, 0, side * -20.0f),
             PrimitiveType::Cylinder, Vector3(0.035f, 0.22f, 0.035f), antler, Vector3(0, 0.22f, 0));
    Part(*beam, "Tine", Vector3(0, 0.25f, 0), Vector3(45, 0, 0), PrimitiveType::Cylinder,
         Vector3(0.03f, 0.1f, 0.03f), antler, Vector3(0, 0.1f, 0));
  }
  Part(*model, "Tail", Vector3(0, 1.08f, -0.58f), Vector3(-30, 0, 0), PrimitiveType::Box,
       Vector3(0.1f, 0.16f, 0.06f), pale);
  auto legs = FourLegs(*model, 0.13f, 0.4f, -0.4f, 0.82f, 0.08f, coat, Color(0.2f, 0.15f, 0.1f, 1));
  // In order: radius, height, speed, call and stride. At 2.5 with a stride of 1.3 the legs make
  // about 1.9 cycles a second.
  Wild(root, *model, std::move(legs), 0.35f, 1.5f, 2.5f, "DeerCall", 1.3f);
}

void BuildBoar(GameObject& root) {
  const Color coat{0.30f, 0.22f, 0.16f, 1.0f};
  const Color snout{0.55f, 0.40f, 0.36f, 1.0f};
  auto* model = Pivot(root, "Model", {});
  Part(*model, "Body", Vector3(0, 0.62f, 0), Vector3(90, 0, 0), PrimitiveType::Capsule,
       Vector3(0.5f, 0.5f, 0.56f), coat);
  Part(*model, "Bristles", Vector3(0, 0.92f, 0.05f), {}, PrimitiveType::Box,
       Vector3(0.08f, 0.08f, 0.8f), Color(0.18f, 0.13f, 0.1f, 1));
  auto* head = Part(*model, "Head", Vector3(0, 0.62f, 0.55f), Vector3(15, 0, 0), PrimitiveType::Box,
                    Vector3(0.34f, 0.34f, 0.4f), coat);
  // The part is made without a rotation and then turned 90 degrees about x, so that the short
  // cylinder's flat end points forward.
  Part(*head, "Snout", Vector3(0, -0.05f, 0.26f), {}, PrimitiveType::Cylinder,
       Vector3(0.16f, 0.06f, 0.16f), snout, {})
      ->transform()
      ->set_localRotation(Quaternion::Euler(90, 0, 0));
  for (float side : {-1.0f, 1.0f}) {
    Part(*head, "Tusk", Vector3(side * 0.1f, -0.1f, 0.22f), Vector3(-40, 0, 0),
         PrimitiveType::Cylinder, Vector3(0.03f, 0.06f, 0.03f), kIvory, Vector3(0, 0.06f, 0));
    Part(*head, "Ear", Vector3(side * 0.14f, 0.2f, -0.1f), {}, PrimitiveType::Box,
         Vector3(0.06f, 0.1f, 0.04f), coat);
  }
  Eyes(*head, 0.15f, Vector3(0, 0.08f, 0.12f), 0.04f);
  auto legs = FourLegs(*model, 0.16f, 0.3f, -0.3f, 0.45f, 0.1f, coat, Color(0.1f, 0.08f, 0.06f, 1));
  // A shorter stride than the deer's gives quicker legs at a lower speed: 1.8 / 0.8 = 2.25 cycles
  // a second.
  Wild(root, *model, std::move(legs), 0.35f, 0.95f, 1.8f, "BoarGrunt", 0.8f);
}

// The path must have been registered before this is called. The heading is in degrees about the
// vertical axis: 0 faces +z and 90 faces +x.
GameObject* Place(const char* path, Vector3 at, float heading) {
  return Instantiate(Resources::Load(path), at, Quaternion::Euler(0, heading, 0));
}

}  // namespace

// Ties each resource path to its build function. Code that loads one of these paths without going
// through PlaceAnimals has to call this first.
void RegisterAnimalTemplates() {
  Resources::Register(kHorseTemplate, MakeTemplate("Horse", BuildHorse));
  Resources::Register(kElephantTemplate, MakeTemplate("Elephant", BuildElephant));
  Resources::Register(kDogTemplate, MakeTemplate("Dog", BuildDog));
  Resources::Register(kDeerTemplate, MakeTemplate("Deer", BuildDeer));
  Resources::Register(kBoarTemplate, MakeTemplate("Boar", BuildBoar));
}

// Registers before placing, because Place looks each template up by path. The scene argument is
// not used; the animals are created through Instantiate.
void PlaceAnimals(Scene&) {
  RegisterAnimalTemplates();
  // In the car park where the player starts, west of the way to the tank, facing the park.
  Place(kHorseTemplate, Vector3(-84.0f, 0.05f, -24.0f), 90.0f);
  // In the park, beside the diamond of paths. The wild ones start in its northern half, clear of
  // the way across its south (z = -20) that cars and riders take from the car park.
  Place(kElephantTemplate, Vector3(-14.0f, 0.2f, 14.0f), 135.0f);
  Place(kDogTemplate, Vector3(-20.0f, 0.2f, 4.0f), 90.0f);
  // The three deer share one template and differ only in position and heading, as do the two
  // boars.
  Place(kDeerTemplate, Vector3(14.0f, 0.2f, 12.0f), 0.0f);
  Place(kDeerTemplate, Vector3(18.0f, 0.2f, 20.0f), 200.0f);
  Place(kDeerTemplate, Vector3(6.0f, 0.2f, 18.0f), 90.0f);
  Place(kBoarTemplate, Vector3(-6.0f, 0.2f, 12.0f), 45.0f);
  Place(kBoarTemplate, Vector3(10.0f, 0.2f, 22.0f), 300.0f);
}

}  // namespace cs
