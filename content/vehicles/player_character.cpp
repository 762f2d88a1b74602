/*
 * Turns a bare scene object into the playable character and ties it to a follow camera.
 * DressPlayerCharacter adds physics, control, weapons, body and navigation, then links player,
 * camera and input to one another. Its animator runs a state machine that CharacterAnimations
 * builds once and shares. In it, boarding leads from Locomotion through a timed standing state
 * into the seated Vehicle state, and an exit trigger leads back.
 */
#include "content/vehicles/player_character.h"

#include <memory>

#include "content/characters/humanoid_body.h"
#include "content/characters/wardrobe.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/packages/third_person/footstep.h"
#include "platform/packages/third_person/melee_manager.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_camera.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/third_person/third_person_input.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/vehicle.h"
#include "world/simple_ik.h"

namespace cs {

namespace {

// From the boarding trigger to the moment the character moves into the seat (the vehicles'
// usual waits before and after the door opens).
constexpr float kDoorSeconds = 0.65f;
// How long the thrown-out driver takes to get out.
constexpr float kThrowOutSeconds = 1.1f;

// The lambda runs on the first call only; later calls return a pointer to the same controller, so
// a change to it is not private to one character.
std::shared_ptr<AnimatorController> CharacterAnimations() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Player");
    a->AddFloat("InputMagnitude");
    a->AddBool("IsGrounded", true);
    a->AddBool("IsSprinting");
    a->AddBool("IsSwimming");
    a->AddBool("isDead");
    a->AddBool("KickPassenger");
    a->AddBool("Chase");
    a->AddTrigger("Revive");
    a->AddTrigger("MeleeAttack");
    // Registers one trigger per enum value, from 0 up to and including NoAnime. This relies on the
    // values being contiguous and on NoAnime being the last: a value placed after it would get no
    // trigger.
    for (int t = 0; t <= static_cast<int>(TriggerNames::NoAnime); ++t)
      a->AddTrigger(TriggerName(static_cast<TriggerNames>(t)));
    a->AddState("Locomotion");
    // The reference is finished with before the next AddState, so it does not matter whether
    // adding a state moves the earlier ones.
    AnimatorState& dead = a->AddState("Dead");
    dead.loop = false;
    dead.tag = "Dead";
    a->AddState("Vehicle").tag = "Seated";
    // Walking up to the door and opening it (and throwing the driver out), standing; the
    // character sits once it slides in.
    a->AddState("Boarding", kDoorSeconds).loop = false;
    // The exit time is a fraction of the state's length, so 1.0 means the character sits down when
    // the full 0.65 seconds have run.
    a->AddTransition("Boarding", "Vehicle").ExitTime(1.0f);
    // Taking over an occupied vehicle needs both waits: 0.65 + 1.1 = 1.75 seconds standing before
    // the character sits.
    a->AddState("BoardingTakeOver", kDoorSeconds + kThrowOutSeconds).loop = false;
    a->AddTransition("BoardingTakeOver", "Vehicle").ExitTime(1.0f);
    a->AddTransition("Locomotion", "Dead").When(AnimatorConditionMode::If, "isDead");
    a->AddTransition("Dead", "Locomotion").When(AnimatorConditionMode::If, "Revive");
    // With KickPassenger set, both transitions match, because the plain one tests only the
    // trigger. The stricter one is therefore added first; in the other order the plain Boarding
    // state could be taken and the throw-out time skipped.
    for (TriggerNames t :
         {TriggerNames::CarEnter, TriggerNames::BikeEnter, TriggerNames::CycleEnter,
          TriggerNames::BoatEnter, TriggerNames::HelicopterEnter}) {
      a->AddTransition("Locomotion", "BoardingTakeOver")
          .When(AnimatorConditionMode::If, TriggerName(t))
          .When(AnimatorConditionMode::If, "KickPassenger");
      a->AddTransition("Locomotion", "Boarding").When(AnimatorConditionMode::If, TriggerName(t));
    }
    // Exit triggers are wired from Vehicle alone, so the two boarding states have no exit
    // transition here.
    for (TriggerNames t : {TriggerNames::CarExit, TriggerNames::BikeExit, TriggerNames::CycleExit,
                           TriggerNames::BoatExit, TriggerNames::HelicopterExit})
      a->AddTransition("Vehicle", "Locomotion").When(AnimatorConditionMode::If, TriggerName(t));
    AddHumanoidStates(*a, "Locomotion");
    return a;
  }();
  return c;
}

}  // namespace

// Call this once per player. The controller, swimming and animator components are reused if
// present, but the others, such as the rigidbody and the capsule, are added without a check.
void DressPlayerCharacter(GameObject& player, GameObject& camera) {
  auto* body = player.AddComponent<Rigidbody>();
  body->set_mass(70.0f);
  body->set_interpolation(RigidbodyInterpolation::Interpolate);
  auto* capsule = player.AddComponent<CapsuleCollider>();
  capsule->set_radius(0.4f);
  // A height of 2 centred on the object puts the feet 1 below its origin. The -1.0 given to
  // BuildHumanoidBody and the agent's base offset of 1.0 depend on this, so change all three
  // together.
  capsule->set_height(2.0f);
  // Without friction the capsule slides along walls instead of sticking when it is pushed against
  // them.
  capsule->set_friction(0.0f);

  auto* controller = player.GetComponent<ThirdPersonController>();
  if (!controller) controller = player.AddComponent<ThirdPersonController>();
  if (!player.GetComponent<Swimming>()) player.AddComponent<Swimming>();
  // One source serves both the shooter and the footsteps, so it has to exist before either is set
  // up.
  auto* voice = player.AddComponent<AudioSource>();
  voice->set_playOnAwake(false);
  auto* input = player.AddComponent<ThirdPersonInput>();
  auto* shooter = player.AddComponent<ShooterManager>();
  shooter->aimReference = camera.transform();
  shooter->audioSource = voice;
  player.AddComponent<MeleeManager>();
  player.AddComponent<Footstep>()->audioSource = voice;
  player.AddComponent<SimpleIK>();

  auto* animator = player.GetComponent<Animator>();
  if (!animator) animator = player.AddComponent<Animator>();
  animator->set_runtimeAnimatorController(CharacterAnimations());

  // The body: its feet at the bottom of the capsule.
  // Dressed from the wardrobe: the stored choices show once the handler starts.
  BuildHumanoidBody(player, WardrobeBaseLook(), -1.0f);
  AddWardrobeHandler(player);

  auto* agent = player.AddComponent<NavMeshAgent>();
  agent->set_radius(0.4f);
  agent->set_baseOffset(1.0f);
  // Repeats the capsule's radius and height, so the space kept clear matches the character's solid
  // shape.
  auto* obstacle = player.AddComponent<NavMeshObstacle>();
  obstacle->set_radius(0.4f);
  obstacle->set_height(2.0f);

  auto* follow = camera.GetComponent<ThirdPersonCamera>();
  if (!follow) follow = camera.AddComponent<ThirdPersonCamera>();
  // The links run both ways: the camera follows the player, and the controller is given the
  // camera's transform.
  follow->target = player.transform();
  controller->cameraTarget = camera.transform();
  input->controller = controller;
}

}  // namespace cs
