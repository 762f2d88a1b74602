#pragma once
// The start-up scene's timer: `delay` seconds of game time after it starts, the next scene
// starts loading. No loading bar and no game-mode hand-over.

#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace cs {

class LoadSceneManager : public Behaviour {
 public:
  float delay = 3.0f;
  std::string sceneName = "MainMenu";

  void Start() override;

 private:
  Sequence LoadAfterDelay();
};

}  // namespace cs
