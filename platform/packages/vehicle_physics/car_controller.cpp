/*
 * Drives the car in two stages. Update measures the signed speed and, unless externalController is
 * set, fills the input fields; FixedUpdate turns those fields and the speed into torques and
 * steering angles for the wheel colliders. Two flags hold the engine's state, and FixedUpdate lets
 * motor torque through only while engineRunning is set.
 */
#include "platform/packages/vehicle_physics/car_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/packages/vehicle_physics/pedals.h"
#include "platform/packages/vehicle_physics/vehicle_physics_settings.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace cs {

namespace {
constexpr float kMsToKmh = 3.6f;
// Below this speed (km/h) pushing the other way drives instead of braking.
constexpr float kReverseSwitchSpeed = 3.0f;
}  // namespace

void CarController::Awake() {
  rigid_ = GetComponent<Rigidbody>();
}

void CarController::OnDisable() {
  throttleInput = brakeInput = steerInput = 0.0f;
}

void CarController::StartEngine() {
  if (engineRunning || engineStarting) return;
  engineStarting = true;
  if (isActiveAndEnabled()) {
    // The crank's delay needs a sequence, which is started only on an active, enabled component;
    // otherwise the engine runs at once.
    crank_ = StartSequence(Crank());
  } else {
    engineStarting = false;
    engineRunning = true;
  }
}

Sequence CarController::Crank() {
  co_await WaitForSeconds{engineStartDuration};
  // StopEngine and StartEngineInstant clear engineStarting, so a crank that outlives them ends
  // here without touching the engine.
  if (!engineStarting) co_return;
  engineStarting = false;
  engineRunning = true;
  if (AudioSource* s = engineSound.get()) s->Play();
}

void CarController::StartEngineInstant() {
  if (crank_) StopSequence(crank_);
  crank_ = {};
  engineStarting = false;
  if (!engineRunning) {
    engineRunning = true;
    if (AudioSource* s = engineSound.get()) s->Play();
  }
}

void CarController::StopEngine() {
  if (crank_) StopSequence(crank_);
  crank_ = {};
  engineStarting = false;
  engineRunning = false;
  if (AudioSource* s = engineSound.get()) s->Stop();
}

void CarController::ReadPlayerInput() {
  bool touch = VehiclePhysicsSettings::Instance()->mobileController;
  float v = touch ? TouchInput::GetAxis("Vertical") : Input::GetAxis("Vertical");
  float h = touch ? TouchInput::GetAxis("Horizontal") : Input::GetAxis("Horizontal");
  steerInput = Mathf::Clamp(h, -1.0f, 1.0f);
  handbrakeInput =
      TouchInput::GetButton("Handbrake") || Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
  SoundHorn(hornSound.get(), TouchInput::GetButton("Horn") || Input::GetKey(KeyCode::H));
  // The split gets this frame's speed, as Update measures it first, and may return a new
  // direction, which FixedUpdate uses as the sign of the torque.
  Pedals p = SplitPedals(v, speed, direction, kReverseSwitchSpeed);
  throttleInput = p.throttle;
  brakeInput = p.brake;
  direction = p.direction;
}

void CarController::Update() {
  if (Rigidbody* rb = rigid_.get())
    speed = Vector3::Dot(rb->velocity(), transform()->forward()) * kMsToKmh;
  if (!externalController) {
    if (canControl) {
      ReadPlayerInput();
    } else {
      throttleInput = brakeInput = steerInput = 0.0f;
      handbrakeInput = 1.0f;
      SoundHorn(hornSound.get(), false);
    }
  }
  // Pitch climbs from 0.8 at rest to 2.0 at maxSpeed: 80 of 160 km/h gives 1.4.
  if (AudioSource* s = engineSound.get())
    s->set_pitch(0.8f + 1.2f * Mathf::Clamp01(Mathf::Abs(speed) / Mathf::Max(maxSpeed, 1.0f)));
  PlaceModel(frontLeftWheel, frontLeftModel);
  PlaceModel(frontRightWheel, frontRightModel);
  PlaceModel(rearLeftWheel, rearLeftModel);
  PlaceModel(rearRightWheel, rearRightModel);
}

void CarController::PlaceModel(const Ref<WheelCollider>& wheel, const Ref<Transform>& model) {
  WheelCollider* w = wheel.get();
  Transform* m = model.get();
  if (!w || !m) return;
  Vector3 p;
  Quaternion q;
  w->GetWorldPose(p, q);
  m->SetPositionAndRotation(p, q);
}

void CarController::FixedUpdate() {
  Rigidbody* rb = rigid_.get();
  float kmh = Mathf::Abs(speed);
  float throttle = Mathf::Clamp01(throttleInput);
  // The limit cuts the throttle only when the car moves the way it is driven. With direction -1 at
  // +50 km/h the reverse limit of 35 is passed, but speed * direction is -50, so the torque stays
  // on and slows the car.
  float limit = direction > 0 ? maxSpeed : maxReverseSpeed;
  // No drive without a running engine, or past the top speed in the direction of travel.
  if (!engineRunning || (kmh >= limit && speed * static_cast<float>(direction) > 0.0f))
    throttle = 0.0f;

  bool front = wheelDrive != WheelDrive::Rear;
  bool rear = wheelDrive != WheelDrive::Front;
  // One axle is always driven, so this is 2 or 4 and never divides by zero: full throttle at 2400
  // gives 1200 per wheel on Rear, 600 on All.
  int driven = (front ? 2 : 0) + (rear ? 2 : 0);
  float torque =
      maxMotorTorque * throttle * static_cast<float>(direction) / static_cast<float>(driven);
  float brake = maxBrakeTorque * Mathf::Clamp01(brakeInput);
  float handbrake = handbrakeTorque * Mathf::Clamp01(handbrakeInput);
  float steerRange =
      Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle, kmh / Mathf::Max(maxSpeed, 1.0f));
  float steer = steerRange * Mathf::Clamp(steerInput, -1.0f, 1.0f);

  auto drive = [&](const Ref<WheelCollider>& ref, bool isFront) {
    WheelCollider* w = ref.get();
    if (!w) return;
    // Undriven wheels are written too, so changing wheelDrive leaves no old torque on an axle.
    w->set_motorTorque((isFront ? front : rear) ? torque : 0.0f);
    w->set_brakeTorque(brake + (isFront ? 0.0f : handbrake));
    w->set_steerAngle(isFront ? steer : 0.0f);
  };
  drive(frontLeftWheel, true);
  drive(frontRightWheel, true);
  drive(rearLeftWheel, false);
  drive(rearRightWheel, false);

  // The force follows the car's own down axis and grows linearly with speed: 72 km/h is 20 m/s, so
  // the default 40 presses with 800 N.
  if (rb && !rb->isKinematic() && downforce > 0.0f)
    rb->AddForce(-transform()->up() * (downforce * kmh / kMsToKmh));
}

}  // namespace cs
