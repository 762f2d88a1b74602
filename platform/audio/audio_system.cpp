/*
 * Owns the list of playing voices, advances it once per update and builds the list of audible
 * sounds on request. A main voice takes its state and position from its source, while a one-shot
 * carries its own time and is counted in the source's one_shots_active_. Starts are recorded in a
 * bounded history before a voice is made, so a play without a clip is logged too. The listener
 * functions at the end read and write this system's fields, or two globals when no engine is
 * current.
 */
#include "platform/audio/audio_system.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace cs {
namespace {
constexpr size_t kHistoryMax = 4096;
float g_fallback_volume = 1.0f;
bool g_fallback_pause = false;
}  // namespace

AudioSystem::AudioSystem() {
  playing_.reserve(64);
  audible_.reserve(64);
  history_.reserve(256);
}

void AudioSystem::Record(AudioSource* s, AudioClip* clip, bool oneShot, float volume) {
  // A full history loses its oldest half in one go, so 4096 records become 2048 before the new one
  // is added. This keeps the costly shift at the front of the vector rare.
  if (history_.size() >= kHistoryMax)
    history_.erase(history_.begin(), history_.begin() + kHistoryMax / 2);
  const TimeState& t = Engine::Current().time();
  history_.push_back({t.frameCount, t.unscaledTime, s->gameObject() ? s->gameObject()->name() : "",
                      clip ? clip->name() : std::string(), oneShot, volume, s->pitch()});
}

void AudioSystem::StartMain(AudioSource* s) {
  Record(s, s->clip(), false, s->volume());
  if (!s->clip()) return;
  // A source has at most one main voice, so playing again reuses it. The voice's time needs no
  // reset here, because OnUpdate and voices() take the position from the source.
  for (Voice& v : playing_)
    if (!v.oneShot && v.source.get() == s) {
      v.clip = s->clip();
      v.startFrame = Engine::Current().frameCount();
      return;
    }
  Voice v;
  v.source.reset(s);
  v.clip = s->clip();
  v.startFrame = Engine::Current().frameCount();
  playing_.push_back(std::move(v));
}

void AudioSystem::StartOneShot(AudioSource* s, AudioClip* clip, float volumeScale) {
  Record(s, clip, true, s->volume() * volumeScale);
  if (!clip) return;
  Voice v;
  v.source.reset(s);
  v.clip = clip;
  v.oneShot = true;
  v.startFrame = Engine::Current().frameCount();
  v.volumeScale = volumeScale < 0.0f ? 0.0f : volumeScale;
  playing_.push_back(std::move(v));
  // Must match the voices in the list: OnUpdate lowers it as each one-shot ends, and StopAll sets
  // it to 0.
  ++s->one_shots_active_;
}

// Removes by moving the last voice into the gap, so order is not kept: removing index 1 from A B C
// D leaves A D C. A loop must look at the same index again afterwards and must not use a reference
// to the removed voice.
void AudioSystem::Forget(size_t i) {
  if (i + 1 != playing_.size()) playing_[i] = std::move(playing_.back());
  playing_.pop_back();
}

void AudioSystem::StopMain(AudioSource* s) {
  for (size_t i = 0; i < playing_.size();) {
    if (!playing_[i].oneShot && playing_[i].source.get() == s) {
      Forget(i);
      continue;
    }
    ++i;
  }
}

void AudioSystem::StopAll(AudioSource* s) {
  for (size_t i = 0; i < playing_.size();) {
    if (playing_[i].source.get() == s) {
      Forget(i);
      continue;
    }
    ++i;
  }
  s->one_shots_active_ = 0;
}

void AudioSystem::OnUpdate() {
  if (playing_.empty() || listenerPaused) return;
  // Sound runs on the real clock: a paused game (time scale 0) still finishes its sounds.
  const TimeState& ts = Engine::Current().time();
  float dt = ts.unscaledDeltaTime;
  for (size_t i = 0; i < playing_.size();) {
    Voice& v = playing_[i];
    AudioSource* s = v.source.get();
    // The source no longer exists, so its voice is dropped before anything reads from it.
    if (!s) {
      Forget(i);
      continue;
    }
    // A sound started during this frame starts counting with the next one.
    float step = v.startFrame == ts.frameCount ? 0.0f : dt * std::fabs(s->pitch());
    // The step uses the size of the pitch, so a negative pitch also moves forward: 0.02 s at pitch
    // -1.5 adds 0.03 s.
    float len = v.clip ? v.clip->length() : 0.0f;
    if (v.oneShot) {
      v.time += step;
      if (v.time >= len) {
        if (s->one_shots_active_ > 0) --s->one_shots_active_;
        Forget(i);
        continue;
      }
    } else {
      if (!s->playing_) {
        if (!s->paused_) {
          Forget(i);
          continue;
        }
        ++i;  // paused: keeps its place
        continue;
      }
      s->time_ += step;
      if (s->time_ >= len) {
        if (s->loop_ && len > 0.0f) {
          // Keeps the overshoot so that loops stay in time: 2.5 s in a 2 s clip continues at 0.5
          // s.
          s->time_ = std::fmod(s->time_, len);
        } else if (!s->loop_) {
          s->playing_ = false;
          s->time_ = 0.0f;
          Forget(i);
          continue;
        } else {
          // A looping clip of zero length stays at 0 and keeps playing; fmod by 0 would give NaN.
          s->time_ = 0.0f;
        }
      }
      v.time = s->time_;
    }
    ++i;
  }
}

const std::vector<AudioSystem::Voice>& AudioSystem::voices() const {
  // The result is rebuilt in one shared buffer, so the next call overwrites what an earlier caller
  // still refers to.
  audible_.clear();
  for (const Voice& v : playing_) {
    AudioSource* s = v.source.get();
    if (!s || !v.clip) continue;
    if (!v.oneShot && !s->playing_) continue;
    Voice out = v;
    out.pitch = s->pitch();
    float vol = s->volume() * (v.oneShot ? v.volumeScale : 1.0f) * listenerVolume;
    if (s->outputMixer) vol *= s->outputMixer->GroupGain(s->outputGroup);
    // Silenced voices stay in the list at volume 0, with their position. Otherwise the factors
    // multiply: source 0.5, scale 0.5, listener 0.8 and a group at -20 dB give 0.02.
    if (s->mute() || listenerPaused) vol = 0.0f;
    out.volume = vol;
    if (!v.oneShot) out.time = s->time();
    audible_.push_back(std::move(out));
  }
  return audible_;
}

// Counts one-shots as well as main plays, but only those still in the history.
int AudioSystem::CountPlays(std::string_view clipName) const {
  int n = 0;
  for (const PlayRecord& r : history_)
    if (r.clip == clipName) ++n;
  return n;
}

// ---------------------------------------------------------------- listener

float AudioListener::volume() {
  if (!Engine::HasCurrent()) return g_fallback_volume;
  return Engine::Current().GetSystem<AudioSystem>().listenerVolume;
}

void AudioListener::set_volume(float v) {
  // NaN has to be caught first, because both comparisons in the clamp are false for it and would
  // let it through.
  if (v != v) v = 0.0f;
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  if (!Engine::HasCurrent()) {
    g_fallback_volume = v;
    return;
  }
  Engine::Current().GetSystem<AudioSystem>().listenerVolume = v;
}

bool AudioListener::pause() {
  if (!Engine::HasCurrent()) return g_fallback_pause;
  return Engine::Current().GetSystem<AudioSystem>().listenerPaused;
}

void AudioListener::set_pause(bool on) {
  if (!Engine::HasCurrent()) {
    g_fallback_pause = on;
    return;
  }
  Engine::Current().GetSystem<AudioSystem>().listenerPaused = on;
}

}  // namespace cs
