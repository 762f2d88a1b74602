/*
 * Keeps each switch's stored flag, sprite and mixer volume in step. A toggle inverts the stored
 * flag and updates the other two at once, while Awake restores them from storage, sprites first
 * and volumes later through the delayed handler.
 */
#include "game/settings.h"

#include <string>

#include "game/save_data.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"

namespace cs {

// Built by the first call; later calls return the same mixer, with whatever volumes have been set
// since.
std::shared_ptr<AudioMixer> GameMixer() {
  static const std::shared_ptr<AudioMixer> mixer = [] {
    auto m = std::make_shared<AudioMixer>("Game");
    m->ExposeParameter("Music", Settings::kOnDecibels);
    m->ExposeParameter("Sound", Settings::kOnDecibels);
    m->AddGroup("Music", "Music");
    m->AddGroup("Sound", "Sound");
    return m;
  }();
  return mixer;
}

void Settings::Awake() {
  ShowSwitches();
  RegisterHandler(kApplyMixer, [this] { ApplyMixer(); });
  Invoke(kApplyMixer, kApplyDelay);
}

void Settings::ShowSwitches() {
  if (Image* image = soundImage.get())
    image->set_sprite(SaveData::Sound.Get() ? onSprite : offSprite);
  if (Image* image = musicImage.get())
    image->set_sprite(SaveData::Music.Get() ? onSprite : offSprite);
}

void Settings::SetVolume(const char* parameter, bool on) {
  // Without a mixer a toggle still stores its flag and changes its sprite.
  if (!mixer) return;
  // -80 dB scales the amplitude by 10^(-80/20) = 0.0001.
  if (!mixer->SetFloat(parameter, on ? kOnDecibels : kOffDecibels))
    Log::Warning(std::string("the mixer has no volume \"") + parameter + "\"");
}

void Settings::ApplyMixer() {
  SetVolume("Music", SaveData::Music.Get());
  SetVolume("Sound", SaveData::Sound.Get());
}

void Settings::ToggleSound() {
  const bool on = !SaveData::Sound.Get();
  SaveData::Sound.Set(on);
  if (Image* image = soundImage.get()) image->set_sprite(on ? onSprite : offSprite);
  SetVolume("Sound", on);
}

void Settings::ToggleMusic() {
  const bool on = !SaveData::Music.Get();
  SaveData::Music.Set(on);
  if (Image* image = musicImage.get()) image->set_sprite(on ? onSprite : offSprite);
  SetVolume("Music", on);
}

}  // namespace cs
