/*
 * Keeps named decibel values and turns them into linear gains for groups. A group stores only the
 * name of its parameter, and GroupGain looks it up on each call, so a SetFloat takes effect at the
 * next query and a parameter may be exposed after the group that uses it.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

namespace cs {

void AudioMixer::ExposeParameter(std::string_view name, float defaultValue) {
  for (Parameter& p : params_)
    if (p.name == name) {
      // Exposing a name again changes only the default; the current value stays until ClearFloat.
      p.defaultValue = defaultValue;
      return;
    }
  params_.push_back({std::string(name), defaultValue, defaultValue, 0});
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
  for (const Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

bool AudioMixer::HasParameter(std::string_view name) const {
  return Find(name) != nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto* p = const_cast<Parameter*>(Find(name));
  // NaN is the one value unequal to itself; it is refused and not counted.
  if (!p || value != value) return false;
  p->value = value;
  ++p->setCount;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Parameter* p = Find(name);
  if (!p) return false;
  value = p->value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  auto* p = const_cast<Parameter*>(Find(name));
  if (!p) return false;
  p->value = p->defaultValue;
  return true;
}

void AudioMixer::AddGroup(std::string_view group, std::string_view volumeParameter) {
  for (Group& g : groups_)
    if (g.name == group) {
      g.parameter = std::string(volumeParameter);
      return;
    }
  groups_.push_back({std::string(group), std::string(volumeParameter)});
}

// For example, -20 dB gives 0.1 and 0 dB gives 1. Values above 0 dB amplify, as there is no upper
// limit.
float AudioMixer::DecibelToLinear(float db) {
  if (db <= -80.0f) return 0.0f;  // the bottom of a mixer fader is silence
  return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GroupGain(std::string_view group) const {
  for (const Group& g : groups_)
    if (g.name == group) {
      const Parameter* p = g.parameter.empty() ? nullptr : Find(g.parameter);
      return p ? DecibelToLinear(p->value) : 1.0f;
    }
  return 1.0f;
}

}  // namespace cs
