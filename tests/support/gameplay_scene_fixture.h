#pragma once
// The build's real gameplay scene (or its zombie-mode twin) opened directly, as a scenario's
// load-scene does, with the session controller, the player character and helpers to find what
// the scene placed.

#include <string>

#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {

class GameplaySceneFixture : public GameScenesFixture {
 protected:
  // Loads the scene and runs its first frames (everything has started).
  void Open(const char* scene = kGamePlaySceneName) {
    ASSERT_TRUE(engine->LoadScene(scene));
    Step(2);
    gc = GameController::Instance.get();
    ASSERT_NE(gc, nullptr);
    player = gc->vehicleInteraction.get();
    ASSERT_NE(player, nullptr);
  }

  // The component T on the first active object called `name`.
  template <typename T>
  T* Named(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // Puts the player character at `position` (a teleport of its body).
  void PlacePlayer(Vector3 position) { player->transform()->set_position(position); }

  GameController* gc = nullptr;
  VehicleInteraction* player = nullptr;
};

}  // namespace cs::test
