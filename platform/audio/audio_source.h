#pragma once
// A sound emitter on an object. Headless: it keeps the playing state and the play position; the
// AudioSystem advances it and lists what is audible so a front end can mix it.
//
// Play starts the clip from the beginning (time 0); a non-looping clip stops by itself once it
// has played its length at pitch speed (length / |pitch| seconds of real time). Audio runs in
// real time: it does not slow with the time scale. Pause keeps the position; UnPause resumes.
// PlayOneShot plays a clip once on the side, at volume x volumeScale, without touching the
// main clip; isPlaying counts one-shots too. Stop stops everything.
// playOnAwake sources start their clip when they become active and enabled.

#include <memory>
#include <string>

#include "platform/core/component.h"

namespace cs {

class AudioClip;
class AudioMixer;

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  AudioClip* clip() const { return clip_; }
  void set_clip(AudioClip* c);
  float pitch() const { return pitch_; }
  void set_pitch(float p) { pitch_ = p; }
  // Clamped to 0..1.
  float volume() const { return volume_; }
  void set_volume(float v);
  bool loop() const { return loop_; }
  void set_loop(bool on) { loop_ = on; }
  bool mute() const { return mute_; }
  void set_mute(bool on) { mute_ = on; }
  bool playOnAwake() const { return play_on_awake_; }
  void set_playOnAwake(bool on) { play_on_awake_ = on; }
  // 0 = flat 2D, 1 = fully 3D.
  float spatialBlend() const { return spatial_blend_; }
  void set_spatialBlend(float b) { spatial_blend_ = b; }
  // Routing for the front end's mix (optional).
  std::shared_ptr<AudioMixer> outputMixer;
  std::string outputGroup;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
  // The main clip is playing (not paused), or a one-shot is.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Play position of the main clip in seconds.
  float time() const { return time_; }
  void set_time(float t);

  // Counts for tests.
  int playCount() const { return play_count_; }
  int oneShotCount() const { return one_shot_count_; }
  int activeOneShots() const { return one_shots_active_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioClip* clip_ = nullptr;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  float spatial_blend_ = 0.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool play_on_awake_ = true;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  int play_count_ = 0;
  int one_shot_count_ = 0;
  int one_shots_active_ = 0;
};

}  // namespace cs
