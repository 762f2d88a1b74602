/*
 * Holds the play state of one sound emitter and reports starts and stops to the AudioSystem, which
 * owns the voices and moves the position on. The flags and the position live here, while the
 * system reads and changes them as a friend.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/math/mathf.h"

namespace cs {
namespace {
AudioSystem* Sys() {
  return Engine::HasCurrent() ? &Engine::Current().GetSystem<AudioSystem>() : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
  if (!Engine::HasCurrent()) return;
  if (auto* s = Engine::Current().FindSystem<AudioSystem>()) s->StopAll(this);
}

void AudioSource::set_clip(AudioClip* c) {
  if (c == clip_) return;
  // Changing the clip stops what was playing, as engines do.
  if (playing_ || paused_) {
    playing_ = paused_ = false;
    time_ = 0.0f;
    // Only the main voice goes; one-shots of this source play on.
    if (auto* s = Sys()) s->StopMain(this);
  }
  clip_ = c;
}

void AudioSource::set_volume(float v) {
  if (v != v) v = 0.0f;
  volume_ = Mathf::Clamp01(v);
}

void AudioSource::set_time(float t) {
  float len = clip_ ? clip_->length() : 0.0f;
  // Written as a negation so that NaN also becomes 0. Without a clip the length is 0, so the
  // position is 0 too.
  if (!(t > 0.0f)) t = 0.0f;
  time_ = t > len ? len : t;
}

void AudioSource::Play() {
  ++play_count_;
  auto* s = Sys();
  if (!s) return;
  if (!isActiveAndEnabled()) return;  // an inactive source stays silent
  if (!clip_) {
    s->StartMain(this);  // recorded, nothing to hear
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0.0f;
  s->StartMain(this);
}

void AudioSource::Stop() {
  playing_ = paused_ = false;
  time_ = 0.0f;
  if (auto* s = Sys()) s->StopAll(this);
}

void AudioSource::Pause() {
  // The voice stays in the system's list, where a paused source is skipped, so UnPause only has to
  // flip the flags back.
  if (playing_) {
    playing_ = false;
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  if (paused_) {
    paused_ = false;
    playing_ = true;
  }
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  ++one_shot_count_;
  auto* s = Sys();
  if (!s || !isActiveAndEnabled()) return;
  s->StartOneShot(this, c, volumeScale);
}

bool AudioSource::isPlaying() const {
  return playing_ || one_shots_active_ > 0;
}

void AudioSource::OnEnable() {
  if (play_on_awake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  // Stop also resets the position, so a source enabled again does not resume where it was.
  Stop();
}

}  // namespace cs
