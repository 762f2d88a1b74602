#pragma once
// A force-driven ship steered with a rudder, on the engine's standard "Horizontal" and
// "Vertical" axes (keyboard and game pad; the on-screen controls do not feed them). It is not
// boarded: it answers those axes from creation on.
//
// Each rendered frame: `speed` becomes the squared speed of the ship; the rudder turns at
// `rudderDelta` degrees per second of full horizontal input, held within +-`maxRudder`; the
// throttle steps by `throttleStep` each frame the vertical axis is pushed (up or down, without
// bounds); a rudder force of `speed` x `speedRate` x sin(rudder) acts across the ship at
// `oRudder` (a rudder to starboard pushes the stern to port and the bow swings to starboard,
// and a centred rudder pushes nothing), and the thrust, `throttle` x `throttleRate`, acts along
// the bow. The ship moves in the horizontal plane: its heading is its turn about the vertical.
//
// Callbacks: Awake finds the body; Update steers and pushes.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class Rigidbody;

class ShipController : public Behaviour {
 public:
  // Where the rudder force is applied.
  Ref<GameObject> oRudder;
  float throttle = 0.0f;
  float throttleRate = 0.1f;
  float throttleStep = 0.1f;
  // Degrees.
  float rudder = 0.0f;
  float maxRudder = 40.0f;
  // Degrees per second at full input.
  float rudderDelta = 10.0f;
  // The squared speed of the ship, rewritten every frame.
  float speed = 1.0f;
  float speedRate = 0.5f;

  void Awake() override;
  void Update() override;

 private:
  Ref<Rigidbody> rigidbody_;
};

}  // namespace cs
