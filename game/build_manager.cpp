/*
 * Polls F1 each frame and loads scene 0 when it goes down.
 */
#include "game/build_manager.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace cs {

void BuildManager::Update() {
  if (Input::GetKeyDown(KeyCode::F1)) SceneManager::LoadScene(0);
}

}  // namespace cs
