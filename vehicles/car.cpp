/*
 * Wraps the base boarding and leaving steps with engine, drag and collision handling. Enter starts
 * the engine and the Boarding sequence, which gives the player control after the base sequence
 * ends. Exit only begins the braking; the rest of the departure happens in Braked, the callback
 * that runs when the brake is done.
 */
#include "vehicles/car.h"

#include "game/game_session.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

namespace {
constexpr float kBrakeDrag = 1000.0f;
constexpr float kBrakeTime = 0.5f;
}  // namespace

void Car::OnEnable() {
  own_controller_ = GetComponent<CarController>();
}

void Car::Update() {
  GameObject* lights = brakeLight.get();
  CarController* c = own_controller_.get();
  if (!lights || !c) return;
  bool on = c->brakeInput > 0.0f;
  // Switched only on a change, so the object is not reactivated every frame.
  if (lights->activeSelf() != on) lights->SetActive(on);
}

void Car::Enter(VehicleInteraction* character) {
  if (CarController* c = carController.get()) c->StartEngine();
  StartSequence(Boarding(character));
  if (Rigidbody* rb = GetComponent<Rigidbody>())
    rb->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
}

Sequence Car::Boarding(Ref<VehicleInteraction> character) {
  Vehicle::Enter(character.get());
  // Control waits for the seated character; without this the player could drive off in
  // mid-boarding.
  co_await WaitFor{baseSequence};
  if (GameSession* gc = GameSession::Current())
    gc->EnterControlMode(ControlMode::Car, carController.get());
}

void Car::Exit() {
  if (isExiting || isEntering) return;
  CarController* c = carController.get();
  Rigidbody* rb = c ? c->rigid() : nullptr;
  BrakeThen(rb, kBrakeDrag, kBrakeTime, [this] { Braked(); });
}

void Car::Braked() {
  Vehicle::Exit();
  if (Rigidbody* rb = GetComponent<Rigidbody>())
    rb->set_collisionDetectionMode(CollisionDetectionMode::Discrete);
  CarController* c = carController.get();
  // The brake leaves the drag at its high value, which would hold the car in place on the next
  // drive.
  if (Rigidbody* rb = c ? c->rigid() : nullptr) rb->set_drag(0.0f);
  if (c) c->StopEngine();
}

}  // namespace cs
