/*
 * Start hands a sequence to the engine, which waits in game time and then requests the load.
 */
#include "game/load_scene_manager.h"

#include "platform/core/engine.h"

namespace cs {

void LoadSceneManager::Start() {
  StartSequence(LoadAfterDelay());
}

Sequence LoadSceneManager::LoadAfterDelay() {
  co_await WaitForSeconds{delay};
  SceneManager::LoadSceneAsync(sceneName);
}

}  // namespace cs
