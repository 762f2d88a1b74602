#include "vehicles/ship_controller.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/quaternion.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void ShipController::Awake() {
  rigidbody_ = GetComponent<Rigidbody>();
}

void ShipController::Update() {
  Rigidbody* rb = rigidbody_.get();
  if (!rb) return;
  const float dt = Time::deltaTime();
  const float heading = transform()->eulerAngles().y;
  speed = rb->velocity().sqrMagnitude();

  rudder += Input::GetAxis("Horizontal") * rudderDelta * dt;
  if (rudder > maxRudder)
    rudder = maxRudder;
  else if (rudder < -maxRudder)
    rudder = -maxRudder;

  // Astern of the heading, turned about the vertical by the rudder and half a turn; only its
  // share across the heading is kept, so the water's push on the rudder turns the ship and a
  // centred rudder does not drive it on faster the faster it goes.
  Vector3 bow = Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::forward();
  Vector3 rudderDirection =
      Quaternion::Euler(0.0f, heading - rudder + 180.0f, 0.0f) * Vector3::back();
  rudderDirection -= bow * Vector3::Dot(rudderDirection, bow);

  float vertical = Input::GetAxis("Vertical");
  if (vertical > 0.0f)
    throttle += throttleStep;
  else if (vertical < 0.0f)
    throttle -= throttleStep;

  GameObject* at = oRudder.get();
  rb->AddForceAtPosition(rudderDirection * (speed * speedRate),
                         at ? at->transform()->position() : rb->worldCenterOfMass());
  rb->AddForce(transform()->forward() * (throttle * throttleRate));
}

}  // namespace cs
