#pragma once
// A mixer with exposed float parameters (volumes in decibels: 0 dB full, -80 dB silent) and
// groups that sources route to. Settings switch "Music" and "Sound" between 0 and -80 dB.
//
//   auto mixer = std::make_shared<AudioMixer>("Master");
//   mixer->ExposeParameter("Music", 0.0f);
//   mixer->AddGroup("Music", "Music");      // the group's volume is the "Music" parameter
//   mixer->SetFloat("Music", -80.0f);

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Mixer") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  void ExposeParameter(std::string_view name, float defaultValue = 0.0f);
  bool HasParameter(std::string_view name) const;
  // False (and no change) when the parameter is not exposed, as mainstream mixers do.
  bool SetFloat(std::string_view name, float value);
  // False when the parameter is not exposed; `value` is then left alone.
  bool GetFloat(std::string_view name, float& value) const;
  // Back to the default value.
  bool ClearFloat(std::string_view name);

  // A group whose volume is the exposed parameter `volumeParameter` (may be empty: 0 dB).
  void AddGroup(std::string_view group, std::string_view volumeParameter);
  // Linear gain of the group (10^(dB/20)); 1 for an unknown group.
  float GroupGain(std::string_view group) const;

  struct Parameter {
    std::string name;
    float value;
    float defaultValue;
    int setCount;
  };
  const std::vector<Parameter>& parameters() const { return params_; }

  static float DecibelToLinear(float db);

 private:
  const Parameter* Find(std::string_view name) const;
  struct Group {
    std::string name;
    std::string parameter;
  };
  std::string name_;
  std::vector<Parameter> params_;
  std::vector<Group> groups_;
};

}  // namespace cs
