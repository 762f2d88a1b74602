/*
 * Turns throttle and steering into accelerations on the hull's Rigidbody. Trigger contacts store
 * the water volume, InWater() tests the engine point against it, and Accelerate() and Turn() add
 * force or torque just when that test passes. Acceleration mode leaves mass out, so the tuning
 * values act alike on light and heavy hulls.
 */
#include "platform/packages/water/boat_engine.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void BoatEngine::Awake() {
  body_ = GetComponent<Rigidbody>();
}

void BoatEngine::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (auto* w = other->GetComponent<WaterVolume>()) water_ = w;
}

void BoatEngine::OnTriggerExit(Collider* other) {
  // Leaving some other volume must not clear the one the boat is in now.
  if (other && water_ && other->GetComponent<WaterVolume>() == water_.get()) water_ = nullptr;
}

bool BoatEngine::InWater() const {
  WaterVolume* w = water_.get();
  Rigidbody* rb = body_.get();
  if (!w || !rb) return false;
  Vector3 point = rb->position();
  if (Transform* p = enginePoint.get()) {
    // The simulated pose, not the drawn one, which may lag a step behind.
    Vector3 local = transform()->InverseTransformPoint(p->position());
    // InverseTransformPoint divides the scale out, so it is put back before rotating into the
    // simulated pose.
    point = rb->position() + rb->rotation() * Vector3::Scale(transform()->lossyScale(), local);
  }
  return w->Contains(point);
}

float BoatEngine::VelocityMag() const {
  Rigidbody* rb = body_.get();
  return rb ? rb->velocity().magnitude() : 0.0f;
}

void BoatEngine::Accelerate(float modifier) {
  Rigidbody* rb = body_.get();
  float throttle = Mathf::Clamp01(modifier);
  if (!rb || throttle <= 0.0f || !InWater()) return;
  Quaternion rotation = rb->rotation();
  Vector3 heading = rotation * Vector3::forward();
  heading.y = 0.0f;
  if (heading.sqrMagnitude() < 1e-8f) return;
  rb->AddForce(heading.normalized() * (throttle * horsePower), ForceMode::Acceleration);
  // Nose up: a turn about the right axis against its positive (nose-down) sense.
  rb->AddTorque(rotation * Vector3::right() * (-throttle * horsePower * bowLift),
                ForceMode::Acceleration);
}

void BoatEngine::Turn(float modifier) {
  float steer = Mathf::Clamp(modifier, -1.0f, 1.0f);
  float dt = Time::deltaTime();
  // Covers a fraction of the remaining gap: at swingSpeed 6 and dt 0.02 that is 0.12, so full lock
  // from rest first moves 3.6 of 30 degrees. The clamp stops a long step from overshooting.
  swing_ = Mathf::Lerp(swing_, steer * maxSwing, Mathf::Clamp01(swingSpeed * dt));
  if (Transform* m = engineModel.get()) m->set_localRotation(Quaternion::Euler(0.0f, swing_, 0.0f));
  Rigidbody* rb = body_.get();
  if (!rb || steer == 0.0f || !InWater()) return;
  float turn = steer * steeringTorque;
  rb->AddTorque(rb->rotation() * Vector3(0.0f, turn, -0.5f * turn), ForceMode::Acceleration);
}

void BoatEngine::Update() {
  AudioSource* sound = engineSound.get();
  if (!sound || !sound->isPlaying()) return;
  // Pitch runs from 0.7 at rest to 1.5 at topSpeed, with 1.1 at half of it; the 0.1 floor avoids
  // dividing by zero.
  sound->set_pitch(0.7f + 0.8f * Mathf::Clamp01(VelocityMag() / Mathf::Max(topSpeed, 0.1f)));
}

}  // namespace cs
