#pragma once
// Helicopter package: the flight model, on the Rigidbody of its own object.
//
// The engine's lift acts along the helicopter's up axis; `EngineForce` is its setting, and
// `hoverForce` of it holds the helicopter's weight when level. While control is on:
//   "Vertical1"   climb (up) and descend (down): the engine force is governed toward the climb
//                 rate asked for, so a centred stick holds the height; on the ground a centred
//                 or pulled-back stick lets the engine idle and only pushing up lifts off;
//   "Horizontal1" turn (yaw) at up to `turnRate`;
//   "Vertical"    tilt forward and back, "Horizontal" tilt sideways, up to `maxTilt`: the tilted
//                 lift moves the helicopter that way.
// Turn and tilt input are ignored while the helicopter stands on the ground. In the air a
// centred tilt stick leans against the drift until the helicopter hovers on the spot, level.
// Without control the engine keeps its force (nothing is read). Writing 0 to `EngineForce` brings
// the engine to rest: no lift, both rotors stop, the engine sound stops. Rotor and sound follow the
// force: main rotor 80 x force deg/s (at most 3000), tail rotor 40 x force deg/s, sound pitch force
// / 40 (at most 1.2), none below 0.
//
// Callbacks: Awake finds the body; FixedUpdate reads input and applies lift and torques;
// Update turns the rotors and sets the engine sound.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class AudioSource;
class GameObject;
class Rigidbody;

class HelicopterController : public Behaviour {
 public:
  // The engine's lift setting; 0 is an engine at rest.
  float EngineForce = 0.0f;
  // Flight input is read. Change it through SetControlActive.
  bool controlActive = false;

  Ref<Transform> mainRotor;  // turned about its local up axis
  Ref<Transform> tailRotor;  // turned about its local right axis
  Ref<AudioSource> engineSound;
  // Shown only while control is on.
  std::vector<Ref<GameObject>> rocketLaunchers;

  // Engine force that carries the helicopter's weight when it is level.
  float hoverForce = 25.0f;
  float maxEngineForce = 40.0f;
  // The force a controlled engine settles at on the ground with the stick centred.
  float idleForce = 10.0f;
  // Engine force change per second.
  float engineForceRate = 20.0f;
  // Climb and descent rates at full "Vertical1" (units per second).
  float climbSpeed = 8.0f;
  float descendSpeed = 6.0f;
  // How fast the governor closes a climb-rate error (per second).
  float climbResponse = 1.5f;
  float turnRate = 70.0f;     // degrees per second
  float maxTilt = 25.0f;      // degrees
  float tiltResponse = 3.0f;  // per second
  // Degrees of tilt against the drift per unit per second of it, with the tilt stick centred.
  float hoverBrake = 1.5f;
  float angularResponse = 8.0f;
  // Lift fades to nothing over the last `ceilingFade` units below this height.
  float ceiling = 400.0f;
  float ceilingFade = 50.0f;
  // The helicopter stands on the ground when something solid lies this far below its origin
  // (the bottom of the skids).
  float groundCheckDistance = 0.35f;

  // Turns flight input on or off and shows or hides the rocket launchers to match.
  void SetControlActive(bool value);

  bool isGrounded() const { return grounded_; }
  // Degrees per second.
  float mainRotorSpeed() const;
  float tailRotorSpeed() const;
  float enginePitch() const;
  Rigidbody* rigid() const { return body_.get(); }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool ProbeGround() const;
  // 1 below the ceiling's fade band, falling to 0 at the ceiling.
  float CeilingFactor() const;
  void Govern(float dt, float climbInput);
  void Steer(float turnInput, float pitchInput, float rollInput);

  Ref<Rigidbody> body_;
  bool grounded_ = false;
};

}  // namespace cs
