#pragma once
// The scenes of the build, in build order: the start-up scene (index 0), the main menu and the
// gameplay scene. The application hands this list to the engine and loads index 0.

#include <vector>

#include "platform/core/scene.h"

namespace cs {

inline constexpr const char* kSplashSceneName = "Splash";
inline constexpr const char* kMainMenuSceneName = "MainMenu";
inline constexpr const char* kGamePlaySceneName = "GamePlay";
// The gameplay scene with its own mode set to Zombie.
inline constexpr const char* kZombieSceneName = "ZombieMode";

std::vector<SceneDefinition> BuildList();

// The builders behind the list, for tests that want one scene on its own.
void BuildSplashScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);
void BuildGamePlayScene(Scene& scene);
void BuildZombieGamePlayScene(Scene& scene);

}  // namespace cs
