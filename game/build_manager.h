#pragma once
// Development helper: the F1 key restarts the game from the start-up scene (build index 0).

#include <string>

#include "platform/core/component.h"

namespace cs {

class BuildManager : public Behaviour {
 public:
  // Scenes the developer keeps at hand; nothing reads them.
  std::string firstScene;
  std::string secondScene;

  void Update() override;
};

}  // namespace cs
