#pragma once
// The engine service behind the audio model: it advances playing sources in real time (at the
// update step), ends non-looping clips and one-shots, holds the listener's volume and pause, and
// keeps a record of every play for tests and the scenario runner.
// voices() lists what is audible now, for a front end to mix.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace cs {

class AudioClip;
class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  AudioSystem();
  void OnUpdate() override;

  struct Voice {
    Ref<AudioSource> source;
    AudioClip* clip = nullptr;
    bool oneShot = false;
    float volumeScale = 1.0f;  // one-shots only
    float time = 0.0f;         // position in the clip, seconds
    uint64_t startFrame = 0;   // not advanced in the frame it started
    // Filled for voices(): pitch and the final volume (source x scale x mixer group x listener;
    // 0 when muted or paused).
    float pitch = 1.0f;
    float volume = 1.0f;
  };
  // Audible voices: playing main clips and one-shots, with their current pitch and volume.
  const std::vector<Voice>& voices() const;

  struct PlayRecord {
    uint64_t frame;
    double time;         // unscaled time of the play
    std::string source;  // the source's object name
    std::string clip;    // empty when the source had no clip
    bool oneShot;
    float volume;  // source volume (x scale for one-shots)
    float pitch;
  };
  // Every Play and PlayOneShot, oldest first (the oldest are dropped past a few thousand).
  const std::vector<PlayRecord>& history() const { return history_; }
  int CountPlays(std::string_view clipName) const;
  void ClearHistory() { history_.clear(); }

  float listenerVolume = 1.0f;
  bool listenerPaused = false;

  // Called by AudioSource.
  void StartMain(AudioSource* s);
  void StartOneShot(AudioSource* s, AudioClip* clip, float volumeScale);
  void StopMain(AudioSource* s);
  void StopAll(AudioSource* s);

 private:
  void Record(AudioSource* s, AudioClip* clip, bool oneShot, float volume);
  void Forget(size_t i);
  std::vector<Voice> playing_;
  mutable std::vector<Voice> audible_;
  std::vector<PlayRecord> history_;
};

}  // namespace cs
