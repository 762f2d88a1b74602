/*
 * Pairs each scene name with the function that fills it; a scene's place in the list is its index.
 */
#include "content/scenes/build_list.h"

namespace cs {

std::vector<SceneDefinition> BuildList() {
  return {
      {kSplashSceneName, BuildSplashScene},
      {kMainMenuSceneName, BuildMainMenuScene},
      {kGamePlaySceneName, BuildGamePlayScene},
      {kZombieSceneName, BuildZombieGamePlayScene},
  };
}

}  // namespace cs
