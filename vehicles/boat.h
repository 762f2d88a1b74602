#pragma once
// The boardable boat. Its hull floats on the water-physics package's Buoyancy and is driven by
// its BoatEngine.
//
// Start-up (a sequence started on creation, one step per frame): the body is made kinematic,
// the boat is moved to the world origin with the identity rotation, the buoyancy samples the
// hull there, the boat goes back to where it was placed (keeping the identity rotation) and the
// body becomes dynamic and interpolated: from then on the boat floats.
//
// Boarding shows the boat's own virtual camera and the splash, and hands the boat to the player
// at once (the session's boat mode sets `activeControl`); the character stays seated and
// visible. Each physics step under control the touch axes drive the engine: "Vertical" forward
// (pulling back gives no reverse), "Horizontal" steering. Leaving takes control away at once;
// the camera and the splash go when the character is back on foot.
//
// The virtual camera's field of view widens with speed: 80 degrees at rest to 100 at 200 units
// per second, smoothed over 0.5 s.
//
// Callbacks: Awake starts the start-up; FixedUpdate drives; LateUpdate sets the field of view.

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/math/vector3.h"
#include "vehicles/vehicle.h"

namespace cs {

class BoatEngine;
class Rigidbody;
class VirtualCamera;

class Boat : public Vehicle {
 public:
  // The player drives the boat.
  bool activeControl = false;
  // The character that boarded (stays visible, seated).
  Ref<VehicleInteraction> playerCharacter;
  // The boat's virtual camera object, shown while boarded.
  Ref<GameObject> boatVirtualCamera;
  Ref<BoatEngine> engine;
  // The splash effect, shown while boarded.
  Ref<GameObject> splashParticle;
  // The boat's own body, taken at start-up.
  Ref<Rigidbody> rb;
  // Its lens follows the speed; may be empty.
  Ref<VirtualCamera> cam;
  float _camFovVel = 0.0f;
  // Where the boat was placed, held during start-up.
  Vector3 cachePos;

  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // The field of view the camera heads for at `speed` units per second.
  static float TargetFieldOfView(float speed);

 private:
  Sequence StartUp();
  Sequence Leaving();
};

}  // namespace cs
