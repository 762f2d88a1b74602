#pragma once
// A parking spot that creates a world vehicle as the player approaches. Once a second it looks
// at the session's current player transform: within 190 units (the clean-up distance less 10)
// and with no vehicle of its own standing, it creates one from "Vehicles/" + the name of
// `vehicleName` at the marker's pose, gated behind a rewarded ad and, with `sendEvent`, sending
// `eventName` when the player gets in. It makes at most one vehicle per approach: a vehicle the
// player took (TakeCar) is replaced only after the player has been out of range and come back;
// one left standing is not duplicated; one cleaned up by distance is made anew on the next
// approach. A vehicle of the same type cleared away untouched (PlacedVehiclePool) is reused in
// place of a new copy. The created vehicle carries a DestroyAfterDistance that removes it once the
// player is far away and no camera sees it.
//
// Callbacks: Start takes the session and starts the placement loop (first pass at once, then one
// every second of game time).

#include <string>

#include "game/game_session.h"
#include "game/vehicle_type.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class ObjectPlacer : public Behaviour {
 public:
  VehicleType vehicleName = VehicleType::MiniCooper;
  // The created vehicle sends `eventName` when the player enters it.
  bool sendEvent = false;
  std::string eventName;
  // The one wait of the loop, made once and reused.
  WaitForSeconds delayTime{1.0f};
  // Source of the player's position; the live session on start when not set.
  InterfaceRef<GameSession> gameController;
  // The vehicle created by this spot and not yet taken.
  Ref<GameObject> currentVehicle;
  // The player is inside the placement range.
  bool playerIsNearCar = false;

  // The player took the vehicle: the spot stops managing it.
  void TakeCar() { currentVehicle = nullptr; }
  // Editing aids: a preview copy as the marker's child (the marker is renamed "<name> Placer"),
  // and removing every child at once.
  void SpawnVehicle();
  void RemoveVehicle();
  // One pass of the placement loop.
  void PlacementPass();

  // Placement range and clean-up distance for a given clean-up distance (200 in the game).
  static float PlacementRange(float distanceToDestroy) { return distanceToDestroy - 10.0f; }

  void Start() override;

 private:
  Sequence PlacementLoop();
  // Makes `vehicle` this spot's: ad to enter, the entry event, the distance clean-up.
  void Adopt(GameObject* vehicle);
};

}  // namespace cs
