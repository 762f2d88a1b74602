#pragma once
// The real gameplay scene of the build, loaded on the virtual clock, with its session
// controller and player character at hand, and helpers to walk the player into a vehicle's
// boarding volume and press the scene's buttons.

#include <gtest/gtest.h>

#include <string>

#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/vehicle_interaction.h"
#include "vehicles/vehicle_trigger.h"

namespace cs::test {

class CitySceneFixture : public GameScenesFixture {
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
  void TearDown() override {
    TouchInput::SetAxis("Vertical", 0);
    TouchInput::SetAxis("Horizontal", 0);
    TouchInput::SetAxis("Horizontal1", 0);
    GameScenesFixture::TearDown();
  }

  // Puts the character (standing) at `where` and lets physics catch up.
  void PutPlayer(Vector3 where) {
    player->transform()->set_position(where);
    if (Rigidbody* body = player->GetComponent<Rigidbody>()) {
      body->set_position(where);
      body->set_velocity(Vector3::zero());
    }
    Step(3);
  }
  // Walks the character into `vehicle`'s boarding volume and presses the enter button.
  void Board(GameObject* vehicle) {
    auto* trigger = vehicle->GetComponentInChildren<VehicleTrigger>();
    ASSERT_NE(trigger, nullptr);
    PutPlayer(trigger->transform()->position());
    ASSERT_TRUE(gc->enterBtn->activeSelf()) << "the enter button is offered";
    gc->OnDoorBtnClick();
  }
  // One frame of 1/60 s.
  void Frame(int n = 1) { Step(n); }

  GameController* gc = nullptr;
  VehicleInteraction* player = nullptr;
};

}  // namespace cs::test
