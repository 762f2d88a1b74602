#pragma once
// Sound for the windowed game: every audible voice of the AudioSystem becomes a generated tone
// (the clip's name picks the note and the timbre; looping clips hum like an engine, one-shots
// ring and fade). The source's pitch scales the note, so a revving engine is heard rising.
// Falls back to SDL's dummy driver when no device opens, so a machine without a sound card
// still runs the game.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace cs {
class AudioSystem;
}

namespace cs::render {

class AudioOutput {
 public:
  ~AudioOutput();
  // Opens the audio device. False when even the dummy driver fails (the game runs silent).
  bool Open();
  void Close();
  bool isOpen() const { return device_ != 0; }
  const std::string& driver() const { return driver_; }

  // Called once a frame on the main thread with what is audible now.
  void Update(const AudioSystem* audio);

  struct Tone {
    uint64_t key;     // which voice (source and clip), to keep the phase from frame to frame
    float frequency;  // Hz
    float volume;     // 0..1
    bool looping;     // hum (engine) or ring (one-shot)
    float age;        // seconds since the voice started, for the one-shot's fade
  };
  // The tone a voice makes. Exposed for tests.
  static Tone ToneFor(const std::string& clipName, float pitch, float volume, bool looping,
                      float time);

  // Fills `out` with `frames` mono samples (the audio thread). Exposed for tests.
  void Mix(float* out, int frames, int sampleRate);

 private:
  static void Callback(void* self, uint8_t* stream, int len);
  uint32_t device_ = 0;
  int sample_rate_ = 48000;
  std::string driver_;
  std::mutex mutex_;
  std::vector<Tone> tones_;
  struct Phase {
    uint64_t key;
    double phase;
  };
  std::vector<Phase> phases_;
};

}  // namespace cs::render
