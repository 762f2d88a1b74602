#pragma once
// The boarding layer's shared types: what the enter button acts on, the character's boarding
// animation triggers, and the base of every boardable thing with its boarding and leaving
// sequences.
//
// Boarding (Enter): the character is put at the door, plays its boarding animation, the door
// opens (a passenger sitting inside is thrown out first), the character moves onto the seat
// over `sittingTime`, the door closes, and the character is parented to the seat with its hands
// and feet pinned to the seat's limb targets. With the default timings it is seated 1.65 s after
// boarding starts, 2.75 s when a passenger is thrown out. Leaving (Exit): the leaving animation,
// the door opens, the character moves to the door over `afterDoorOpenExit`, the door closes and
// the session controller puts the player back on foot: 1.5 s with the defaults.
//
// `baseSequence` is the running boarding or leaving sequence, so that a derived vehicle can wait
// for it (`co_await WaitFor{baseSequence}`) before it hands control over. A boarding request
// during a boarding, and a leaving request during either, are ignored.
//
// Every vehicle also knocks down the poles it drives into (objects tagged "Pole").

#include <functional>
#include <string>
#include <string_view>

#include "game/iteractable.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
#include "world/placed_vehicle.h"
#include "world/simple_ik.h"

namespace cs {

class Animator;
class Rigidbody;
class ObjectPlacer;
class VehicleInteraction;

// The character's boarding and leaving animations; each value's name is the trigger set on the
// character's animation controller.
enum class TriggerNames {
  CarEnter = 0,
  CarExit = 1,
  BikeEnter = 2,
  BikeExit = 3,
  CycleEnter = 4,
  CycleExit = 5,
  BoatEnter = 6,
  BoatExit = 7,
  HelicopterEnter = 8,
  HelicopterExit = 9,
  NoAnime = 10,
};

// "CarEnter" for TriggerNames::CarEnter ...; "NoAnime" for a value out of range.
std::string_view TriggerName(TriggerNames t);

class Vehicle : public Behaviour, public IPlacedVehicle {
 public:
  // Boarding needs a rewarded ad; cleared for good once the ad is watched.
  bool useAdToEnter = false;
  bool sendEventOnEnter = false;
  std::string eventNameOnEnter;
  // A driver sitting in the vehicle, thrown out when the player boards (when active).
  Ref<GameObject> passenger;
  // Where the seated character's hands and feet go.
  IKPoints iKPoints;
  // Door animation with triggers "Open" and "Close".
  Ref<Animator> doorAnimator;
  TriggerNames enterTrigger = TriggerNames::CarEnter;
  TriggerNames exitTrigger = TriggerNames::CarExit;
  // The seat; the character rides parented to it.
  Ref<Transform> sitPoint;
  // Where the character stands outside the door.
  Ref<Transform> doorPoint;
  // The running boarding or leaving sequence.
  SequenceHandle baseSequence;
  // Seconds (scaled time).
  float beforeDoorOpen = 0.5f;
  float afterDoorOpen = 0.15f;
  float sittingTime = 1.0f;
  float beforeDoorOpenExit = 0.5f;
  float afterDoorOpenExit = 1.0f;
  bool isExiting = false;
  bool isEntering = false;
  // The character that boarded last.
  Ref<VehicleInteraction> player;
  // The parking spot this vehicle came from, told when the vehicle is taken.
  Ref<ObjectPlacer> objectPlacer;

  // Boarding by `player`, and leaving again.
  virtual void Enter(VehicleInteraction* player);
  virtual void Exit();

  void OnTriggerEnter(Collider* other) override;

  // A parking spot created this vehicle.
  void SetPlacement(ObjectPlacer* placer, bool adToEnter, bool sendEvent,
                    const std::string& eventName) override;
  ObjectPlacer* Placer() const override { return objectPlacer.get(); }
  bool NeverBoarded() const override { return !player && !isEntering && !isExiting; }

 protected:
  // Brakes before the driver gets out: raises `body`'s drag to `drag` over `seconds` of game
  // time, then calls `then` (at once when there is no body). Nothing is called once this vehicle
  // is gone.
  void BrakeThen(Rigidbody* body, float drag, float seconds, std::function<void()> then);

 private:
  Sequence Boarding();
  Sequence Leaving();
};

}  // namespace cs
