/*
 * Runs a motorbike's boarding and leaving around the base vehicle's steps, handing over control
 * only once boarding ends and starting to leave only after braking.
 */
#include "vehicles/bike.h"

#include "game/game_session.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

namespace {
constexpr float kBrakeDrag = 1000.0f;
constexpr float kBrakeTime = 0.5f;
}  // namespace

void Bike::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
}

void Bike::Enter(VehicleInteraction* character) {
  StartSequence(Boarding(character));
}

Sequence Bike::Boarding(Ref<VehicleInteraction> character) {
  Vehicle::Enter(character.get());
  // Control and engine sounds wait here until the base boarding sequence is over.
  co_await WaitFor{baseSequence};
  BikeController* bike = bikeController.get();
  if (GameSession* gc = GameSession::Current()) gc->EnterControlMode(ControlMode::Bike, bike);
  if (bike) bike->PlayEngineSounds();
}

void Bike::Exit() {
  Rigidbody* body = rb.get();
  BrakeThen(body, kBrakeDrag, kBrakeTime, [this] { Braked(); });
}

void Bike::Braked() {
  Vehicle::Exit();
  // Undoes the braking drag, which would otherwise keep holding the bike on its next ride.
  if (Rigidbody* body = rb.get()) body->set_drag(0.0f);
  if (BikeController* bike = bikeController.get()) bike->canControl = false;
}

}  // namespace cs
