/*
 * Turns the voices the game can hear into mono float samples for an SDL device. Update builds a
 * fresh tone list on the main thread and swaps it in under the mutex; SDL's audio thread enters
 * through Callback, and Mix sums that list under the same mutex. The fraction of a cycle each tone
 * had reached is carried to the next buffer by key. SDL holds a bare pointer to the object, so the
 * device must close before the object goes.
 */
#include "render/audio_output.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace cs::render {
namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kMasterGain = 0.18f;
}  // namespace

AudioOutput::~AudioOutput() {
  Close();
}

bool AudioOutput::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no audio: ") + SDL_GetError());
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // When the init above failed this yields 0, which leads into the dummy fallback below.
  device_ = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0) : 0;
  if (device_ == 0) {
    // No sound card: the dummy driver keeps the timing without a device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (device_ == 0) {
    Log::Warning(std::string("no audio device could be opened: ") + SDL_GetError());
    return false;
  }
  // Allowed changes are 0, so SDL converts for the hardware and Mix can count on mono floats.
  sample_rate_ = have.freq > 0 ? have.freq : 48000;
  const char* d = SDL_GetCurrentAudioDriver();
  driver_ = d ? d : "";
  // SDL opens devices paused; callbacks start here, once the sample rate is set.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_) {
    // SDL waits for a running callback, so no Mix is under way after this.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

AudioOutput::Tone AudioOutput::ToneFor(const std::string& clipName, float pitch, float volume,
                                       bool looping, float time) {
  // The name picks a note between A2 and A4 on a pentatonic ladder, so clips stay distinct and
  // never clash badly.
  static const int kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
  size_t h = std::hash<std::string>{}(clipName);
  int semis = kSteps[h % (sizeof kSteps / sizeof kSteps[0])];
  // Twelve semitones double the 110 Hz base to 220; 24 give 440.
  float base = 110.0f * std::pow(2.0f, static_cast<float>(semis) / 12.0f);
  Tone t;
  t.key = 0;
  t.frequency = base * std::fabs(pitch);
  t.volume = volume;
  t.looping = looping;
  t.age = time;
  return t;
}

void AudioOutput::Update(const AudioSystem* audio) {
  // Built outside the lock, so the audio thread waits only for the swap.
  std::vector<Tone> next;
  if (audio) {
    for (const AudioSystem::Voice& v : audio->voices()) {
      if (!v.clip || v.volume <= 0.0f) continue;
      AudioSource* src = v.source.get();
      bool looping = !v.oneShot && src && src->loop();
      Tone t = ToneFor(v.clip->name(), v.pitch, v.volume, looping, v.time);
      t.key = (reinterpret_cast<uintptr_t>(src) * 31u) ^ reinterpret_cast<uintptr_t>(v.clip) ^
              (v.oneShot ? 1u : 0u);
      next.push_back(t);
    }
  }
  std::lock_guard lock(mutex_);
  tones_.swap(next);
}

void AudioOutput::Mix(float* out, int frames, int sampleRate) {
  for (int i = 0; i < frames; ++i) out[i] = 0.0f;
  std::lock_guard lock(mutex_);
  // Holds current tones only, so phases of ended voices drop out.
  std::vector<Phase> kept;
  for (const Tone& t : tones_) {
    double phase = 0.0;
    for (const Phase& p : phases_)
      if (p.key == t.key) phase = p.phase;
    double step = t.frequency / sampleRate;
    float gain = t.volume * kMasterGain;
    for (int i = 0; i < frames; ++i) {
      float s;
      if (t.looping) {
        // An engine's hum: a soft sawtooth with a sub-octave under it.
        double frac = phase - std::floor(phase);
        s = static_cast<float>(0.6 * (2.0 * frac - 1.0) + 0.4 * std::sin(kTwoPi * phase * 0.5));
      } else {
        float age = t.age + static_cast<float>(i) / static_cast<float>(sampleRate);
        // The fade factor is 1 at age 0 and about 0.05 after one second.
        s = static_cast<float>(std::sin(kTwoPi * phase)) * std::exp(-3.0f * age);
      }
      out[i] += s * gain;
      phase += step;
    }
    kept.push_back({t.key, phase - std::floor(phase)});
  }
  phases_.swap(kept);
  // Six full-volume peaks could sum to 1.08, hence the clamp.
  for (int i = 0; i < frames; ++i) out[i] = std::fmax(-1.0f, std::fmin(1.0f, out[i]));
}

void AudioOutput::Callback(void* self, uint8_t* stream, int len) {
  auto* a = static_cast<AudioOutput*>(self);
  // SDL gives bytes: 4096 of them are 1024 samples.
  a->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)), a->sample_rate_);
}

}  // namespace cs::render
