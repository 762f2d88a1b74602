#pragma once
// A sound asset: a name and a length. Clips live for the whole process in a registry by name,
// so scene data and templates can refer to them by name ("Horn", "Brake").

#include <string>
#include <string_view>

namespace cs {

class AudioClip {
 public:
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

  const std::string& name() const { return name_; }
  // Seconds at pitch 1.
  float length() const { return length_; }

  // Registers (or updates the length of) the clip called `name`; the pointer stays valid for the
  // process. A negative length counts as 0.
  static AudioClip* Create(std::string_view name, float length);
  // Null when no clip has that name.
  static AudioClip* Find(std::string_view name);

 private:
  std::string name_;
  float length_;
};

}  // namespace cs
