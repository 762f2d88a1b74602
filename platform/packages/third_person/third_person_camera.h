#pragma once
// Third-person character package: the follow camera of the character on foot. It orbits a pivot
// `height` above the target at `distance`, turned by the look axes ("Horizontal1" yaw,
// "Vertical1" pitch) and kept between minPitch and maxPitch; walls between the pivot and the
// camera pull it in, and where a vehicle or other moving body would hold the camera it rises
// over it (so boarding a car never puts the view inside the car). Its own heading is what the
// controller's movement is relative to.
//
// Callbacks: Start and OnEnable put it behind the target (coming back on foot starts there);
// LateUpdate follows, after the character has moved this frame.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class ThirdPersonCamera : public Behaviour {
 public:
  Ref<Transform> target;
  float distance = 4.5f;
  float height = 1.4f;
  float yaw = 0.0f;
  float pitch = 15.0f;
  float minPitch = -20.0f;
  float maxPitch = 60.0f;
  // Degrees per second at full deflection of a look axis.
  float lookSpeed = 120.0f;
  float smoothTime = 0.05f;
  // Keeps the camera this far in front of what it hits.
  float wallMargin = 0.2f;
  std::string yawAxis = "Horizontal1";
  std::string pitchAxis = "Vertical1";

  // Puts the camera behind the target at once.
  void SnapBehindTarget();

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Vector3 Desired(Vector3 pivot) const;
  Vector3 velocity_;
};

}  // namespace cs
