/*
 * Builds an officer under a parent car as a tree of simple shapes: the hips carry the torso and
 * legs, the torso the head and arms, and the right arm both guns. Each of those body parts gets a
 * collider and a kinematic body, and the joints are added once the bodies exist. The root object
 * holds what the living officer needs: capsule, agent, voice, animator, PoliceMan and OfficerPose.
 * The PoliceMan and the pose share one animator, so the state names in the graph here must match
 * the names OfficerPose tests.
 */
#include "content/police/officer_template.h"

#include <memory>

#include "content/police/officer_pose.h"
#include "content/vehicles/vehicle_parts.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "vehicles/player_vehicle.h"

namespace cs {

namespace {

using parts::Child;
using parts::Shape;

constexpr Color kShirt{0.16f, 0.27f, 0.55f, 1.0f};
constexpr Color kTrousers{0.07f, 0.09f, 0.20f, 1.0f};
constexpr Color kCap{0.06f, 0.08f, 0.18f, 1.0f};
constexpr Color kSkin{0.90f, 0.72f, 0.55f, 1.0f};
constexpr Color kBlack{0.06f, 0.06f, 0.07f, 1.0f};
constexpr Color kBadge{0.95f, 0.78f, 0.20f, 1.0f};
constexpr Color kGunMetal{0.18f, 0.18f, 0.20f, 1.0f};
constexpr Color kFlash{1.0f, 0.85f, 0.30f, 1.0f};

// The leg pivots sit 0.05 below the hips and the legs are 0.86 long, so they end 0.04 above the
// origin and the shoes fill the gap. Change this together with the leg length, or the officer
// floats or sinks.
constexpr float kStandingHipHeight = 0.95f;

// The animation sets: seated until "Exit", then moving, aiming while "Aim", a shot on "Shoot".
std::shared_ptr<AnimatorController> OfficerAnimations(const char* name) {
  auto a = std::make_shared<AnimatorController>(name);
  a->AddFloat("Velocity");
  a->AddBool("Aim");
  a->AddTrigger("Shoot");
  a->AddTrigger("Exit");
  a->AddState("Seated");
  a->AddState("Move");
  a->AddState("Aim");
  a->AddState("Shoot", 0.25f).loop = false;
  // No transition leads back to "Seated", so an officer who has left the car stays out as far as
  // this graph goes.
  a->AddTransition("Seated", "Move").When(AnimatorConditionMode::If, "Exit");
  a->AddTransition("Move", "Aim").When(AnimatorConditionMode::If, "Aim");
  a->AddTransition("Aim", "Move").When(AnimatorConditionMode::IfNot, "Aim");
  // A shot starts from "Aim" alone and comes back to it after its 0.25 s; if "Aim" was cleared
  // meanwhile, the way to "Move" still passes through "Aim".
  a->AddTransition("Aim", "Shoot").When(AnimatorConditionMode::If, "Shoot");
  a->AddTransition("Shoot", "Aim").ExitTime(1.0f);
  return a;
}

const std::shared_ptr<AnimatorController>& PistolAnimations() {
  // Made on first use and then shared by the officers. The two sets differ in name alone; the
  // difference in stance comes from OfficerPose's twoHanded.
  static const auto set = OfficerAnimations("OfficerPistol");
  return set;
}
const std::shared_ptr<AnimatorController>& RifleAnimations() {
  static const auto set = OfficerAnimations("OfficerRifle");
  return set;
}

// A ragdoll limb: its own body (kinematic until the officer dies) of `mass`.
void Limb(GameObject& part, float mass) {
  auto* rb = part.AddComponent<Rigidbody>();
  rb->set_mass(mass);
  // Kinematic keeps physics from pulling the part away from the pose set each frame.
  rb->set_isKinematic(true);
  rb->set_useGravity(true);
}

// Holds `part` to the body of `to` at the part's origin; `axis` runs along the part.
void Joint(GameObject& part, GameObject& to, Vector3 axis, float swing, float twist) {
  auto* joint = part.AddComponent<CharacterJoint>();
  // The body is looked up at this moment, so Limb must already have run on `to`; BuildOfficer's
  // joints therefore have to come after its limbs.
  joint->connectedBody = to.GetComponent<Rigidbody>();
  joint->axis = axis;
  joint->swingLimit = swing;
  joint->twistLimit = twist;
}

// A capsule limb hanging down `length` from its pivot.
GameObject* HangingLimb(GameObject& parent, const std::string& name, Vector3 pivot, float width,
                        float length, Color color, float mass) {
  auto* limb = Child(parent, name, pivot);
  // Shape and collider are centred half the length below the pivot, so turning the limb swings it
  // from its top end. An arm of 0.6 is centred at -0.3 and reaches from 0 to -0.6.
  Shape(*limb, PrimitiveType::Capsule, Vector3(width, length * 0.5f, width), color,
        Vector3(0, -length * 0.5f, 0));
  auto* c = limb->AddComponent<CapsuleCollider>();
  c->set_radius(width * 0.5f);
  c->set_height(length);
  c->set_center(Vector3(0, -length * 0.5f, 0));
  Limb(*limb, mass);
  return limb;
}

// What the officer holds, along the hanging arm's length (the barrel points down the arm).
GameObject* Gun(GameObject& hand, const char* name, bool rifle) {
  // The quarter turn sends the holder's forward axis down the arm, so an arm raised to pitch -90
  // points the barrel straight ahead.
  auto* holder = Child(hand, name, Vector3(0, -0.62f, 0.05f), Quaternion::Euler(90, 0, 0));
  const float length = rifle ? 0.85f : 0.24f;
  Shape(*holder, PrimitiveType::Box, Vector3(0.05f, rifle ? 0.09f : 0.11f, length), kGunMetal,
        Vector3(0, 0, length * 0.35f));
  if (rifle)
    Shape(*Child(*holder, "Magazine", Vector3(0, -0.09f, 0.2f)), PrimitiveType::Box,
          Vector3(0.04f, 0.14f, 0.07f), kBlack);
  // The gun box runs from -0.15 to 0.85 of its length, so the muzzle sits 0.05 beyond the barrel's
  // end: at 0.254 for the pistol, 0.7725 for the rifle.
  auto* muzzle = Child(*holder, "Muzzle", Vector3(0, 0, length * 0.85f + 0.05f));
  Shape(*muzzle, PrimitiveType::Sphere, Vector3(0.16f, 0.16f, 0.22f), kFlash);
  muzzle->SetActive(false);
  return holder;
}

}  // namespace

PoliceMan* BuildOfficer(GameObject& parent, const std::string& name, Vector3 local,
                        PoliceGunType gun) {
  auto* officer = Child(parent, name, local);
  const bool rifle = gun == PoliceGunType::Rifle;
  officer->set_layer(kOfficerLayer);
  // This switches off a whole pair of layers, not one officer's contacts, so repeating it for each
  // officer changes nothing further.
  Physics::IgnoreLayerCollision(kOfficerLayer, kPlayerVehicleLayer);

  // What the agent moves and shots hit while the officer is alive.
  auto* body = officer->AddComponent<Rigidbody>();
  body->set_isKinematic(true);
  body->set_mass(80.0f);
  auto* capsule = officer->AddComponent<CapsuleCollider>();
  capsule->set_radius(0.32f);
  capsule->set_height(1.85f);
  capsule->set_center(Vector3(0, 0.93f, 0));
  auto* agent = officer->AddComponent<NavMeshAgent>();
  agent->set_radius(0.35f);
  agent->set_height(1.85f);
  agent->set_speed(5.5f);
  agent->set_acceleration(14.0f);
  agent->set_angularSpeed(540.0f);
  auto* voice = officer->AddComponent<AudioSource>();
  voice->set_clip(AudioClip::Create(rifle ? "RifleShot" : "PistolShot", 0.12f));
  voice->set_playOnAwake(false);
  voice->set_spatialBlend(1.0f);
  auto* animator = officer->AddComponent<Animator>();

  auto* hips = Child(*officer, "Hips", Vector3(0, kStandingHipHeight, 0));
  Shape(*hips, PrimitiveType::Box, Vector3(0.38f, 0.2f, 0.24f), kTrousers);
  hips->AddComponent<BoxCollider>()->set_size(Vector3(0.38f, 0.2f, 0.24f));
  Limb(*hips, 12.0f);
  Shape(*Child(*hips, "Belt", Vector3(0, 0.1f, 0)), PrimitiveType::Box,
        Vector3(0.40f, 0.06f, 0.26f), kBlack);

  auto* torso = Child(*hips, "Torso", Vector3(0, 0.1f, 0));
  Shape(*torso, PrimitiveType::Box, Vector3(0.44f, 0.52f, 0.26f), kShirt, Vector3(0, 0.26f, 0));
  auto* torsoBox = torso->AddComponent<BoxCollider>();
  torsoBox->set_size(Vector3(0.44f, 0.52f, 0.26f));
  torsoBox->set_center(Vector3(0, 0.26f, 0));
  Limb(*torso, 24.0f);
  Shape(*Child(*torso, "Badge", Vector3(-0.11f, 0.38f, 0.135f)), PrimitiveType::Box,
        Vector3(0.07f, 0.08f, 0.02f), kBadge);
  Shape(*Child(*torso, "Radio", Vector3(0.12f, 0.42f, 0.135f)), PrimitiveType::Box,
        Vector3(0.06f, 0.1f, 0.03f), kBlack);

  auto* head = Child(*torso, "Head", Vector3(0, 0.52f, 0));
  Shape(*head, PrimitiveType::Sphere, Vector3(0.25f, 0.27f, 0.25f), kSkin, Vector3(0, 0.15f, 0));
  auto* skull = head->AddComponent<SphereCollider>();
  skull->set_radius(0.13f);
  skull->set_center(Vector3(0, 0.15f, 0));
  Limb(*head, 5.0f);
  auto* cap = Child(*head, "Cap", Vector3(0, 0.27f, 0));
  Shape(*cap, PrimitiveType::Cylinder, Vector3(0.28f, 0.04f, 0.28f), kCap);
  Shape(*Child(*cap, "Peak", Vector3(0, -0.02f, 0.14f)), PrimitiveType::Box,
        Vector3(0.2f, 0.02f, 0.1f), kBlack);
  Shape(*Child(*cap, "Badge", Vector3(0, 0.0f, 0.142f)), PrimitiveType::Box,
        Vector3(0.05f, 0.04f, 0.01f), kBadge);

  // The pivot is half the torso's width plus half the arm's, 0.22 + 0.06, so the arm hangs right
  // against the side.
  auto* armLeft = HangingLimb(*torso, "ArmLeft", Vector3(-0.28f, 0.48f, 0), 0.12f, 0.6f, kShirt, 3);
  auto* armRight =
      HangingLimb(*torso, "ArmRight", Vector3(0.28f, 0.48f, 0), 0.12f, 0.6f, kShirt, 3);
  for (GameObject* arm : {armLeft, armRight})
    Shape(*Child(*arm, "Hand", Vector3(0, -0.63f, 0)), PrimitiveType::Sphere,
          Vector3(0.11f, 0.11f, 0.11f), kSkin);
  auto* legLeft =
      HangingLimb(*hips, "LegLeft", Vector3(-0.1f, -0.05f, 0), 0.16f, 0.86f, kTrousers, 9);
  auto* legRight =
      HangingLimb(*hips, "LegRight", Vector3(0.1f, -0.05f, 0), 0.16f, 0.86f, kTrousers, 9);
  for (GameObject* leg : {legLeft, legRight})
    Shape(*Child(*leg, "Shoe", Vector3(0, -0.87f, 0.05f)), PrimitiveType::Box,
          Vector3(0.13f, 0.08f, 0.26f), kBlack);

  // The ragdoll holds together at the waist, neck, shoulders and hips.
  Joint(*torso, *hips, Vector3::up(), 25.0f, 15.0f);
  Joint(*head, *torso, Vector3::up(), 35.0f, 30.0f);
  Joint(*armLeft, *torso, Vector3::down(), 80.0f, 30.0f);
  Joint(*armRight, *torso, Vector3::down(), 80.0f, 30.0f);
  Joint(*legLeft, *hips, Vector3::down(), 55.0f, 10.0f);
  Joint(*legRight, *hips, Vector3::down(), 55.0f, 10.0f);

  auto* man = officer->AddComponent<PoliceMan>();
  man->gunType = gun;
  man->Active = false;
  // Both guns are built whatever `gun` says. They hang at the same spot on the right arm, and
  // gunType tells which one is meant.
  man->pistolHolder = Gun(*armRight, "PistolHolder", false);
  man->rifleHolder = Gun(*armRight, "RifleHolder", true);
  // The animator gets no controller in this function; the PoliceMan receives both sets along with
  // the animator.
  man->pistolAnimationSet = PistolAnimations();
  man->rifleAnimationSet = RifleAnimations();
  man->animator = animator;
  man->audioSource = voice;

  auto* pose = officer->AddComponent<OfficerPose>();
  pose->animator = animator;
  pose->hips = hips->transform();
  pose->armLeft = armLeft->transform();
  pose->armRight = armRight->transform();
  pose->legLeft = legLeft->transform();
  pose->legRight = legRight->transform();
  pose->twoHanded = rifle;
  // Both heights come from the constants used in building, so the pose agrees with where the hips
  // and the car's seats were placed.
  pose->standingHipHeight = kStandingHipHeight;
  pose->seatedHipHeight = kSeatedHipHeight;
  return man;
}

}  // namespace cs
