#pragma once
// The real gameplay scene (the city, the player character and the session controller, with the
// helicopter, the aeroplane and the boats where the city places them) and the moves a player
// makes: step into a vehicle's boarding volume and press the enter button, press the exit
// button.

#include <gtest/gtest.h>

#include <string>

#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {

class GameplayCityFixture : public GameScenesFixture {
 protected:
  void SetUp() override {
    GameScenesFixture::SetUp();
    engine->LoadScene(kGamePlaySceneName);
    Step(2);
    gc = GameController::Instance.get();
    ASSERT_NE(gc, nullptr);
    player = gc->vehicleInteraction.get();
    ASSERT_NE(player, nullptr);
  }

  GameObject* Find(const std::string& path) const { return engine->Find(path); }

  // Puts the character at `local` in `vehicle`'s frame (inside its boarding volume), waits for
  // the enter button and presses it.
  void Board(GameObject* vehicle, Vector3 local) {
    ASSERT_NE(vehicle, nullptr);
    player->transform()->set_position(vehicle->transform()->TransformPoint(local));
    for (int i = 0; i < 30 && !gc->enterBtn->activeSelf(); ++i) Step();
    ASSERT_TRUE(gc->enterBtn->activeSelf()) << "no enter button beside " << vehicle->name();
    gc->OnDoorBtnClick();
  }

  void Leave() { gc->OnExitBtnClick(); }

  bool Active(const GameObject* go) const { return go && go->activeInHierarchy(); }
  template <typename T>
  bool Active(const Ref<T>& c) const {
    if constexpr (std::is_same_v<T, GameObject>) {
      return Active(c.get());
    } else {
      return c && c->gameObject()->activeInHierarchy();
    }
  }

  GameController* gc = nullptr;
  VehicleInteraction* player = nullptr;
};

}  // namespace cs::test
