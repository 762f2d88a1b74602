/*
 * Brackets the base sequences with the handover and shutdown of the flight controller. Boarding
 * and Leaving each start the base step, wait for baseSequence, and only then touch the controls,
 * so the player never has flight control while the character is still climbing in.
 */
#include "vehicles/helicopter.h"

#include "game/game_session.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

void Helicopter::Awake() {
  // A controller assigned beforehand is kept; the lookup only fills an empty reference.
  if (!helicopterController) helicopterController = GetComponent<HelicopterController>();
}

void Helicopter::Enter(VehicleInteraction* character) {
  vehicleInteraction = character;
  StartSequence(Boarding(character));
}

Sequence Helicopter::Boarding(Ref<VehicleInteraction> character) {
  Vehicle::Enter(character.get());
  co_await WaitFor{baseSequence};
  if (GameSession* session = GameSession::Current())
    session->EnterControlMode(ControlMode::Helicopter, helicopterController.get());
}

void Helicopter::Exit() {
  // A leaving request the base refuses (mid-boarding, or nobody aboard) must not shut the
  // helicopter down once whatever sequence is running ends.
  if (isExiting || isEntering || !player) return;
  StartSequence(Leaving());
}

Sequence Helicopter::Leaving() {
  Vehicle::Exit();
  co_await WaitFor{baseSequence};
  if (VehicleInteraction* character = vehicleInteraction.get()) {
    ThirdPersonController* feet = character->thirdPersonController.get();
    // The character's own reference is preferred, with a component lookup when it is empty.
    if (!feet) feet = character->GetComponent<ThirdPersonController>();
    if (feet) feet->Jump(false);
  }
  if (HelicopterController* heli = helicopterController.get()) {
    // Done whether or not the character still exists, so the helicopter is shut down either way.
    heli->SetControlActive(false);
    heli->EngineForce = 0.0f;
  }
}

}  // namespace cs
