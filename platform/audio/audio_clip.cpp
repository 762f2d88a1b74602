#include "platform/audio/audio_clip.h"

#include <memory>
#include <vector>

namespace cs {
namespace {
// Clips are few (tens); a list keeps lookups by string_view simple and allocation-free.
std::vector<std::unique_ptr<AudioClip>>& Registry() {
  static std::vector<std::unique_ptr<AudioClip>> clips;
  return clips;
}
}  // namespace

AudioClip* AudioClip::Create(std::string_view name, float length) {
  if (!(length > 0.0f)) length = 0.0f;
  if (AudioClip* c = Find(name)) {
    c->length_ = length;
    return c;
  }
  Registry().push_back(std::make_unique<AudioClip>(std::string(name), length));
  return Registry().back().get();
}

AudioClip* AudioClip::Find(std::string_view name) {
  for (auto& c : Registry())
    if (c->name() == name) return c.get();
  return nullptr;
}

}  // namespace cs
