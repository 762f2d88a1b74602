#pragma once
// The sound and music switches. Each is on or off (SaveData::Sound, SaveData::Music) and sets
// the mixer's exposed volume "Sound" or "Music" to 0 dB (full) or -80 dB (silent); there are
// no levels in between. GameMixer() is the mixer every scene's sources route to.
//
// Callbacks: Awake shows the stored switch states and applies them to the mixer 0.1 s later
// (scaled time). Put the component on an object that is active when the menu opens.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace cs {

class AudioMixer;

// The process-wide mixer with the exposed parameters "Music" and "Sound" (0 dB at first) and
// the groups "Music" and "Sound" whose volumes they are.
std::shared_ptr<AudioMixer> GameMixer();

class Settings : public Behaviour {
 public:
  // The delayed mixer update's handler name.
  static constexpr const char* kApplyMixer = "ApplyMixer";
  static constexpr float kOnDecibels = 0.0f;
  static constexpr float kOffDecibels = -80.0f;
  static constexpr float kApplyDelay = 0.1f;

  std::shared_ptr<AudioMixer> mixer;
  Sprite onSprite;
  Sprite offSprite;
  Ref<Image> soundImage;
  Ref<Image> musicImage;

  void Awake() override;

  void ToggleSound();
  void ToggleMusic();

 private:
  void ShowSwitches();
  void ApplyMixer();
  void SetVolume(const char* parameter, bool on);
};

}  // namespace cs
