/*
 * Update measures the signed speed and turns the input axes into throttle, brake, steering and
 * direction; FixedUpdate applies those fields to the wheel colliders at the physics rate. Speed is
 * measured first because the pedals, sound mix and lean of the same frame depend on it. The
 * direction field outlives the frame: SplitPedals receives the last one and returns the next.
 */
#include "platform/packages/motorbike/bike_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/vehicle_physics/pedals.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace cs {

namespace {
constexpr float kMsToKmh = 3.6f;
constexpr float kReverseSwitchSpeed = 2.0f;

void Place(const Ref<WheelCollider>& wheel, const Ref<Transform>& model) {
  WheelCollider* w = wheel.get();
  Transform* m = model.get();
  if (!w || !m) return;
  Vector3 p;
  Quaternion q;
  w->GetWorldPose(p, q);
  m->SetPositionAndRotation(p, q);
}
}  // namespace

void BikeController::Awake() {
  rigid_ = GetComponent<Rigidbody>();
  // The freeze flags are added to the constraints already on the body, so ones set elsewhere
  // survive.
  if (Rigidbody* rb = rigid_.get())
    rb->set_constraints(rb->constraints() | kFreezeRotationX | kFreezeRotationZ);
}

void BikeController::PlayEngineSounds() {
  for (const Ref<AudioSource>* s : {&engineIdle, &engineLow, &engineHigh})
    if (AudioSource* a = s->get()) {
      a->set_loop(true);
      a->Play();
    }
  MixEngineSounds();
}

void BikeController::MixEngineSounds() {
  // The share of top speed, the same in reverse; the floor of 1 keeps a zero maxSpeed from
  // dividing by zero. At 70 of 140 km/h t is 0.5, giving idle 0, low 0.49 and high about 0.26.
  float t = Mathf::Clamp01(Mathf::Abs(speed) / Mathf::Max(maxSpeed, 1.0f));
  // Idle fades out by a third of top speed, low peaks at a third, high takes over above.
  float idle = Mathf::Clamp01(1.0f - t * 3.0f);
  float low = Mathf::Clamp01(1.0f - Mathf::Abs(t - 0.33f) * 3.0f);
  float high = Mathf::Clamp01((t - 0.33f) * 1.5f);
  if (AudioSource* a = engineIdle.get()) a->set_volume(idle);
  if (AudioSource* a = engineLow.get()) {
    a->set_volume(low);
    a->set_pitch(0.8f + t);
  }
  if (AudioSource* a = engineHigh.get()) {
    a->set_volume(high);
    a->set_pitch(0.8f + t);
  }
}

void BikeController::Update() {
  if (Rigidbody* rb = rigid_.get())
    speed = Vector3::Dot(rb->velocity(), transform()->forward()) * kMsToKmh;
  // Cleared every frame, so losing control drops the last input at once instead of leaving it
  // applied.
  throttleInput = brakeInput = steerInput = 0.0f;
  if (canControl) {
    steerInput = Mathf::Clamp(TouchInput::GetAxis("Horizontal"), -1.0f, 1.0f);
    Pedals p = SplitPedals(TouchInput::GetAxis("Vertical"), speed, direction, kReverseSwitchSpeed);
    throttleInput = p.throttle;
    brakeInput = p.brake;
    direction = p.direction;
  }
  SoundHorn(hornSound.get(),
            canControl && (TouchInput::GetButton("Horn") || Input::GetKey(KeyCode::H)));
  MixEngineSounds();

  float dt = Time::deltaTime();
  // Lean reaches its full angle at 30% of maxSpeed, which is 42 km/h by default; full steering at
  // 21 km/h leans 15 degrees, and a standing bike stays upright.
  float wantLean = -steerInput * maxLeanAngle *
                   Mathf::Clamp01(Mathf::Abs(speed) / Mathf::Max(maxSpeed * 0.3f, 1.0f));
  lean_ = Mathf::MoveTowards(lean_, wantLean, 90.0f * dt);
  if (Transform* m = leanModel.get()) m->set_localRotation(Quaternion::Euler(0.0f, 0.0f, lean_));
  Place(frontWheel, frontWheelModel);
  Place(rearWheel, rearWheelModel);
}

void BikeController::FixedUpdate() {
  float kmh = Mathf::Abs(speed);
  float limit = direction > 0 ? maxSpeed : maxReverseSpeed;
  float throttle = Mathf::Clamp01(throttleInput);
  // Throttle is cut only when the bike already moves the way it is driven. Rolling forward at 12
  // km/h with reverse selected exceeds the limit of 10, yet keeps its throttle to slow down and
  // turn back.
  if (kmh >= limit && speed * static_cast<float>(direction) > 0.0f) throttle = 0.0f;
  float brake = canControl ? maxBrakeTorque * Mathf::Clamp01(brakeInput) : maxBrakeTorque;
  // Steering narrows with speed: by default 30 degrees at rest, 19 at 70 km/h and 8 at 140.
  float steerRange =
      Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle, kmh / Mathf::Max(maxSpeed, 1.0f));
  if (WheelCollider* w = frontWheel.get()) {
    w->set_motorTorque(0.0f);
    w->set_brakeTorque(brake);
    w->set_steerAngle(steerRange * steerInput);
  }
  if (WheelCollider* w = rearWheel.get()) {
    w->set_motorTorque(maxMotorTorque * throttle * static_cast<float>(direction));
    w->set_brakeTorque(brake);
  }
}

}  // namespace cs
