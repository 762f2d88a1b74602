#pragma once
// Water-physics package: a boat's engine, on the Rigidbody object of the hull.
//
//   Accelerate(m)  pushes the hull along its heading flattened onto the horizontal plane with
//                  an acceleration of clamp(m, 0, 1) x `horsePower` (so there is no reverse),
//                  and lifts the bow in proportion to the same amount;
//   Turn(m)        turns the hull with an acceleration of clamp(m, -1, 1) x `steeringTorque`
//                  about its up axis, with a roll of half that size the other way round about
//                  its forward axis, and swings `engineModel` (the outboard or the rudder)
//                  smoothly toward the steering direction.
// Both push only while `enginePoint` (the propeller; the object itself when empty) is in the
// water the hull touches; the model swings in any case. Call them once per physics step.
// The engine sound's pitch rises with speed while it plays.
//
// Callbacks: OnTriggerEnter/Exit track the water; Update sets the sound.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class AudioSource;
class Rigidbody;
class WaterVolume;

class BoatEngine : public Behaviour {
 public:
  // Forward acceleration at full throttle, units per second squared.
  float horsePower = 8.0f;
  // Turning acceleration at full lock, radians per second squared.
  float steeringTorque = 1.2f;
  // Bow-up pitch acceleration per unit of horse power at full throttle.
  float bowLift = 0.05f;
  Ref<Transform> enginePoint;
  Ref<Transform> engineModel;
  // Degrees the model swings at full lock, and how fast it gets there (per second).
  float maxSwing = 30.0f;
  float swingSpeed = 6.0f;
  Ref<AudioSource> engineSound;
  // Speed at which the sound's pitch tops out.
  float topSpeed = 25.0f;

  void Accelerate(float modifier);
  void Turn(float modifier);
  // The hull's speed, units per second.
  float VelocityMag() const;
  // Whether the engine point is under the water's surface.
  bool InWater() const;
  float swingAngle() const { return swing_; }
  WaterVolume* water() const { return water_.get(); }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  Ref<Rigidbody> body_;
  Ref<WaterVolume> water_;
  float swing_ = 0.0f;
};

}  // namespace cs
