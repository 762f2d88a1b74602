/*
 * Moves a rideable animal through a character motor. Update turns the stick and the camera's view
 * into world-space move and look vectors and notes jump requests; the motor's callbacks later
 * consume them, so input and movement meet only in those members. Enter and Exit wrap the base
 * vehicle's boarding, and activeControl, set once mounting has finished, opens the steering. Death
 * cuts across all of this: it frees a rider at once and refuses further mounting.
 */
#include "animals/controlable_animal.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "game/control_mode.h"
#include "game/game_session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "vehicles/vehicle_interaction.h"
#include "vehicles/vehicle_trigger.h"

namespace cs {

namespace {

// How long the motor is kept off the ground when a jump starts.
constexpr float kJumpUngroundTime = 0.1f;
// The rider thrown off a dying animal takes this much blast damage.
constexpr float kThrownOffDamage = 200.0f;
// A dead animal is removed this long after it died.
constexpr float kRemoveAfterDeath = 3.0f;

// For sharpness and dt of zero or more the result lies between 0 and 1: 15 and 0.02 give 1 -
// e^-0.3, about 0.26.
float Approach(float sharpness, float dt) {
  return 1.0f - std::exp(-sharpness * dt);
}

// Null when the session, its character or the component is absent, so callers check the result.
VehicleInteraction* SessionCharacter() {
  GameSession* session = GameSession::Current();
  Transform* character = session ? session->CharacterTransform() : nullptr;
  return character ? character->GetComponent<VehicleInteraction>() : nullptr;
}

}  // namespace

void ControlableAnimal::Awake() {
  if (!animator) animator = GetComponent<Animator>();
  if (!animator) animator = GetComponentInChildren<Animator>(true);
  if (!Motor) Motor = GetComponent<KinematicCharacterMotor>();
  // The motor drives the animal by calling back into this object; without the registration its
  // rotation and velocity steps would not run.
  if (KinematicCharacterMotor* motor = Motor.get()) motor->SetCharacterController(this);
  FindCamera();
  RegisterHandler("ApplyDamage", [this](const std::any& arg) {
    float amount = 0.0f;
    if (ApplyDamageAmount(arg, amount)) ApplyDamage(amount);
  });
}

void ControlableAnimal::FindCamera() {
  // Update calls this every frame, so a session or rig that was not ready in Awake is picked up
  // later, and the search ends once a camera is found.
  if (cam) return;
  GameSession* session = GameSession::Current();
  GameObject* rig = session ? session->ControlModeCamera(ControlMode::Animal) : nullptr;
  if (rig) cam = rig->GetComponentInChildren<Camera>(true);
}

// --- mounting and dismounting ---

void ControlableAnimal::Enter(VehicleInteraction* character) {
  if (_isDead) return;
  // Stored before the sequence starts, because Mounting reads it.
  player = character;
  StartSequence(Mounting());
  if (Animator* a = animator.get()) a->SetBool("ActiveControl", true);
}

Sequence ControlableAnimal::Mounting() {
  Vehicle::Enter(player.get());
  co_await WaitFor{baseSequence};
  // The animal may have died during the wait; control must not pass to it then.
  if (_isDead) co_return;
  GameSession* session = GameSession::Current();
  if (session) session->EnterControlMode(ControlMode::Animal, this);
  activeControl = true;
  if (session && enterSound) session->PlaySound(enterSound);
}

void ControlableAnimal::Exit() {
  // A dismount asked for while mounting (or while already getting off) is ignored as a whole;
  // letting go of the rider here would leave them seated with no way to get off.
  if (isExiting || isEntering || !player) return;
  Vehicle::Exit();
  activeControl = false;
  if (Animator* a = animator.get()) a->SetBool("ActiveControl", false);
  VehicleInteraction* character = SessionCharacter();
  if (!character) character = player.get();
  // Die recognises its rider by this reference, so once it is cleared a later death no longer
  // throws this character off.
  if (character) character->currentVehicle = nullptr;
}

// --- damage ---

void ControlableAnimal::ApplyDamage(float damage) {
  health -= damage;
  // The flag is set before Die runs, so death happens once. Health is not clamped: 50 less 60
  // gives -10 and dies, and another hit only lowers it further.
  if (health <= 0.0f && !_isDead) {
    _isDead = true;
    Die();
  }
}

void ControlableAnimal::Die() {
  if (Animator* a = animator.get()) a->SetTrigger("Die");
  // No more mounting.
  for (VehicleTrigger* trigger : GetComponentsInChildren<VehicleTrigger>(true))
    if (trigger->gameObject() != gameObject()) trigger->gameObject()->SetActive(false);

  GameSession* session = GameSession::Current();
  VehicleInteraction* rider = session ? SessionCharacter() : nullptr;
  // A rider is looked up only when there is a session, so session is not null inside this block.
  if (rider && rider->currentVehicle.get() == this) {
    // Off at once, without the dismount: whatever boarding or leaving was under way stops here.
    StopAllSequences();
    // The stopped sequences can no longer reset these flags, so it is done here.
    isEntering = false;
    isExiting = false;
    // A boarding tween left running would go on moving the rider after the fall.
    Tweens::Kill(rider->transform());
    CharacterDamage blast = MakeDamageRecord(kThrownOffDamage, DamageSenderType::Blast);
    session->SwitchToCharacter();
    ThirdPersonController* body = rider->thirdPersonController.get();
    if (!body) body = rider->GetComponent<ThirdPersonController>();
    if (body) body->TakeDamage(blast);
    activeControl = false;
    if (Animator* a = animator.get()) a->SetBool("ActiveControl", false);
    rider->currentVehicle = nullptr;
    player = nullptr;
  }
  // Applies with or without a rider; the delay leaves time for the death animation.
  Destroy(gameObject(), kRemoveAfterDeath);
}

void ControlableAnimal::AddVelocity(Vector3 velocity) {
  // Pushes add up until the next UpdateVelocity, which applies the sum once and zeroes it.
  _internalVelocityAdd += velocity;
}

// --- input ---

void ControlableAnimal::Update() {
  FindCamera();
  Vector3 raw;
  // Without a rider the input stays zero, so the animal slows down through the same movement code.
  if (activeControl) {
    raw = Vector3(TouchInput::GetAxisRaw("Horizontal"), 0.0f, TouchInput::GetAxisRaw("Vertical"));
    // A diagonal of (1, 1) shrinks to about (0.71, 0.71), while a half push keeps its length and
    // gives a slower pace.
    if (raw.sqrMagnitude() > 1.0f) raw = raw.normalized();
  }

  KinematicCharacterMotor* motor = Motor.get();
  Vector3 up = motor ? motor->CharacterUp : transform()->up();
  Transform* view = cam ? cam->transform() : transform();
  Vector3 planar = Vector3::ProjectOnPlane(view->forward(), up).normalized();
  // A view straight along the up axis has no forward part in the plane; its own up axis then
  // supplies the heading.
  if (planar.sqrMagnitude() == 0.0f) planar = Vector3::ProjectOnPlane(view->up(), up).normalized();
  Quaternion cameraRotation =
      planar.sqrMagnitude() > 0.0f ? Quaternion::LookRotation(planar, up) : Quaternion::identity();

  _moveInputVector = cameraRotation * raw;
  if (orientationMethod == OrientationMethod::TowardsCamera) {
    // In this mode the animal faces along the view even when standing. In the other, no input
    // gives a zero vector, which makes UpdateRotation keep the heading.
    _lookInputVector = planar;
  } else {
    _lookInputVector =
        _moveInputVector.magnitude() < 0.00001f ? Vector3::zero() : _moveInputVector.normalized();
  }

  // The animal jumps only while it is being steered.
  if (activeControl && TouchInput::GetButtonDown("Jump") && raw.sqrMagnitude() > 0.0f) {
    _timeSinceJumpRequested = 0.0f;
    _jumpRequested = true;
  }
}

// --- the motor's step ---

bool ControlableAnimal::JumpAllowedNow() const {
  const KinematicCharacterMotor* motor = Motor.get();
  if (!motor) return false;
  return AllowJumpingWhenSliding ? motor->GroundingStatus.FoundAnyGround
                                 : motor->GroundingStatus.IsStableOnGround;
}

void ControlableAnimal::UpdateRotation(Quaternion& currentRotation, float deltaTime) {
  KinematicCharacterMotor* motor = Motor.get();
  if (!motor) return;
  if (_lookInputVector.sqrMagnitude() > 0.0f && OrientationSharpness > 0.0f) {
    Vector3 smoothed = Vector3::Slerp(motor->CharacterForward, _lookInputVector,
                                      Approach(OrientationSharpness, deltaTime))
                           .normalized();
    if (smoothed.sqrMagnitude() > 0.0f)
      currentRotation = Quaternion::LookRotation(smoothed, motor->CharacterUp);
  }
  // Keep the up axis against gravity, turning in world space after the heading.
  Vector3 currentUp = currentRotation * Vector3::up();
  // The goal is the direction opposite to gravity: gravity (0, -30, 0) gives (0, 1, 0).
  Vector3 target = Vector3::Slerp(currentUp, -Gravity.normalized(),
                                  Approach(BonusOrientationSharpness, deltaTime));
  currentRotation = Quaternion::FromToRotation(currentUp, target) * currentRotation;
}

void ControlableAnimal::UpdateVelocity(Vector3& currentVelocity, float deltaTime) {
  KinematicCharacterMotor* motor = Motor.get();
  if (!motor) return;
  const CharacterGroundingReport& ground = motor->GroundingStatus;
  const Vector3 up = motor->CharacterUp;

  if (ground.IsStableOnGround) {
    // Keep the speed along slopes.
    float length = currentVelocity.magnitude();
    // Only the direction follows the ground; multiplying by the old length keeps a change of slope
    // from costing speed.
    currentVelocity =
        motor->GetDirectionTangentToSurface(currentVelocity, ground.GroundNormal) * length;
    // The two cross products tilt the input onto the slope without turning it sideways. On flat
    // ground input (0, 0, 1) gives (-1, 0, 0) here and (0, 0, 1) again below.
    Vector3 inputRight = Vector3::Cross(_moveInputVector, up);
    Vector3 reoriented =
        Vector3::Cross(ground.GroundNormal, inputRight).normalized() * _moveInputVector.magnitude();
    Vector3 target = reoriented * MaxStableMoveSpeed;
    currentVelocity = Vector3::Lerp(currentVelocity, target,
                                    Mathf::Clamp01(Approach(StableMovementSharpness, deltaTime)));
  } else {
    if (_moveInputVector.sqrMagnitude() > 0.0f) {
      Vector3 added = _moveInputVector * AirAccelerationSpeed * deltaTime;
      Vector3 planar = Vector3::ProjectOnPlane(currentVelocity, up);
      if (planar.magnitude() < MaxAirMoveSpeed) {
        // With a limit of 10, a planar speed of 9 and 3 more in the same direction, the total is
        // cut to 10 and only 1 is added.
        Vector3 total = Vector3::ClampMagnitude(planar + added, MaxAirMoveSpeed);
        added = total - planar;
      } else if (Vector3::Dot(planar, added) > 0.0f) {
        // No more speed along the way it already goes this fast.
        added = Vector3::ProjectOnPlane(added, planar.normalized());
      }
      // No climbing steep slopes by air control.
      if (ground.FoundAnyGround && Vector3::Dot(currentVelocity + added, added) > 0.0f) {
        // This is the horizontal part of the ground normal; removing it from the added velocity
        // leaves only movement across the slope.
        Vector3 obstruction =
            Vector3::Cross(Vector3::Cross(up, ground.GroundNormal), up).normalized();
        added = Vector3::ProjectOnPlane(added, obstruction);
      }
      currentVelocity += added;
    }
    currentVelocity += Gravity * deltaTime;
    // Dividing rather than subtracting means that drag of zero or more can slow the animal but
    // never reverse it.
    currentVelocity *= 1.0f / (1.0f + Drag * deltaTime);
  }

  _jumpedThisFrame = false;
  _timeSinceJumpRequested += deltaTime;
  // The grace time still allows a jump just after leaving the ground, and the consumed flag
  // prevents a second one in that window.
  if (_jumpRequested && !_jumpConsumed &&
      (JumpAllowedNow() || _timeSinceLastAbleToJump <= JumpPostGroundingGraceTime)) {
    Vector3 direction = up;
    // On ground too steep to stand on, the jump pushes away from the surface.
    if (ground.FoundAnyGround && !ground.IsStableOnGround) direction = ground.GroundNormal;
    // Without this the motor could hold the animal to the ground and swallow the jump.
    motor->ForceUnground(kJumpUngroundTime);
    // The old speed along up is taken out first: falling at 4 with a jump speed of 10 still gives
    // 10 upwards, not 6.
    currentVelocity += direction * JumpUpSpeed - Vector3::Project(currentVelocity, up);
    currentVelocity += _moveInputVector * JumpScalableForwardSpeed;
    if (Animator* a = animator.get()) a->SetTrigger("Jump");
    _jumpRequested = false;
    _jumpConsumed = true;
    _jumpedThisFrame = true;
  }

  if (_internalVelocityAdd.sqrMagnitude() > 0.0f) {
    currentVelocity += _internalVelocityAdd;
    _internalVelocityAdd = Vector3::zero();
  }
  if (Animator* a = animator.get()) a->SetFloat("Movement", currentVelocity.magnitude());
}

void ControlableAnimal::AfterCharacterUpdate(float deltaTime) {
  // A press in the air is remembered only this long, so it triggers a jump on landing if the
  // ground comes soon enough.
  if (_jumpRequested && _timeSinceJumpRequested > JumpPreGroundingGraceTime) _jumpRequested = false;
  if (JumpAllowedNow()) {
    // The ground status can still allow a jump in the step that started one; clearing the flag
    // then would permit a second jump at once.
    if (!_jumpedThisFrame) _jumpConsumed = false;
    _timeSinceLastAbleToJump = 0.0f;
  } else {
    _timeSinceLastAbleToJump += deltaTime;
  }
}

bool ControlableAnimal::IsColliderValidForCollisions(Collider* collider) {
  if (IgnoredColliders.empty()) return true;
  return std::none_of(IgnoredColliders.begin(), IgnoredColliders.end(),
                      [collider](const Ref<Collider>& c) { return c.get() == collider; });
}

}  // namespace cs
