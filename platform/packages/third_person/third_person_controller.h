#pragma once
// Third-person character package: the character's controller, which also holds its health.
//
// Locomotion: walks, runs and sprints in the direction of the movement input, taken relative to
// `cameraTarget` (the follow camera) or to the world axes without one, and turns to face where
// it goes. Input below `runThreshold` walks at up to `walkSpeed`, above it runs; sprinting costs
// stamina per second and falls back to running when stamina is gone. A jump needs the ground
// and, with `jumpUsesStamina`, `jumpStamina` of stamina. The controller drives the Rigidbody on
// its own object (a capsule with frozen rotation) in FixedUpdate; it leaves a kinematic body
// alone (riding a vehicle), and leaves the body to the Swimming component while in water.
//
// Health: TakeDamage records the hit in `lastDamage` and raises onReceiveDamage; when health
// reaches 0 the character dies once: input is locked, the ragdoll goes limp (with
// `ragdollOnDeath`: the body falls over away from the last hit's sender, onto its back) and
// onDead is raised. ResetHealth brings it back to full and alive.
//
// Callbacks: Awake finds the body, the capsule and the animator; FixedUpdate moves the body;
// Update recovers stamina and health and writes the animator's locomotion parameters
// ("InputMagnitude", "IsGrounded", "IsSprinting") when they change.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/packages/third_person/character_damage.h"

namespace cs {

class Animator;
class CapsuleCollider;
class Rigidbody;
class Swimming;

class ThirdPersonController : public Behaviour {
 public:
  // --- health ---
  float maxHealth = 100.0f;
  float currentHealth = 100.0f;
  // Health regained per second while alive (0 = none).
  float healthRecovery = 0.0f;
  bool isDead = false;
  // The last hit taken.
  CharacterDamage lastDamage;
  Event<const CharacterDamage&> onReceiveDamage;
  // Raised once when health reaches 0.
  Event<> onDead;
  bool ragdollOnDeath = true;

  // While set, every input is ignored (the character stands).
  bool inputLocked = false;

  // --- locomotion ---
  float walkSpeed = 2.0f;
  float runSpeed = 4.5f;
  float sprintSpeed = 6.5f;
  float runThreshold = 0.7f;
  // Degrees per second when turning to the movement direction.
  float rotationSpeed = 540.0f;
  // How fast the ground speed follows the input (m/s^2); in the air it is scaled by airControl.
  float acceleration = 25.0f;
  float airControl = 0.3f;
  float jumpHeight = 1.2f;
  // Extra reach of the ground test below the capsule.
  float groundCheckDistance = 0.15f;
  // Movement is relative to this transform's heading (the follow camera).
  Ref<Transform> cameraTarget;

  // --- stamina ---
  float maxStamina = 100.0f;
  float currentStamina = 100.0f;
  // Regained per second once `staminaRecoveryDelay` seconds have passed since it was spent.
  float staminaRecovery = 25.0f;
  float staminaRecoveryDelay = 1.0f;
  float sprintStamina = 15.0f;
  bool jumpUsesStamina = true;
  float jumpStamina = 20.0f;

  // --- what the character is doing ---
  bool isGrounded() const { return grounded_; }
  bool isSprinting() const { return sprinting_; }
  bool isJumping() const { return jumping_; }
  bool isRagdolled() const { return ragdolled_; }
  Vector2 moveInput() const { return move_input_; }
  // Horizontal speed of the body (m/s).
  float horizontalSpeed() const;
  // The movement input turned into a world direction (length up to 1).
  Vector3 MoveDirection() const;

  // Written by the input component every frame.
  void SetMoveInput(Vector2 input, bool sprint);
  // Asks for a jump in the next physics step. False when the character cannot jump now.
  // `useStamina` false jumps for free (a jump out of a vehicle), whatever jumpUsesStamina says.
  bool Jump(bool useStamina = true);

  void TakeDamage(const CharacterDamage& damage);
  // Heals (positive) or hurts (negative) without a damage record; clamped to 0..maxHealth.
  void ChangeHealth(float amount);
  void ResetHealth();
  // Locks (true) or unlocks (false) every input of the character.
  void LockAllInput(bool lock);
  // The body goes limp: it may topple and the controller stops driving it.
  void EnableRagdoll();
  // Back on its feet, upright, facing the way it was.
  void DisableRagdoll();

  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool CheckGround();
  void Die();
  void SpendStamina(float amount);

  Ref<Rigidbody> body_;
  Ref<CapsuleCollider> capsule_;
  Ref<Animator> animator_;
  Ref<Swimming> swimming_;
  Vector2 move_input_;
  bool sprint_input_ = false;
  bool grounded_ = false;
  bool sprinting_ = false;
  bool jumping_ = false;
  bool ragdolled_ = false;
  float saved_angular_drag_ = 0.05f;
  double jump_requested_until_ = -1.0;
  bool jump_costs_ = true;  // the jump asked for spends stamina
  double stamina_spent_at_ = -1e9;
  // Last values written to the animator.
  float anim_magnitude_ = -1.0f;
  int anim_grounded_ = -1;
  int anim_sprinting_ = -1;
};

}  // namespace cs
