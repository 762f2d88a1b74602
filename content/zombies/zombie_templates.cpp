/*
 * Builds the zombie and its ragdoll from simple shapes and components, and wires them into a game
 * mode. SetUpZombieMode registers both templates, then gives the manager a pool that draws on the
 * zombie one. BuildZombie and BuildRagdoll share BuildZombieBody for the visible figure, so both
 * have the same shape around the same origin. The names of the limb pivots tie that figure to the
 * gait, and the animator's parameters and states are set up once for all zombies.
 */
#include "content/zombies/zombie_templates.h"

#include <memory>

#include "animals/animation_events.h"
#include "content/animals/animal_gait.h"
#include "content/vehicles/vehicle_parts.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "world/my_hit_box.h"
#include "world/zombie.h"
#include "world/zombie_manager.h"
#include "world/zombie_pool.h"

namespace cs {

namespace {

// The root's origin is the middle of the body, this far above the soles. The colliders, the
// agent's offset and the model's pivot all rely on it, so they must change together.
constexpr float kHalfHeight = 0.9f;
constexpr Color kSkin{0.55f, 0.66f, 0.46f, 1.0f};
constexpr Color kRags[] = {{0.42f, 0.36f, 0.30f, 1.0f},
                           {0.30f, 0.34f, 0.40f, 1.0f},
                           {0.48f, 0.20f, 0.18f, 1.0f},
                           {0.36f, 0.40f, 0.28f, 1.0f},
                           {0.55f, 0.52f, 0.46f, 1.0f}};
constexpr Color kTrousers{0.20f, 0.22f, 0.28f, 1.0f};
constexpr Color kShoes{0.12f, 0.10f, 0.09f, 1.0f};
constexpr Color kEyes{0.95f, 0.15f, 0.10f, 1.0f};
// Health an attack takes from the player.
constexpr int kBite = 5;
// Seconds the ragdoll lies about before it is cleared away.
constexpr float kRagdollLifetime = 6.0f;

using parts::Part;
using parts::Pivot;

// Built on the first call and shared by every zombie afterwards, so a change to the returned
// controller affects them all.
std::shared_ptr<AnimatorController> ZombieAnimations() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Zombie");
    a->AddBool("Walking");
    a->AddBool("Chasing");
    a->AddTrigger("Attack");
    a->AddTrigger("Hit");
    a->AddTrigger("Die");
    a->AddState("Idle", 2.0f);
    // A shuffle while wandering, a lurching run while chasing: the body moves by these.
    a->AddState("Walk", 1.4f).rootVelocity = Vector3(0, 0, 0.7f);
    a->AddState("Run", 0.8f).rootVelocity = Vector3(0, 0, 2.6f);
    // Attack, Hit and Die play once; looping would repeat the blow, the flinch or the fall.
    a->AddState("Attack", 1.0f).loop = false;
    a->AddState("Hit", 0.35f).loop = false;
    a->AddState("Die", 2.0f).loop = false;
    a->AddStateBehaviour<AnimationEvents>("Attack");
    a->AddTransition("Idle", "Walk").When(AnimatorConditionMode::If, "Walking");
    a->AddTransition("Walk", "Idle").When(AnimatorConditionMode::IfNot, "Walking");
    for (const char* moving : {"Idle", "Walk"})
      a->AddTransition(moving, "Run").When(AnimatorConditionMode::If, "Chasing");
    // A chase ends in Idle, not Walk; if Walking is still set, the transition above then leads on
    // to Walk.
    a->AddTransition("Run", "Idle").When(AnimatorConditionMode::IfNot, "Chasing");
    // Attacks and hits start from the living states only, so nothing lifts a zombie out of its
    // death.
    for (const char* alive : {"Idle", "Walk", "Run"}) {
      a->AddTransition(alive, "Attack").When(AnimatorConditionMode::If, "Attack");
      a->AddTransition(alive, "Hit").When(AnimatorConditionMode::If, "Hit");
    }
    // Attack and Hit have no transition to each other: they run to their end and return to Idle,
    // and only Die can cut them short.
    a->AddTransition("Attack", "Idle").ExitTime(1.0f);
    a->AddTransition("Hit", "Idle").ExitTime(1.0f);
    // Reachable from every other state, so death also interrupts an attack. A second Die does not
    // restart the fall, and no transition leads out, which makes this state final.
    a->AddAnyStateTransition("Die").When(AnimatorConditionMode::If, "Die").canTransitionToSelf =
        false;
    a->ikPass = false;
    return a;
  }();
  return c;
}

// Tips over and is cleared away after a while.
class Ragdoll : public Behaviour {
 public:
  void Start() override {
    if (auto* body = GetComponent<Rigidbody>()) {
      // VelocityChange ignores mass, so the hop is 2.5 upward whatever the body weighs. The random
      // spin is about x and z only, which topples the figure sideways or lengthwise instead of
      // twirling it upright.
      body->AddForce(Vector3(0, 2.5f, 0), ForceMode::VelocityChange);
      body->AddTorque(Vector3(Random::Range(-6.0f, 6.0f), 0, Random::Range(-6.0f, 6.0f)),
                      ForceMode::VelocityChange);
    }
    Destroy(gameObject(), kRagdollLifetime);
  }
};

// The agent, animator and hit box are created before the Zombie component because it keeps
// pointers to them.
void BuildZombie(GameObject& root) {
  root.set_tag("Zombie");
  root.set_layer(kZombieLayer);
  auto* body = root.AddComponent<Rigidbody>();
  // Kinematic, so collisions and gravity do not push the body about; the animation's root motion
  // moves it.
  body->set_isKinematic(true);
  auto* capsule = root.AddComponent<CapsuleCollider>();
  capsule->set_radius(0.3f);
  capsule->set_height(kHalfHeight * 2.0f);
  // Vehicles pass through the solid body (zombies' layer ignores theirs); this volume notices
  // them.
  auto* volume = Pivot(root, "RunOverVolume", {});
  auto* sensor = volume->AddComponent<CapsuleCollider>();
  // 0.15 wider all round than the solid capsule, and just as tall.
  sensor->set_radius(0.45f);
  sensor->set_height(kHalfHeight * 2.0f);
  sensor->set_isTrigger(true);

  auto* agent = root.AddComponent<NavMeshAgent>();
  agent->set_radius(0.3f);
  agent->set_height(kHalfHeight * 2.0f);
  // Lifts the root 0.9 above the navigation mesh, so the soles, not the middle of the body, rest
  // on it.
  agent->set_baseOffset(kHalfHeight);
  agent->set_speed(3.0f);
  agent->set_angularSpeed(300.0f);
  agent->set_acceleration(12.0f);

  auto* animator = root.AddComponent<Animator>();
  animator->set_runtimeAnimatorController(ZombieAnimations());
  // Needed for the Walk and Run states' rootVelocity to carry the body: 0.7 and 2.6 forward.
  animator->applyRootMotion = true;

  // The box reaches from 0.15 to 0.95 in front of the body and from 0.8 to 1.7 above the ground,
  // about chest height.
  auto* bite = Pivot(root, "AttackHitBox", Vector3(0, 0.35f, 0.55f));
  auto* reach = bite->AddComponent<BoxCollider>();
  reach->set_size(Vector3(0.8f, 0.9f, 0.8f));
  reach->set_isTrigger(true);
  auto* hitBox = bite->AddComponent<MyHitBox>();
  hitBox->targetTags = {"Player"};
  hitBox->damageValue = kBite;
  // Starts switched off, so merely touching a zombie does no damage; the Zombie component receives
  // it in `hitBoxes`.
  bite->SetActive(false);

  auto* zombie = root.AddComponent<Zombie>();
  zombie->agent = agent;
  zombie->animator = animator;
  zombie->hitBoxes = {bite};
  // RegisterZombieTemplates registers the ragdoll before the zombie, so this lookup can find it.
  zombie->zombieRagdoll = Resources::Load(kZombieRagdollTemplate);
  // Each wanders at its own pace.
  zombie->rotateDelay = Random::Range(3.0f, 6.0f);

  GameObject* model = BuildZombieBody(root);
  auto* gait = root.AddComponent<AnimalGait>();
  gait->model = model->transform();
  gait->animator = animator;
  gait->strideLength = 1.1f;
  gait->fullSwingSpeed = 3.0f;
  gait->maxSwing = 28.0f;
  // These must be the pivot names BuildZombieBody uses, and their letters are read below: "ArmR"
  // has 'A' at index 0 and 'R' at index 3, so it is a right arm.
  for (const char* leg : {"LegL", "LegR", "ArmL", "ArmR"}) {
    Transform* t = model->transform()->Find(leg);
    bool arm = leg[0] == 'A';
    bool left = leg[3] == 'L';
    // Left and right limbs are half a cycle apart. Arms get a quarter of the legs' swing with the
    // sign reversed, so each moves against the leg on its own side.
    gait->limbs.push_back({t, left ? 0.0f : 0.5f, arm ? -0.25f : 1.0f});
  }
}

// One free rigid body with a single box around the whole figure and no joints, so it falls as one
// piece. Its box is as tall as the zombie's capsule.
void BuildRagdoll(GameObject& root) {
  auto* body = root.AddComponent<Rigidbody>();
  body->set_mass(55.0f);
  body->set_angularDrag(1.0f);
  root.AddComponent<BoxCollider>()->set_size(Vector3(0.5f, kHalfHeight * 2.0f, 0.32f));
  BuildZombieBody(root);
  root.AddComponent<Ragdoll>();
}

}  // namespace

// Hangs the figure under a "Model" pivot at the soles, so the heights below count from the ground.
// The pivot is returned for the gait to move.
GameObject* BuildZombieBody(GameObject& root) {
  // The upper bound is exclusive, giving indices 0 to 4; it must follow the number of colours in
  // kRags.
  const Color rags = kRags[Random::Range(0, 5)];
  auto* model = Pivot(root, "Model", Vector3(0, -kHalfHeight, 0));
  for (float side : {-1.0f, 1.0f}) {
    // The pivot is at the hip, 0.92 up, and the leg's shapes hang below it, so turning the pivot
    // swings the leg from the hip.
    auto* leg = Pivot(*model, side < 0 ? "LegL" : "LegR", Vector3(side * 0.12f, 0.92f, 0));
    Part(*leg, "Leg", {}, {}, PrimitiveType::Cylinder, Vector3(0.17f, 0.44f, 0.17f), kTrousers,
         Vector3(0, -0.44f, 0));
    Part(*leg, "Shoe", Vector3(0, -0.86f, 0.05f), {}, PrimitiveType::Box,
         Vector3(0.16f, 0.1f, 0.28f), kShoes);
  }
  Part(*model, "Hips", Vector3(0, 0.95f, 0), {}, PrimitiveType::Box, Vector3(0.42f, 0.2f, 0.26f),
       kTrousers);
  // Hunched forward.
  auto* torso = Part(*model, "Torso", Vector3(0, 1.28f, 0.04f), Vector3(12, 0, 0),
                     PrimitiveType::Capsule, Vector3(0.48f, 0.34f, 0.3f), rags);
  Part(*torso, "Tear", Vector3(0.1f, -0.05f, 0.15f), Vector3(0, 0, 25), PrimitiveType::Box,
       Vector3(0.14f, 0.2f, 0.03f), kSkin);
  auto* head = Part(*model, "Head", Vector3(0, 1.7f, 0.12f), Vector3(18, 0, 8),
                    PrimitiveType::Sphere, Vector3(0.28f, 0.3f, 0.28f), kSkin);
  for (float side : {-1.0f, 1.0f})
    Part(*head, "Eye", Vector3(side * 0.06f, 0.03f, 0.12f), {}, PrimitiveType::Sphere,
         Vector3(0.05f, 0.05f, 0.03f), kEyes);
  Part(*head, "Jaw", Vector3(0, -0.09f, 0.1f), {}, PrimitiveType::Box, Vector3(0.14f, 0.05f, 0.06f),
       Color(0.25f, 0.08f, 0.06f, 1.0f));
  // Arms reaching for the living.
  for (float side : {-1.0f, 1.0f}) {
    // The arm's shapes hang down from the shoulder; pitching the pivot by -78 degrees points them
    // almost straight ahead, so the hand, 0.66 along the arm, ends about 0.65 in front and 0.14
    // lower.
    auto* arm = Pivot(*model, side < 0 ? "ArmL" : "ArmR", Vector3(side * 0.3f, 1.5f, 0.02f),
                      Vector3(-78.0f, side * 6.0f, 0));
    Part(*arm, "Sleeve", {}, {}, PrimitiveType::Cylinder, Vector3(0.12f, 0.18f, 0.12f), rags,
         Vector3(0, -0.15f, 0));
    Part(*arm, "Forearm", {}, {}, PrimitiveType::Cylinder, Vector3(0.1f, 0.17f, 0.1f), kSkin,
         Vector3(0, -0.45f, 0));
    Part(*arm, "Hand", Vector3(0, -0.66f, 0), {}, PrimitiveType::Sphere,
         Vector3(0.1f, 0.12f, 0.08f), kSkin);
  }
  return model;
}

void RegisterZombieTemplates() {
  Resources::Register(kZombieRagdollTemplate, MakeTemplate("ZombieRagdoll", BuildRagdoll));
  Resources::Register(kZombieTemplate, MakeTemplate("Zombie", BuildZombie));
  // Vehicles run zombies over rather than stopping at them.
  Physics::IgnoreLayerCollision(kZombieLayer, kPlayerVehicleLayer, true);
}

// Registration comes first because the pool's template is loaded by its path. An existing
// ZombieManager is reused, but each call adds a new ZombiePool, so call this once per manager.
void SetUpZombieMode(GameObject& manager, Transform* player) {
  RegisterZombieTemplates();
  auto* zombies = manager.GetComponent<ZombieManager>();
  if (!zombies) zombies = manager.AddComponent<ZombieManager>();
  auto* pool = manager.AddComponent<ZombiePool>();
  pool->zombieTemplate = Resources::Load(kZombieTemplate);
  pool->poolSize = 20;
  zombies->zombiePool = pool;
  zombies->player = player;
  zombies->spawnInterval = 0.5f;
}

}  // namespace cs
