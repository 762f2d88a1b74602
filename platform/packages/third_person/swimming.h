#pragma once
// Third-person character package: swimming. While the character is inside a WaterVolume's
// trigger and the water at its feet is deeper than `swimDepth`, it swims: gravity is off, it
// floats with its chest at the surface and moves at `swimSpeed` in the controller's movement
// direction. It wades out once the water is shallower than `swimDepth` minus `exitMargin`.
// The vehicle triggers ask `isSwimming` whether to offer a vehicle (only boats are offered in
// the water).
//
// Callbacks: OnTriggerEnter/Exit track the water volume; FixedUpdate decides and moves.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class Rigidbody;
class ThirdPersonController;
class WaterVolume;

class Swimming : public Behaviour {
 public:
  bool isSwimming = false;
  float swimSpeed = 2.0f;
  // Water depth at the character's feet at which it starts to swim.
  float swimDepth = 1.3f;
  float exitMargin = 0.2f;
  // Height of the feet below the character's origin.
  float feetOffset = 1.0f;

  // The water the character is in, if any.
  WaterVolume* water() const { return water_.get(); }

  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void StartSwimming();
  void StopSwimming();

  Ref<ThirdPersonController> controller_;
  Ref<Rigidbody> body_;
  Ref<WaterVolume> water_;
};

}  // namespace cs
