#include "platform/packages/helicopter/helicopter_controller.h"

#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {
constexpr float kMainRotorPerForce = 80.0f;
constexpr float kMainRotorMax = 3000.0f;
constexpr float kTailRotorPerForce = 40.0f;
constexpr float kPitchPerForce = 1.0f / 40.0f;
constexpr float kPitchMax = 1.2f;
// How far above the skids the ground probe starts, so it starts clear of the ground it seeks.
constexpr float kProbeLift = 0.25f;
}  // namespace

void HelicopterController::Awake() {
  body_ = GetComponent<Rigidbody>();
}

void HelicopterController::SetControlActive(bool value) {
  controlActive = value;
  for (const Ref<GameObject>& launcher : rocketLaunchers)
    if (GameObject* go = launcher.get()) go->SetActive(value);
}

float HelicopterController::mainRotorSpeed() const {
  return Mathf::Clamp(kMainRotorPerForce * EngineForce, 0.0f, kMainRotorMax);
}

float HelicopterController::tailRotorSpeed() const {
  return Mathf::Max(0.0f, kTailRotorPerForce * EngineForce);
}

float HelicopterController::enginePitch() const {
  return Mathf::Clamp(EngineForce * kPitchPerForce, 0.0f, kPitchMax);
}

bool HelicopterController::ProbeGround() const {
  Rigidbody* rb = body_.get();
  if (!rb) return false;
  Vector3 down = rb->rotation() * Vector3::down();
  Vector3 from = rb->position() - down * kProbeLift;
  std::array<RaycastHit, 8> hits;
  int n = Physics::RaycastNonAlloc(from, down, hits, kProbeLift + groundCheckDistance,
                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i)
    if (hits[i].rigidbody != rb) return true;
  return false;
}

void HelicopterController::Govern(float dt, float climbInput) {
  Rigidbody* rb = body_.get();
  float target = idleForce;
  if (!grounded_ || climbInput > 0.0f) {
    float gravity = Mathf::Max(Physics::gravity.magnitude(), 0.01f);
    float wantedRate = climbInput >= 0.0f ? climbInput * climbSpeed : climbInput * descendSpeed;
    float climbRate = rb->velocity().y;
    // The air's drag on the climb is made up, so the rate asked for is the rate flown.
    float accel = climbResponse * (wantedRate - climbRate) + rb->drag() * climbRate;
    // Only the vertical share of a tilted lift carries the weight.
    float upright = Mathf::Max((rb->rotation() * Vector3::up()).y, 0.5f);
    float fade = Mathf::Max(CeilingFactor(), 0.05f);
    target = hoverForce / (upright * fade) * (1.0f + accel / gravity);
  }
  target = Mathf::Clamp(target, 0.0f, maxEngineForce);
  EngineForce = Mathf::MoveTowards(EngineForce, target, engineForceRate * dt);
}

float HelicopterController::CeilingFactor() const {
  Rigidbody* rb = body_.get();
  if (!rb || ceilingFade <= 0.0f) return 1.0f;
  return Mathf::Clamp01((ceiling - rb->position().y) / ceilingFade);
}

void HelicopterController::Steer(float turnInput, float pitchInput, float rollInput) {
  Rigidbody* rb = body_.get();
  Quaternion current = rb->rotation();
  float heading = current.eulerAngles().y;
  Quaternion yaw = Quaternion::Euler(0.0f, heading, 0.0f);
  // Degrees: pitch nose down, roll right wing down.
  float pitch = pitchInput * maxTilt;
  float roll = rollInput * maxTilt;
  // A centred stick leans against the drift, so the helicopter comes to a hover where it is.
  Vector3 drift = Quaternion::Inverse(yaw) * rb->velocity();
  if (pitchInput == 0.0f && !grounded_)
    pitch = Mathf::Clamp(-drift.z * hoverBrake, -maxTilt, maxTilt);
  if (rollInput == 0.0f && !grounded_)
    roll = Mathf::Clamp(-drift.x * hoverBrake, -maxTilt, maxTilt);
  Quaternion wanted = yaw * Quaternion::Euler(pitch, 0.0f, -roll);
  float degrees = 0.0f;
  Vector3 axis;
  (wanted * Quaternion::Inverse(current)).ToAngleAxis(degrees, axis);
  Vector3 tilt = axis * (degrees * Mathf::Deg2Rad * tiltResponse);
  // Heading is the turn input's alone.
  tilt -= Vector3::up() * Vector3::Dot(tilt, Vector3::up());
  Vector3 spin = tilt + Vector3::up() * (turnInput * turnRate * Mathf::Deg2Rad);
  // The body's angular drag is made up, so the turn rate asked for is the rate flown.
  rb->AddTorque((spin - rb->angularVelocity()) * angularResponse + spin * rb->angularDrag(),
                ForceMode::Acceleration);
}

void HelicopterController::FixedUpdate() {
  Rigidbody* rb = body_.get();
  if (!rb || rb->isKinematic()) return;
  float dt = Time::deltaTime();
  grounded_ = ProbeGround();
  float climb = 0.0f, turn = 0.0f, pitch = 0.0f, roll = 0.0f;
  if (controlActive) {
    climb = Mathf::Clamp(TouchInput::GetAxis("Vertical1"), -1.0f, 1.0f);
    if (!grounded_) {
      turn = Mathf::Clamp(TouchInput::GetAxis("Horizontal1"), -1.0f, 1.0f);
      pitch = Mathf::Clamp(TouchInput::GetAxis("Vertical"), -1.0f, 1.0f);
      roll = Mathf::Clamp(TouchInput::GetAxis("Horizontal"), -1.0f, 1.0f);
    }
    Govern(dt, climb);
  }
  if (EngineForce <= 0.0f) {
    EngineForce = 0.0f;
    return;
  }
  float gravity = Physics::gravity.magnitude();
  Vector3 up = rb->rotation() * Vector3::up();
  rb->AddForce(up * (EngineForce / Mathf::Max(hoverForce, 0.01f) * gravity * CeilingFactor()),
               ForceMode::Acceleration);
  // The turning rotor is what steers, so an engine at rest holds no attitude.
  Steer(turn, pitch, roll);
}

void HelicopterController::Update() {
  float dt = Time::deltaTime();
  if (Transform* rotor = mainRotor.get())
    rotor->Rotate(Vector3::up(), mainRotorSpeed() * dt, false);
  if (Transform* rotor = tailRotor.get())
    rotor->Rotate(Vector3::right(), tailRotorSpeed() * dt, false);
  if (AudioSource* sound = engineSound.get()) {
    if (EngineForce <= 0.0f) {
      if (sound->isPlaying()) sound->Stop();
    } else {
      sound->set_pitch(enginePitch());
      if (!sound->isPlaying()) {
        sound->set_loop(true);
        sound->Play();
      }
    }
  }
}

}  // namespace cs
