/*
 * Boards, flies and parks an aeroplane by driving its rigid body directly. Awake has to run first:
 * it records the drag and suspension values that Move and SetMass scale from, so that repeated
 * changes do not build up. Exit drops the control flag at once and leaves the rest of the clean-up
 * to a sequence that waits for the base class. FixedUpdate uses that flag to choose between the
 * player's axes and fixed wind-down inputs for Move, which carries the throttle and alignment
 * factor from one step to the next.
 */
#include "vehicles/aero_plane.h"

#include "game/game_session.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

namespace {
constexpr float kMaxElevator = 18.0f;
constexpr float kMaxRudder = 15.0f;
// The altitude probe starts this far below the aeroplane.
constexpr float kProbeDrop = 10.0f;

void SetShown(const Ref<AudioSource>& sound, bool shown) {
  if (AudioSource* s = sound.get()) s->gameObject()->SetActive(shown);
}
}  // namespace

void AeroPlane::Awake() {
  rb = GetComponent<Rigidbody>();
  if (Rigidbody* body = rb.get()) {
    m_OriginalDrag = body->drag();
    m_OriginalAngularDrag = body->angularDrag();
    built_mass_ = body->mass();
  }
  suspension_.clear();
  auto keep = [&](WheelCollider* w) {
    if (!w) return;
    // The front wheel may also be in the list; each wheel gets one record.
    for (const Suspension& s : suspension_)
      if (s.wheel.get() == w) return;
    JointSpring spring = w->suspensionSpring();
    suspension_.push_back({w, spring.spring, spring.damper});
  };
  for (const Ref<WheelCollider>& w : wheelColliders) keep(w.get());
  keep(frontWheelCollider.get());
  SetShown(engineSound, false);
}

// Springs and dampers are scaled from the recorded values, not the current ones, so switching back
// and forth returns to the same suspension. For a body built at mass 500, a mass of 1 gives a
// scale of 0.002, and a spring of 35000 becomes 70. A built mass of 0 leaves the suspension alone,
// avoiding a division by zero.
void AeroPlane::SetMass(float mass) {
  Rigidbody* body = rb.get();
  if (!body) return;
  body->set_mass(mass);
  if (built_mass_ <= 0.0f) return;
  const float scale = mass / built_mass_;
  for (const Suspension& s : suspension_)
    if (WheelCollider* w = s.wheel.get()) {
      JointSpring spring = w->suspensionSpring();
      spring.spring = s.spring * scale;
      spring.damper = s.damper * scale;
      w->set_suspensionSpring(spring);
    }
}

// --- boarding and leaving ---

void AeroPlane::Enter(VehicleInteraction* character) {
  playerCharacter = character;
  Vehicle::Enter(character);
  if (character) character->gameObject()->SetActive(false);
  if (GameSession* session = GameSession::Current())
    session->EnterControlMode(ControlMode::AeroPlane, this);
  // At mass 1 the forces in Move act directly as accelerations: the default engine power of 40
  // gives 40 units per second squared, against 0.08 at the parked mass.
  SetMass(kFlownMass);
  SetShown(engineSound, true);
}

void AeroPlane::ActiveControl(Transform* camera) {
  camera_rig_ = camera;
  if (camera) {
    camera->SetParent(cameraParent.get(), false);
    camera->gameObject()->SetActive(true);
    camera->set_localPosition(Vector3::zero());
    camera->set_localRotation(Quaternion::identity());
  }
  activeControl = true;
}

void AeroPlane::Exit() {
  // The base ignores a leaving request mid-boarding; so does the aeroplane, which would
  // otherwise lose its control while the player still sits in it.
  if (isExiting || isEntering || !player) return;
  // From the next physics step FixedUpdate winds the aeroplane down, although the mass stays at
  // its flown value until Leaving finishes.
  activeControl = false;
  StartSequence(Leaving());
  SetShown(engineSound, false);
}

Sequence AeroPlane::Leaving() {
  Vehicle::Exit();
  // The character stays hidden and the rig stays mounted until the base class has finished its own
  // leaving sequence.
  co_await WaitFor{baseSequence};
  if (VehicleInteraction* character = playerCharacter.get())
    character->gameObject()->SetActive(true);
  if (GameSession* session = GameSession::Current())
    session->SetControlsShown(ControlMode::AeroPlane, false);
  SetMass(kParkedMass);
  ReleaseCameraRig();
}

void AeroPlane::ReleaseCameraRig() {
  // The rig belongs to the session: it must not go with this aeroplane if it is destroyed.
  Transform* rig = camera_rig_.get();
  // The rig is detached only if it still hangs under this mount, since it may have been moved
  // elsewhere meanwhile. Clearing the reference makes a later call from OnDestroy harmless.
  Transform* mount = cameraParent.get();
  if (rig && mount && rig->IsChildOf(mount)) rig->SetParent(nullptr, true);
  camera_rig_ = nullptr;
}

void AeroPlane::OnDestroy() {
  ReleaseCameraRig();
}

// --- flying ---

void AeroPlane::FixedUpdate() {
  Rigidbody* body = rb.get();
  if (!body) return;
  if (activeControl) {
    float vertical = TouchInput::GetAxis("Vertical");
    Move(TouchInput::GetAxis("Horizontal1"), TouchInput::GetAxis("Vertical1"),
         TouchInput::GetAxis("Horizontal"), vertical, vertical < -0.5f);
  } else if (body->velocity().magnitude() > 0.0f) {
    // Full negative throttle input takes the throttle from 1 to 0 in about 3.3 s at the default
    // change speed of 0.3.
    Move(0.0f, 0.0f, 0.0f, -1.0f, true);
  }
}

// Expresses the level forward and right directions in the aeroplane's frame and reads the angles
// from them. With the nose 30 degrees down, level forward appears at y = 0.5, z = 0.87, so the
// pitch is about +0.52 radians.
void AeroPlane::ComputeAngles(Quaternion rotation) {
  Quaternion toLocal = Quaternion::Inverse(rotation);
  Vector3 flatForward = rotation * Vector3::forward();
  flatForward.y = 0.0f;
  // With the nose exactly vertical there is no heading, so the previous angles are kept.
  if (flatForward.sqrMagnitude() <= 0.0f) return;
  flatForward = flatForward.normalized();
  Vector3 localFlatForward = toLocal * flatForward;
  pitch_angle_ = Mathf::Atan2(localFlatForward.y, localFlatForward.z);
  Vector3 flatRight = Vector3::Cross(Vector3::up(), flatForward);
  Vector3 localFlatRight = toLocal * flatRight;
  roll_angle_ = Mathf::Atan2(localFlatRight.y, localFlatRight.x);
}

void AeroPlane::Move(float rollInput, float pitchInput, float yawInput, float throttleInput,
                     bool airBrakes) {
  Rigidbody* body = rb.get();
  if (!body) return;
  const float dt = Time::deltaTime();
  // The simulated pose: the drawn transform may be interpolated between steps.
  Quaternion rotation = body->rotation();

  // 1. Control surfaces, from the raw inputs.
  if (Transform* wing = pitchWing.get())
    wing->set_localRotation(Quaternion::Euler(
        Mathf::Clamp(kMaxElevator * pitchInput, -kMaxElevator, kMaxElevator), 0.0f, 0.0f));
  if (Transform* wing = yawWing.get())
    wing->set_localRotation(Quaternion::Euler(
        0.0f, Mathf::Clamp(-kMaxRudder * yawInput, -kMaxRudder, kMaxRudder), 0.0f));

  // 2. Wheels, only under control; without it they keep their last values.
  if (activeControl) {
    for (const Ref<WheelCollider>& w : wheelColliders)
      if (WheelCollider* wheel = w.get()) wheel->set_motorTorque(groundSpeed * throttleInput);
    if (WheelCollider* front = frontWheelCollider.get())
      front->set_steerAngle(groundSteerAngle * yawInput);
  }

  // 3. Inputs.
  roll_input_ = Mathf::Clamp(rollInput, -1.0f, 1.0f);
  pitch_input_ = Mathf::Clamp(pitchInput, -1.0f, 1.0f);
  yaw_input_ = Mathf::Clamp(yawInput, -1.0f, 1.0f);
  throttle_input_ = Mathf::Clamp(throttleInput, -1.0f, 1.0f);
  air_brakes_ = airBrakes;

  // 4. Roll and pitch angles.
  ComputeAngles(rotation);

  // 5. Auto-levelling.
  m_BankedTurnAmount = Mathf::Sin(roll_angle_);
  // Levelling acts only while the axis is exactly 0. A bank of 0.5 radians gives a roll input of
  // -0.1 at the default factor, turning back against the bank.
  if (roll_input_ == 0.0f) roll_input_ = -roll_angle_ * m_AutoRollLevel;
  // The second term raises the nose in a bank to either side, as the sine is squared: at 0.5
  // radians it adds about -0.115.
  if (pitch_input_ == 0.0f)
    pitch_input_ = -pitch_angle_ * m_AutoPitchLevel -
                   Mathf::Abs(m_BankedTurnAmount * m_BankedTurnAmount * m_AutoTurnPitch);

  // 6. Forward speed.
  Vector3 velocity = body->velocity();
  Vector3 localVelocity = Quaternion::Inverse(rotation) * velocity;
  forward_speed_ = Mathf::Max(0.0f, localVelocity.z);

  // 7. Throttle.
  throttle_ = Mathf::Clamp(throttle_ + throttle_input_ * dt * m_ThrottleChangeSpeed, 0.0f, 1.0f);
  engine_power_ = throttle_ * m_MaxEnginePower;

  // 8. Drag and air brakes.
  float drag = m_OriginalDrag + velocity.magnitude() * m_DragIncreaseFactor;
  if (air_brakes_) drag *= m_AirBrakesEffect;
  // Computed afresh from the original drag each step, so the air brakes' factor does not compound.
  body->set_drag(drag);
  body->set_angularDrag(forward_speed_ * m_OriginalAngularDrag);

  // 9. Aerodynamic alignment.
  if (velocity.magnitude() > 1.0f) {
    Vector3 nose = rotation * Vector3::forward();
    float cosine = Vector3::Dot(nose, velocity.normalized());
    // Squaring makes misalignment costly: 60 degrees off the velocity leaves a factor of 0.25,
    // which weakens lift, alignment and control torques alike.
    m_AeroFactor = cosine * cosine;
    Vector3 aligned =
        Vector3::Lerp(velocity, nose * forward_speed_,
                      Mathf::Clamp01(forward_speed_ * m_AeroFactor * m_AerodynamicEffect * dt));
    body->set_velocity(aligned);
    velocity = aligned;
    if (velocity.sqrMagnitude() > 0.0f) {
      Quaternion toward = Quaternion::LookRotation(velocity, rotation * Vector3::up());
      rotation = Quaternion::Slerp(rotation, toward, m_AerodynamicEffect * dt);
      body->set_rotation(rotation);
    }
  }

  // 10. Thrust and lift.
  Vector3 forward = rotation * Vector3::forward();
  Vector3 right = rotation * Vector3::right();
  Vector3 up = rotation * Vector3::up();
  // Perpendicular to both velocity and wings, so in level flight it points straight up.
  Vector3 liftDirection = Vector3::Cross(velocity, right);
  liftDirection =
      liftDirection.magnitude() < 0.00001f ? Vector3::zero() : liftDirection.normalized();
  // Falls linearly from 1 at rest to 0 at the zero-lift speed. At 150 with the default 300 it is
  // 0.5, and lift is 150 * 150 * 0.002 * 0.5 = 22.5 when fully aligned.
  float zeroLift =
      m_ZeroLiftSpeed == 0.0f
          ? 0.0f
          : Mathf::Clamp01((forward_speed_ - m_ZeroLiftSpeed) / (0.0f - m_ZeroLiftSpeed));
  float lift = forward_speed_ * forward_speed_ * m_Lift * zeroLift * m_AeroFactor;
  body->AddForce(forward * engine_power_ + liftDirection * lift, ForceMode::Force);

  // 11. Control torques, scaled by airspeed and alignment.
  Vector3 torque = right * (pitch_input_ * m_PitchEffect) + up * (yaw_input_ * m_YawEffect) +
                   forward * (-roll_input_ * m_RollEffect) +
                   up * (m_BankedTurnAmount * m_BankedTurnEffect);
  // Without forward speed the controls have no effect in the air model.
  body->AddTorque(torque * (forward_speed_ * m_AeroFactor), ForceMode::Force);

  // 12. Altitude.
  RaycastHit hit;
  Vector3 from = body->position() + Vector3::down() * kProbeDrop;
  if (Physics::Raycast(from, Vector3::down(), hit))
    altitude_ = hit.distance + kProbeDrop;
  else
    altitude_ = body->position().y;
}

void AeroPlane::Update() {
  if (AudioSource* sound = engineSound.get())
    if (sound->gameObject()->activeSelf()) sound->set_pitch(0.7f + 0.8f * throttle_);
}

}  // namespace cs
