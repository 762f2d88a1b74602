#pragma once
// Removes a world vehicle that is far from the player and seen by no camera. It sits on one of
// the vehicle's drawn parts and follows that part's visibility; every second (the first check a
// second after it starts) it destroys `parent` when the part is out of every camera's view and
// the player character is more than the session's clean-up distance (200) away. A vehicle in
// view is never removed, however far away. A removed vehicle that its spot placed and nobody
// touched is switched off and kept for reuse (PlacedVehiclePool) rather than destroyed.
//
// Callbacks: Start begins the checks; OnBecameVisible / OnBecameInvisible track the view.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class DestroyAfterDistance : public Behaviour {
 public:
  // Seen by a camera (false until the renderer first reports it).
  bool isVisibile = false;
  // The vehicle root to destroy.
  Ref<GameObject> parent;

  // One check (the loop runs it every second).
  void Check();

  void Start() override;
  void OnEnable() override;
  void OnBecameVisible() override { isVisibile = true; }
  void OnBecameInvisible() override { isVisibile = false; }

 private:
  Sequence Checks();

  bool started_ = false;
};

}  // namespace cs
