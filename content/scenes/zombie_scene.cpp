// Zombie mode: the gameplay scene with its own mode set to Zombie, at dusk. Opened directly
// (from the command line or a scenario's load-scene, not through a loading screen) it plays in
// its own mode; the police stay away and the zombie manager fills the streets.
#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "platform/core/scene.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"

namespace cs {

void BuildZombieGamePlayScene(Scene& scene) {
  BuildGamePlayScene(scene);
  for (const auto& go : scene.objects()) {
    if (auto* gc = go->GetComponent<GameController>()) gc->currentGameMode = GameMode::Zombie;
    if (auto* sun = go->GetComponent<Light>()) {
      sun->color = Color(0.55f, 0.6f, 0.85f, 1.0f);
      sun->intensity = 0.55f;
      sun->ambient = 0.22f;
    }
    for (Camera* cam : go->GetComponentsInChildren<Camera>(true))
      cam->backgroundColor = Color(0.10f, 0.10f, 0.20f, 1.0f);
  }
}

}  // namespace cs
