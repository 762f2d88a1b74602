/*
 * Adds up the distance covered on the ground and plays a step for each stride, at most one per
 * frame; distance gathered before a stop or a jump is kept.
 */
#include "platform/packages/third_person/footstep.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/packages/third_person/third_person_controller.h"

namespace cs {

void Footstep::Awake() {
  controller_ = GetComponent<ThirdPersonController>();
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (!clip) clip = AudioClip::Find("Footstep");
  if (!clip) clip = AudioClip::Create("Footstep", 0.3f);
}

void Footstep::Update() {
  ThirdPersonController* c = controller_.get();
  if (!c || !c->isActiveAndEnabled() || !c->isGrounded()) return;
  float speed = c->horizontalSpeed();
  if (speed < 0.3f) return;
  travelled_ += speed * Time::deltaTime();
  if (travelled_ < strideLength) return;
  // Keeps the overshoot, so steps don't drift: 0.85 against a stride of 0.8 leaves 0.05.
  travelled_ -= strideLength;
  ++steps_;
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(clip, 0.6f);
}

}  // namespace cs
