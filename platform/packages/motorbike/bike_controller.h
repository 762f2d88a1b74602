#pragma once
// Motorbike package: the bike's driving model, on two wheel colliders (front steers, rear
// drives) under a Rigidbody whose roll and pitch are frozen, so the bike stays upright; the
// lean into turns is only drawn, by tilting `leanModel`.
//
// While `canControl` is set the bike reads the touch layer's "Vertical" (throttle, or brake and
// then reverse when pulled back) and "Horizontal" (steering) axes; otherwise it holds its brake.
// Engine sound: the three sources (idle, low, high) crossfade with speed once they have been
// started (the Bike component starts all three when the rider is seated); their pitch rises
// with speed.
//
// Callbacks: Awake finds the body; Update reads input, sets the sound mix and the lean;
// FixedUpdate hands torque and steering to the wheels.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class AudioSource;
class Rigidbody;
class WheelCollider;

class BikeController : public Behaviour {
 public:
  bool canControl = false;

  Ref<WheelCollider> frontWheel;
  Ref<WheelCollider> rearWheel;
  Ref<Transform> frontWheelModel;
  Ref<Transform> rearWheelModel;
  // Tilted about the bike's forward axis in turns.
  Ref<Transform> leanModel;

  Ref<AudioSource> engineIdle;
  Ref<AudioSource> engineLow;
  Ref<AudioSource> engineHigh;
  // Sounds while the touch button "Horn" (or the H key) is held.
  Ref<AudioSource> hornSound;

  float maxMotorTorque = 900.0f;
  float maxBrakeTorque = 2000.0f;
  float maxSteerAngle = 30.0f;
  float highSpeedSteerAngle = 8.0f;
  // km/h.
  float maxSpeed = 140.0f;
  float maxReverseSpeed = 10.0f;
  float maxLeanAngle = 30.0f;

  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;
  int direction = 1;
  // Signed speed along the bike's forward axis, km/h.
  float speed = 0.0f;

  // Starts the idle, low and high engine sounds together.
  void PlayEngineSounds();

  Rigidbody* rigid() const { return rigid_.get(); }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void MixEngineSounds();
  Ref<Rigidbody> rigid_;
  float lean_ = 0.0f;
};

}  // namespace cs
