/*
 * Runs the tank's boarding, braking, firing and crushing around the base vehicle sequences. The
 * hiding_ flag ties them together: Enter raises it when it hides the character, and ShowCharacter
 * lowers it, called either at the end of Leaving or from OnDisable if the tank goes away first.
 * Exit always passes through the brake, and Braked then decides from the base flags whether anyone
 * gets out.
 */
#include "vehicles/tank.h"

#include "game/game_session.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/packages/weapons/launcher.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"
#include "vehicles/vehicle_interaction.h"
#include "world/damage.h"

namespace cs {

namespace {

constexpr float kBrakeDrag = 1000.0f;
constexpr float kBrakeTime = 0.5f;

void ShowTankButtons(bool show) {
  if (GameSession* session = GameSession::Current())
    session->SetControlsShown(ControlMode::Tank, show);
}

// The health of a vehicle (its Damager) on `object` or below it.
IDamageable* DamageableIn(GameObject* object) {
  if (!object) return nullptr;
  // Health is an interface rather than a component type, so each behaviour is cast to it; the
  // first match wins and the rest are ignored.
  for (Behaviour* b : object->GetComponentsInChildren<Behaviour>())
    if (auto* d = dynamic_cast<IDamageable*>(b)) return d;
  return nullptr;
}

}  // namespace

void Tank::Enter(VehicleInteraction* player) {
  playerCharacter = player;
  Vehicle::Enter(player);
  // The base sequence still moves and seats the character; nobody sees it.
  if (player) {
    player->gameObject()->SetActive(false);
    // Tells OnDisable that a character must be given back.
    hiding_ = true;
  }
  ShowTankButtons(true);
  if (GameSession* session = GameSession::Current())
    session->EnterControlMode(ControlMode::Tank, carController.get());
}

void Tank::Exit() {
  CarController* c = carController.get();
  Rigidbody* rb = c ? c->rigid() : nullptr;
  BrakeThen(rb, kBrakeDrag, kBrakeTime, [this] { Braked(); });
}

void Tank::Braked() {
  // Both flags are read before Leaving starts, so the decisions below rest on the state the brake
  // ended in.
  const bool alreadyLeaving = isExiting;
  const bool boarding = isEntering;
  if (!alreadyLeaving && !boarding) StartSequence(Leaving());
  if (Rigidbody* rb = GetComponent<Rigidbody>())
    rb->set_collisionDetectionMode(CollisionDetectionMode::Discrete);
  CarController* c = carController.get();
  // Restored in every case, including a refused exit, or the tank would stay pinned by the brake's
  // drag.
  if (Rigidbody* rb = c ? c->rigid() : nullptr) rb->set_drag(0.0f);
  if (boarding) return;
  if (c) c->StopEngine();
}

Sequence Tank::Leaving() {
  Vehicle::Exit();
  co_await WaitFor{baseSequence};
  // Shown only now, because the base sequence is still moving the character until it ends.
  ShowCharacter();
}

void Tank::ShowCharacter() {
  // Lowered first, so a later OnDisable does not reactivate the character a second time.
  hiding_ = false;
  if (VehicleInteraction* character = playerCharacter.get())
    character->gameObject()->SetActive(true);
  ShowTankButtons(false);
}

void Tank::OnDisable() {
  if (hiding_) ShowCharacter();
}

void Tank::Update() {
  if (!TouchInput::GetButtonDown("Shoot")) return;
  CarController* c = carController.get();
  // The button is shared input, so a parked tank must check its own controller before firing.
  if (!c || !c->canControl) return;
  if (Launcher* gun = weaponLauncher.get()) gun->Launch();
}

void Tank::OnCollisionEnter(const Collision& collision) {
  Rigidbody* body = collision.rigidbody;
  // Scenery without a rigid body ends here and takes no damage.
  if (!body) return;
  IDamageable* health = DamageableIn(body->gameObject());
  if (!health) return;
  health->ApplyDamage(kCrushDamage);
  Log::Info("enter");
}

}  // namespace cs
