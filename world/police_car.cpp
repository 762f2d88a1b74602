/*
 * Lets the officers out of a police car and then turns the car into one the player can take.
 * ExitCar starts a timed sequence that plays the exit animations, opens the doors, moves each
 * officer to a door point, shuts the doors and releases the officers on foot. HandOverToPlayer
 * comes last, when nobody inside needs the car any more.
 */
#include "world/police_car.h"

#include <cstddef>

#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/math/quaternion.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/tween/tweens.h"
#include "vehicles/car.h"
#include "vehicles/player_vehicle.h"
#include "world/police_man.h"

namespace cs {

namespace {

constexpr float kBeforeDoors = 0.5f;
// Used both for the length of the step-out tweens and for the wait after them, so the doors close
// as the moves end. The whole exit takes 0.5 + 1 + 0.5 = 2 seconds.
constexpr float kStepOut = 1.0f;
constexpr float kAfterDoors = 0.5f;

}  // namespace

void PoliceCar::Awake() {
  if (!carController) carController = GetComponent<CarController>();
  if (!aiDriver) aiDriver = GetComponent<AIDriver>();
  if (!car) car = GetComponent<Car>();
  if (CarController* c = carController.get()) {
    c->canControl = true;
    c->StartEngineInstant();
  }
  if (GameObject* trigger = enterTrigger.get()) trigger->SetActive(false);
}

void PoliceCar::Update() {
  if (Input::GetKeyDown(KeyCode::E)) StartSequence(ExitSequence());
}

void PoliceCar::ExitCar() {
  if (isExited) return;
  isExited = true;
  StartSequence(ExitSequence());
}

Sequence PoliceCar::ExitSequence() {
  const bool one = policeMen.size() == 1;
  for (const Ref<PoliceMan>& m : policeMen)
    if (PoliceMan* man = m.get())
      if (Animator* a = man->animator.get()) a->SetTrigger("Exit");
  co_await WaitForSeconds{kBeforeDoors};

  if (Animator* doors = doorAnimation.get()) doors->SetTrigger(one ? "Open" : "OpenBoth");
  // Officers and door points are paired by index; an officer without a point is not moved but is
  // still released below.
  for (size_t i = 0; i < policeMen.size() && i < doorPoints.size(); ++i) {
    PoliceMan* man = policeMen[i].get();
    Transform* door = doorPoints[i].get();
    if (!man || !door) continue;
    Tweens::Move(man->transform(), door->position(), kStepOut);
    // Only the door's heading is used, which keeps the officer upright even if the car is tilted.
    Tweens::Rotate(man->transform(), Vector3(0, door->eulerAngles().y, 0), kStepOut);
  }
  co_await WaitForSeconds{kStepOut};

  if (Animator* doors = doorAnimation.get()) doors->SetTrigger(one ? "Close" : "CloseBoth");
  co_await WaitForSeconds{kAfterDoors};

  for (const Ref<PoliceMan>& m : policeMen)
    if (PoliceMan* man = m.get()) {
      // Detached before the agent starts, so the officer no longer moves along with the car.
      man->transform()->SetParent(nullptr);
      man->ActivateAgent();
    }
  HandOverToPlayer();
}

void PoliceCar::HandOverToPlayer() {
  if (CarController* c = carController.get()) {
    c->canControl = false;
    c->externalController = false;
    c->StopEngine();
  }
  if (AIDriver* driver = aiDriver.get()) {
    if (GameObject* guide = driver->navigationGuide.get()) guide->SetActive(false);
    driver->set_enabled(false);
  }
  if (GameObject* trigger = enterTrigger.get()) trigger->SetActive(true);
  gameObject()->set_tag(kPlayerVehicleTag);
  gameObject()->set_layer(kPlayerVehicleLayer);
  if (GameObject* body = bodyCollider.get()) body->set_layer(kPlayerVehicleLayer);
  set_enabled(false);
}

}  // namespace cs
