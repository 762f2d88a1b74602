#pragma once
// A simple float: once per rendered frame a ray is cast straight down from the object, at most
// `raycastDistance` long, against `surfaceLayer`; when it finds the surface less than
// `floatingHeight` below, the object's rigid body is pushed up with an acceleration of
// `floatingForce` x (`floatingHeight` - distance), whatever its mass. Higher up, or with no
// surface below, nothing is added. Being per frame, not per physics step, the push into each
// step grows with the frame rate, and so does the height the object floats at.
//
// Callbacks: Awake finds the body; Update pushes.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class Rigidbody;

class BoatPhysicsController : public Behaviour {
 public:
  float floatingHeight = 2.0f;
  float floatingForce = 10.0f;
  // Layer mask of the surfaces floated on.
  int surfaceLayer = 0;
  float raycastDistance = 5.0f;

  // The upward acceleration added this frame (0 when none).
  float lastLift() const { return last_lift_; }

  void Awake() override;
  void Update() override;

 private:
  Ref<Rigidbody> rb_;
  float last_lift_ = 0.0f;
};

}  // namespace cs
