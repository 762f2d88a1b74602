#pragma once
// A train of the scene. It keeps one signed speed along its track, positive forward, and its
// track follower (the rail package) carries the locomotive and its wagons along the line by
// that speed. While the player drives it (`activeControl`, set by the session's train switch):
// the "Vertical" axis accelerates (positive) or brakes and then reverses (negative), a held
// "Jump" button brakes with its sound, and a held "Roll" button sounds the horn. Nobody
// driving, the train coasts down to a stop at its braking rate. The engine's pitch follows the
// speed: 1.5 x min(|speed| / 50, 1), so 0 standing and 1.2 at the default top speed.
//
// Boarding hides the character (the base sequence still seats it) and hands control over at
// once; leaving drops control at once, so the train coasts, and the character is shown again
// once the base leaving sequence has ended. The boxes (the wagons) show and hide with the
// train, so hiding a train hides its whole length.
//
// An exit request while the boarding sequence still runs, or a second one while leaving, is
// ignored: the train stays under control rather than dropping the player's controls aboard.
//
// Callbacks: OnEnable and OnDisable show and hide the boxes; Update runs the speed, the sounds
// and the pitch, and hands the speed to the track follower.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "vehicles/vehicle.h"

namespace cs {

class AudioSource;
class TrackFollower;

class Train : public Vehicle {
 public:
  // The character that boarded; hidden while aboard.
  Ref<VehicleInteraction> playerCharacter;
  // Shown whenever the train is enabled, hidden whenever it is disabled.
  std::vector<Ref<GameObject>> boxes;
  // Units per second, and per second squared.
  float maxForwardSpeed = 40.0f;
  float maxReverseSpeed = 20.0f;
  float acceleration = 5.0f;
  // Braking, reversing, the brake button and coasting.
  float deceleration = 5.0f;
  Ref<AudioSource> trainEngine;
  Ref<AudioSource> brakeAudioSource;
  Ref<AudioSource> hornAudioSource;
  // The player drives the train.
  bool activeControl = false;
  // Moves the train along its track by the speed.
  Ref<TrackFollower> trackFollower;

  void Enter(VehicleInteraction* player) override;
  void Exit() override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The signed speed, units per second.
  float CurrentSpeed() const { return currentSpeed; }

 private:
  void Drive(float dt);
  void UpdatePitch();
  Sequence Leaving();

  float currentSpeed = 0.0f;
};

}  // namespace cs
