#pragma once
// Vehicle-physics package: the driving model of a car (or the tank), on four wheel colliders
// under the car's Rigidbody.
//
// Inputs: throttleInput and brakeInput 0..1, steerInput -1..1, handbrakeInput 0..1. While the
// player controls the car (`canControl`, without `externalController`), they come from the
// "Vertical" and "Horizontal" axes each frame: the touch layer's when the package settings say
// mobileController, else the keyboard's. Pushing against the direction of travel brakes;
// held once the car has (nearly) stopped, it drives that way. The touch button "Handbrake" (or
// the Space key) locks the rear wheels and "Horn" (or the H key) sounds `hornSound` while held.
// With `externalController` an AI
// driver or a script writes the inputs and the controller leaves them alone. A car that nobody
// drives holds its handbrake.
//
// Engine: StartEngine() cranks for `engineStartDuration` seconds before the engine runs,
// StartEngineInstant() runs it at once, StopEngine() stops it. Only a running engine drives the
// wheels; brakes work either way.
//
// Callbacks: Awake finds the body; Update reads the player's input and places the wheel models;
// FixedUpdate hands torques and steering to the wheels and adds downforce.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"

namespace cs {

class AudioSource;
class Rigidbody;
class WheelCollider;

class CarController : public Behaviour {
 public:
  enum class WheelDrive { Front, Rear, All };

  // The car takes the player's input.
  bool canControl = false;
  // Someone other than the player writes the inputs, the handbrake included (AI driver, tests).
  bool externalController = false;
  bool engineRunning = false;
  bool engineStarting = false;
  float engineStartDuration = 1.0f;

  // --- wheels: colliders and the models drawn at their pose ---
  Ref<WheelCollider> frontLeftWheel;
  Ref<WheelCollider> frontRightWheel;
  Ref<WheelCollider> rearLeftWheel;
  Ref<WheelCollider> rearRightWheel;
  Ref<Transform> frontLeftModel;
  Ref<Transform> frontRightModel;
  Ref<Transform> rearLeftModel;
  Ref<Transform> rearRightModel;
  WheelDrive wheelDrive = WheelDrive::Rear;

  // --- tuning ---
  // Engine torque shared by the driven wheels (N m).
  float maxMotorTorque = 2400.0f;
  // Per wheel (N m).
  float maxBrakeTorque = 3500.0f;
  float handbrakeTorque = 4000.0f;
  float maxSteerAngle = 35.0f;
  // Steering left at top speed.
  float highSpeedSteerAngle = 10.0f;
  // km/h.
  float maxSpeed = 160.0f;
  float maxReverseSpeed = 35.0f;
  // Newtons per (m/s) of speed, pressing the car onto the road.
  float downforce = 40.0f;
  Ref<AudioSource> engineSound;
  Ref<AudioSource> hornSound;

  // --- inputs ---
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;
  float handbrakeInput = 0.0f;
  // 1 while driving forward, -1 in reverse.
  int direction = 1;

  // Signed speed along the car's forward axis, km/h.
  float speed = 0.0f;

  void StartEngine();
  void StartEngineInstant();
  void StopEngine();

  // The car's body (on its own object).
  Rigidbody* rigid() const { return rigid_.get(); }

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  Sequence Crank();
  void ReadPlayerInput();
  void PlaceModel(const Ref<WheelCollider>& wheel, const Ref<Transform>& model);

  Ref<Rigidbody> rigid_;
  SequenceHandle crank_;
};

}  // namespace cs
