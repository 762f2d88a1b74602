/*
 * Keeps one signed speed for the train and hands it to the track follower every frame. While
 * activeControl is set, Drive changes that speed from the touch controls; otherwise Update lets
 * the train run down to a halt. Enter and Exit wrap the base sequences, hiding the character on
 * boarding and showing it again once the leaving sequence has ended.
 */
#include "vehicles/train.h"

#include <algorithm>
#include <cmath>

#include "game/game_session.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/packages/rail/track_follower.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

namespace {

// `v` moved toward 0 by `step`, landing on exactly 0 when it is that close.
float TowardZero(float v, float step) {
  // Without this the value would step past 0 and swing between signs. Stopping at exactly 0 also
  // lets Update's comparison with 0 end the run-down.
  if (std::fabs(v) <= step) return 0.0f;
  return v > 0.0f ? v - step : v + step;
}

void ShowTrainControls(bool show) {
  if (GameSession* session = GameSession::Current())
    session->ShowVehicleControls(ControlMode::Train, show);
}

}  // namespace

void Train::Enter(VehicleInteraction* player) {
  playerCharacter = player;
  Vehicle::Enter(player);
  if (player) player->gameObject()->SetActive(false);
  ShowTrainControls(true);
  if (GameSession* session = GameSession::Current())
    session->EnterControlMode(ControlMode::Train, this);
}

void Train::Exit() {
  if (isEntering || isExiting) return;
  // From the next Update on, the train slows by itself while the character gets out.
  activeControl = false;
  StartSequence(Leaving());
}

Sequence Train::Leaving() {
  Vehicle::Exit();
  // The character stays hidden until the base sequence has finished placing it.
  co_await WaitFor{baseSequence};
  if (VehicleInteraction* character = playerCharacter.get())
    character->gameObject()->SetActive(true);
  ShowTrainControls(false);
}

void Train::OnEnable() {
  for (const Ref<GameObject>& box : boxes) SetActive(box, true);
}

void Train::OnDisable() {
  for (const Ref<GameObject>& box : boxes) SetActive(box, false);
}

void Train::Update() {
  const float dt = Time::deltaTime();
  if (activeControl) {
    Drive(dt);
  } else if (currentSpeed != 0.0f) {
    // Works from either direction, so a train left while reversing also comes to rest.
    currentSpeed = TowardZero(currentSpeed, deceleration * dt);
    UpdatePitch();
  }
  // Written after both branches, so the follower gets this frame's speed.
  if (TrackFollower* follower = trackFollower.get()) follower->speed = currentSpeed;
}

void Train::Drive(float dt) {
  if (TouchInput::GetAxis("Vertical") > 0.0f)
    currentSpeed = std::min(currentSpeed + acceleration * dt, maxForwardSpeed);
  if (TouchInput::GetAxis("Vertical") < 0.0f) {
    // With a step of 0.5, a speed of 0.2 gives -0.3 and is held at 0 for this frame; the next
    // frame starts from 0 and reaches -0.5, within the reverse limit.
    const float next = currentSpeed - deceleration * dt;
    // A train going forward brakes to a stop; reversing starts from a standstill.
    currentSpeed =
        currentSpeed > 0.0f ? std::max(next, 0.0f) : std::clamp(next, -maxReverseSpeed, 0.0f);
  }
  AudioSource* horn = hornAudioSource.get();
  // The isPlaying test keeps a held button from restarting the horn every frame.
  if (TouchInput::GetButton("Roll") && horn && !horn->isPlaying()) horn->Play();

  AudioSource* brake = brakeAudioSource.get();
  if (!TouchInput::GetButton("Jump")) {
    // The brake sound ends on the frame the button is released.
    if (TouchInput::GetButtonUp("Jump") && brake && brake->isPlaying()) brake->Stop();
    UpdatePitch();
    return;
  }
  if (brake && !brake->isPlaying()) brake->Play();
  // Comes after the throttle, so at a standstill pulling back and braking together cancel out:
  // -0.5, then 0 again.
  currentSpeed = TowardZero(currentSpeed, deceleration * dt);
  UpdatePitch();
}

void Train::UpdatePitch() {
  // The magnitude is used so reversing sounds the same as going forward. Speed 25 gives a pitch of
  // 0.75, and from 50 up it stays at 1.5.
  if (AudioSource* engine = trainEngine.get())
    engine->set_pitch(1.5f * std::min(std::fabs(currentSpeed) / 50.0f, 1.0f));
}

}  // namespace cs
