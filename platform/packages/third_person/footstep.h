#pragma once
// Third-person character package: footstep sounds. While the character walks on the ground it
// plays `clip` once every `strideLength` metres travelled on its audio source.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class AudioClip;
class AudioSource;
class ThirdPersonController;

class Footstep : public Behaviour {
 public:
  float strideLength = 0.8f;
  // Found by name on creation ("Footstep") when not set.
  AudioClip* clip = nullptr;
  Ref<AudioSource> audioSource;

  int steps() const { return steps_; }

  void Awake() override;
  void Update() override;

 private:
  Ref<ThirdPersonController> controller_;
  float travelled_ = 0.0f;
  int steps_ = 0;
};

}  // namespace cs
