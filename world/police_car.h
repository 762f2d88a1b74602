#pragma once
// A police car with its crew of one or two officers seated inside. On creation it lets its AI
// driver have the car (control allowed, engine running at once) and hides its enter trigger, so
// the player cannot board it. The AI driver chases the pursued target and, once it has caught up
// and stopped, asks the crew out (ExitCar). The keyboard's E lets them out at once.
//
// The exit sequence (scaled time, about 2 s): every officer plays "Exit"; after 0.5 s the doors
// open ("Open" for one officer, "OpenBoth" for two) and each officer moves and turns to its door
// point over 1 s; the doors close ("Close" / "CloseBoth"); 0.5 s later the officers are set down
// in the world and start their pursuit on foot. Then the car is handed to the player: control
// and the external controller off, engine stopped, the AI driver and its navigation guide off,
// the enter trigger shown, the tag "Player" and the player-vehicle layer on the car and its body,
// and this component disabled. A disabled PoliceCar marks a crew-less car: clearing the police
// spares it and running over officers with it kills them.
//
// Callbacks: Awake finds the car's parts and hands it to the driver; Update watches the E key.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
#include "platform/packages/vehicle_physics/ai_driver.h"

namespace cs {

class Animator;
class Car;
class CarController;
class PoliceMan;

class PoliceCar : public Behaviour, public ICarCrew {
 public:
  // The car body's collider object; moved to the player-vehicle layer after the exit.
  Ref<GameObject> bodyCollider;
  // The trigger through which the player enters the car; hidden while the crew is inside.
  Ref<GameObject> enterTrigger;
  // The doors: triggers "Open", "OpenBoth", "Close", "CloseBoth".
  Ref<Animator> doorAnimation;
  // The crew in seat order (one or two).
  std::vector<Ref<PoliceMan>> policeMen;
  // Where crew member i stands after stepping out.
  std::vector<Ref<Transform>> doorPoints;
  // Found on creation.
  Ref<CarController> carController;
  Ref<AIDriver> aiDriver;
  Ref<Car> car;
  // The exit sequence has been started by ExitCar.
  bool isExited = false;

  // Starts the exit sequence once; later calls do nothing.
  void ExitCar() override;

  void Awake() override;
  void Update() override;

 private:
  Sequence ExitSequence();
  void HandOverToPlayer();
};

}  // namespace cs
