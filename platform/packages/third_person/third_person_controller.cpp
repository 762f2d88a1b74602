/*
 * Moves a character's rigidbody from stored input and keeps its stamina, health, death and
 * ragdoll. SetMoveInput and Jump only record what is wanted; FixedUpdate turns it into velocity
 * and facing, and Update recovers stamina and health and feeds the Animator. TakeDamage and
 * ChangeHealth lead to Die, which locks input. ResetHealth undoes death and the ragdoll but not
 * the lock, which LockAllInput(false) lifts.
 */
#include "platform/packages/third_person/third_person_controller.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {
// A jump asked for just before landing still happens.
constexpr double kJumpBuffer = 0.2;
}  // namespace

void ThirdPersonController::Awake() {
  body_ = GetComponent<Rigidbody>();
  capsule_ = GetComponent<CapsuleCollider>();
  animator_ = GetComponent<Animator>();
  swimming_ = GetComponent<Swimming>();
  // Keeps collisions from tipping the capsule over; turning is done with MoveRotation instead.
  if (Rigidbody* rb = body_.get()) rb->set_freezeRotation(true);
}

void ThirdPersonController::OnDisable() {
  // Input persists until replaced, so it is cleared here to keep the character from walking off on
  // old input when enabled again.
  move_input_ = {};
  sprint_input_ = false;
  sprinting_ = false;
  jump_requested_until_ = -1.0;
}

float ThirdPersonController::horizontalSpeed() const {
  Rigidbody* rb = body_.get();
  if (!rb) return 0.0f;
  Vector3 v = rb->velocity();
  v.y = 0.0f;
  return v.magnitude();
}

Vector3 ThirdPersonController::MoveDirection() const {
  Vector2 in = move_input_;
  // Only longer input is shortened: (1, 1) becomes about (0.71, 0.71), so diagonals are no faster,
  // while (0.3, 0) keeps its partial strength.
  if (in.sqrMagnitude() > 1.0f) in = in.normalized();
  Vector3 forward = Vector3::forward();
  Vector3 right = Vector3::right();
  if (Transform* cam = cameraTarget.get()) {
    Vector3 f = Vector3::ProjectOnPlane(cam->forward(), Vector3::up());
    // A camera looking straight up or down has no heading on the ground, so the world axes stay in
    // use, as they do without a camera.
    if (f.sqrMagnitude() > 1e-6f) {
      forward = f.normalized();
      right = Vector3::Cross(Vector3::up(), forward);
    }
  }
  return forward * in.y + right * in.x;
}

void ThirdPersonController::SetMoveInput(Vector2 input, bool sprint) {
  if (inputLocked || isDead) {
    move_input_ = {};
    sprint_input_ = false;
    return;
  }
  move_input_ = input;
  sprint_input_ = sprint;
}

// True means the request was accepted, not that the character left the ground: FixedUpdate jumps
// if it finds ground within kJumpBuffer seconds, and otherwise the request lapses.
bool ThirdPersonController::Jump(bool useStamina) {
  if (inputLocked || isDead || ragdolled_ || !isActiveAndEnabled()) return false;
  if (swimming_ && swimming_->isSwimming) return false;
  const bool costs = useStamina && jumpUsesStamina;
  if (costs && currentStamina < jumpStamina) return false;
  jump_costs_ = costs;
  jump_requested_until_ = Time::timeAsDouble() + kJumpBuffer;
  return true;
}

bool ThirdPersonController::CheckGround() {
  Rigidbody* rb = body_.get();
  if (!rb) return false;
  float radius = 0.5f;
  float half = 1.0f;
  Vector3 center;
  if (CapsuleCollider* c = capsule_.get()) {
    radius = c->radius();
    // A capsule shorter than its diameter is treated as a sphere, which keeps the offset below
    // from turning negative.
    half = Mathf::Max(c->height() * 0.5f, radius);
    center = c->center();
  }
  // A sphere of half the radius from the centre of the capsule's bottom sphere: it starts clear
  // of the ground (so a slightly sunk capsule still finds it) and inside the character's own
  // capsule, which the cast therefore ignores.
  Vector3 bottom = transform()->TransformPoint(center) + Vector3::down() * (half - radius);
  // With radius 0.5 the probe is 0.25 and its lower edge starts 0.25 above the capsule's bottom.
  // The cast covers that gap plus groundCheckDistance, so it reaches exactly that far below the
  // feet.
  float probe = radius * 0.5f;
  RaycastHit hit;
  return Physics::SphereCast(bottom, probe, Vector3::down(), hit,
                             radius - probe + groundCheckDistance, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore);
}

void ThirdPersonController::SpendStamina(float amount) {
  currentStamina = Mathf::Max(0.0f, currentStamina - amount);
  // Each spend restarts the recovery delay that Update checks, so sprinting holds recovery off
  // throughout.
  stamina_spent_at_ = Time::timeAsDouble();
}

void ThirdPersonController::FixedUpdate() {
  Rigidbody* rb = body_.get();
  if (!rb || rb->isKinematic() || ragdolled_) return;
  grounded_ = CheckGround();
  if (swimming_ && swimming_->isSwimming) {
    // Swimming sets the velocity itself. Clearing the flag lets the character jump again once it
    // is out of the water.
    jumping_ = false;
    return;
  }
  const float dt = Time::fixedDeltaTime();
  Vector3 dir = MoveDirection();
  float magnitude = Mathf::Clamp01(dir.magnitude());

  // Sprinting needs ground and some stamina left; when that runs out, the speed falls back to a
  // run or walk by input strength.
  sprinting_ = sprint_input_ && magnitude > 0.1f && currentStamina > 0.0f && grounded_;
  float speed;
  if (sprinting_) {
    speed = sprintSpeed;
    SpendStamina(sprintStamina * dt);
  } else if (magnitude >= runThreshold) {
    speed = runSpeed;
  } else {
    // Walking speed grows with the input: at a threshold of 0.5, an input of 0.25 gives half of
    // walkSpeed.
    speed = walkSpeed * (runThreshold > 0.0f ? magnitude / runThreshold : 1.0f);
  }

  Vector3 v = rb->velocity();
  Vector3 horizontal(v.x, 0.0f, v.z);
  Vector3 target = magnitude > 0.0f ? dir.normalized() * speed : Vector3::zero();
  float control = grounded_ ? 1.0f : airControl;
  // Speed changes by a limited step, scaled by airControl off the ground, so a jump largely
  // carries its take-off speed when airControl is small.
  horizontal = Vector3::MoveTowards(horizontal, target, acceleration * control * dt);

  float vertical = v.y;
  // The probe can still touch ground just after take-off, so the jump ends only when the body is
  // no longer rising. Without that test a second request could jump again at once.
  if (grounded_ && jumping_ && vertical <= 0.0f) jumping_ = false;
  if (jump_requested_until_ >= Time::timeAsDouble() && grounded_ && !jumping_) {
    jump_requested_until_ = -1.0;
    const bool costs = jump_costs_ && jumpUsesStamina;
    // Stamina is checked again because it may have been spent since Jump() accepted the request.
    if (!costs || currentStamina >= jumpStamina) {
      if (costs) SpendStamina(jumpStamina);
      // Take-off speed that just reaches jumpHeight: for 1 m under gravity of 9.81, the square
      // root of 19.62, about 4.43 m/s.
      vertical = std::sqrt(2.0f * Physics::gravity.magnitude() * jumpHeight);
      jumping_ = true;
    }
  }
  rb->set_velocity(Vector3(horizontal.x, vertical, horizontal.z));

  // Without input the rotation is left alone, which lets MeleeAI turn a standing body.
  if (magnitude > 0.05f) {
    Quaternion face = Quaternion::LookRotation(Vector3(dir.x, 0.0f, dir.z));
    rb->MoveRotation(Quaternion::RotateTowards(rb->rotation(), face, rotationSpeed * dt));
  }
}

void ThirdPersonController::Update() {
  const float dt = Time::deltaTime();
  if (Time::timeAsDouble() - stamina_spent_at_ >= staminaRecoveryDelay)
    currentStamina = Mathf::Min(maxStamina, currentStamina + staminaRecovery * dt);
  if (!isDead && healthRecovery > 0.0f)
    currentHealth = Mathf::Min(maxHealth, currentHealth + healthRecovery * dt);

  if (Animator* a = animator_.get()) {
    float magnitude = Mathf::Clamp01(move_input_.magnitude());
    // Compared with the value last sent, so slow changes still get through once they add up to
    // more than 0.01.
    if (Mathf::Abs(magnitude - anim_magnitude_) > 0.01f) {
      anim_magnitude_ = magnitude;
      a->SetFloat("InputMagnitude", magnitude);
    }
    if (anim_grounded_ != static_cast<int>(grounded_)) {
      anim_grounded_ = grounded_;
      a->SetBool("IsGrounded", grounded_);
    }
    if (anim_sprinting_ != static_cast<int>(sprinting_)) {
      anim_sprinting_ = sprinting_;
      a->SetBool("IsSprinting", sprinting_);
    }
  }
}

void ThirdPersonController::TakeDamage(const CharacterDamage& damage) {
  if (isDead) return;
  // Stored before Die can run, because EnableRagdoll reads the sender to choose which way to fall.
  lastDamage = damage;
  // Negative damage counts as 0, so a hit cannot heal.
  currentHealth = Mathf::Max(0.0f, currentHealth - Mathf::Max(0.0f, damage.damageValue));
  onReceiveDamage.Invoke(damage);
  // A listener may already have killed the character, for example through ChangeHealth; testing
  // isDead again keeps Die from running twice.
  if (currentHealth <= 0.0f && !isDead) Die();
}

// Neither records a hit nor tells the damage listeners. If it kills, the ragdoll falls away from
// the sender of the last recorded hit.
void ThirdPersonController::ChangeHealth(float amount) {
  if (isDead) return;
  currentHealth = Mathf::Clamp(currentHealth + amount, 0.0f, maxHealth);
  if (currentHealth <= 0.0f) Die();
}

void ThirdPersonController::Die() {
  // Set first, so later calls and the onDead listeners already see a dead character.
  isDead = true;
  currentHealth = 0.0f;
  LockAllInput(true);
  if (Animator* a = animator_.get()) a->SetBool("isDead", true);
  if (ragdollOnDeath) EnableRagdoll();
  onDead.Invoke();
}

void ThirdPersonController::ResetHealth() {
  currentHealth = maxHealth;
  if (!isDead) return;
  isDead = false;
  if (Animator* a = animator_.get()) a->SetBool("isDead", false);
  if (ragdolled_) DisableRagdoll();
}

void ThirdPersonController::LockAllInput(bool lock) {
  // Unlocking restores nothing: movement starts again with the next SetMoveInput.
  inputLocked = lock;
  if (lock) {
    move_input_ = {};
    sprint_input_ = false;
    jump_requested_until_ = -1.0;
  }
}

void ThirdPersonController::EnableRagdoll() {
  if (ragdolled_) return;
  // From here FixedUpdate returns early, leaving the body to physics.
  ragdolled_ = true;
  sprinting_ = false;
  if (Rigidbody* rb = body_.get()) {
    rb->set_freezeRotation(false);
    // Falls over away from whoever dealt the last hit (backwards without one), onto the back,
    // and stays there rather than rolling like the capsule it is.
    saved_angular_drag_ = rb->angularDrag();
    rb->set_angularDrag(Mathf::Max(saved_angular_drag_, 2.0f));
    Transform* self = transform();
    Vector3 away = -self->forward();
    if (Transform* from = lastDamage.sender.get()) {
      Vector3 d = Vector3::ProjectOnPlane(self->position() - from->position(), Vector3::up());
      // A sender straight above or below gives no direction, so the backward fall stands.
      if (d.sqrMagnitude() > 1e-4f) away = d.normalized();
    }
    // Up crossed with `away` is the axis that tips the head towards `away`. Scaling by mass makes
    // light and heavy bodies of the same shape fall alike.
    if (!rb->isKinematic())
      rb->AddTorque(Vector3::Cross(Vector3::up(), away) * (rb->mass() * 2.5f), ForceMode::Impulse);
  }
}

void ThirdPersonController::DisableRagdoll() {
  if (!ragdolled_) return;
  ragdolled_ = false;
  Transform* t = transform();
  // Only the heading survives, so the character stands upright facing the way it lay. Spin is
  // cleared and the rotation set before it is frozen again, or it would be locked in a tilt.
  float yaw = t->eulerAngles().y;
  t->set_rotation(Quaternion::Euler(0.0f, yaw, 0.0f));
  if (Rigidbody* rb = body_.get()) {
    rb->set_angularVelocity(Vector3::zero());
    rb->set_rotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    rb->set_freezeRotation(true);
    rb->set_angularDrag(saved_angular_drag_);
  }
}

}  // namespace cs
