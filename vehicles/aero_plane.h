#pragma once
// The aeroplane: a boardable vehicle with an arcade flight model of its own, run every physics
// step on its rigid body. The character is hidden while flying and the session's aeroplane
// camera rig is mounted on `cameraParent`.
//
// Each physics step, while the player flies it, the touch axes go to Move: "Horizontal1" roll,
// "Vertical1" pitch, "Horizontal" yaw, "Vertical" throttle (and below -0.5 also the air
// brakes). An aeroplane left while still moving keeps being flown with the throttle winding
// down and the air brakes on (Move(0, 0, 0, -1, true)), levelling itself, until it is at rest;
// a parked one at rest is not simulated. Move, in order: control surfaces, wheels (only under
// control), inputs, roll and pitch angles, auto-levelling, forward speed, throttle, drag and air
// brakes, aerodynamic alignment, thrust and lift, control torques, altitude probe.
//
// A flown aeroplane has mass 1, a parked one 500; the wheels' suspension is scaled with the
// mass so that both stand on their wheels alike.
//
// Callbacks: Awake takes the body and its drag values and hides the engine sound; FixedUpdate
// flies; Update sets the engine sound's pitch from the throttle.

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "vehicles/vehicle.h"

namespace cs {

class AudioSource;
class Rigidbody;
class WheelCollider;

class AeroPlane : public Vehicle {
 public:
  // The player flies the aeroplane.
  bool activeControl = false;
  // The character that boarded; hidden while flying.
  Ref<VehicleInteraction> playerCharacter;
  float m_MaxEnginePower = 40.0f;
  float m_Lift = 0.002f;
  float m_ZeroLiftSpeed = 300.0f;
  float m_RollEffect = 1.0f;
  float m_PitchEffect = 1.0f;
  float m_YawEffect = 0.2f;
  float m_BankedTurnEffect = 0.5f;
  float m_AerodynamicEffect = 0.02f;
  float m_AutoTurnPitch = 0.5f;
  float m_AutoRollLevel = 0.2f;
  float m_AutoPitchLevel = 0.2f;
  float m_AirBrakesEffect = 3.0f;
  float m_ThrottleChangeSpeed = 0.3f;
  float m_DragIncreaseFactor = 0.001f;
  // Wheel motor torque per unit of throttle input, and front wheel steering (degrees) per unit
  // of yaw input.
  float groundSpeed = 0.0f;
  float groundSteerAngle = 0.0f;

  Ref<AudioSource> engineSound;
  // Elevator (turned about its local X axis) and rudder (about its local Y axis) models.
  Ref<Transform> pitchWing;
  Ref<Transform> yawWing;
  // Mount of the aeroplane camera rig.
  Ref<Transform> cameraParent;
  std::vector<Ref<WheelCollider>> wheelColliders;
  Ref<WheelCollider> frontWheelCollider;

  // Masses while flown and while parked.
  static constexpr float kFlownMass = 1.0f;
  static constexpr float kParkedMass = 500.0f;

  // Height above the ground below, or the world height when nothing is below.
  float Altitude() const { return altitude_; }
  // 0 to 1.
  float Throttle() const { return throttle_; }
  bool AirBrakes() const { return air_brakes_; }
  // Forward component of the velocity in the aeroplane's frame, never below 0.
  float ForwardSpeed() const { return forward_speed_; }
  float EnginePower() const { return engine_power_; }
  float MaxEnginePower() const { return m_MaxEnginePower; }
  // Radians: bank, positive with the right wing lower; pitch, positive with the nose below the
  // horizon.
  float RollAngle() const { return roll_angle_; }
  float PitchAngle() const { return pitch_angle_; }
  // This step's inputs after clamping and auto-levelling.
  float RollInput() const { return roll_input_; }
  float PitchInput() const { return pitch_input_; }
  float YawInput() const { return yaw_input_; }
  float ThrottleInput() const { return throttle_input_; }
  // Square of the cosine between nose and velocity.
  float AeroFactor() const { return m_AeroFactor; }
  float BankedTurnAmount() const { return m_BankedTurnAmount; }
  float OriginalDrag() const { return m_OriginalDrag; }
  float OriginalAngularDrag() const { return m_OriginalAngularDrag; }
  Rigidbody* body() const { return rb.get(); }

  void Enter(VehicleInteraction* player) override;
  void Exit() override;
  // Mounts the camera rig on the aeroplane and gives the player control.
  void ActiveControl(Transform* camera);
  // One step of the flight model.
  void Move(float rollInput, float pitchInput, float yawInput, float throttleInput, bool airBrakes);

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Sequence Leaving();
  void SetMass(float mass);
  void ReleaseCameraRig();
  void ComputeAngles(Quaternion rotation);

  float altitude_ = 0.0f;
  float throttle_ = 0.0f;
  bool air_brakes_ = false;
  float forward_speed_ = 0.0f;
  float engine_power_ = 0.0f;
  float roll_angle_ = 0.0f;
  float pitch_angle_ = 0.0f;
  float roll_input_ = 0.0f;
  float pitch_input_ = 0.0f;
  float yaw_input_ = 0.0f;
  float throttle_input_ = 0.0f;
  float m_OriginalDrag = 0.0f;
  float m_OriginalAngularDrag = 0.0f;
  float m_AeroFactor = 0.0f;
  float m_BankedTurnAmount = 0.0f;
  Ref<Rigidbody> rb;
  // The wheels' suspension as built, for the mass they were built for.
  struct Suspension {
    Ref<WheelCollider> wheel;
    float spring;
    float damper;
  };
  std::vector<Suspension> suspension_;
  float built_mass_ = 0.0f;
  // The session's camera rig while it is mounted here.
  Ref<Transform> camera_rig_;
};

}  // namespace cs
