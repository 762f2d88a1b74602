#pragma once
// Zombie mode's spawner. A spawn pass walks the pool in order: an active zombie farther than
// `spawnRadius` from `player` goes back to the pool; an inactive one is tried at a random point
// of the ball of `spawnRadius` around the player and, when the navigation mesh lies within 1
// unit of it, placed on that point at world height 0 and activated (otherwise it waits for a
// later pass). While zombie mode runs, a pass happens every `spawnInterval` seconds of game
// time.
//
// `player` is what the zombies are placed around; the session controller re-points it whenever
// the player changes control mode. Each zombie keeps chasing the target it got when the pool was
// made.
//
// Callbacks: Start starts the passes, in zombie mode only (or with no gameplay session).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class ZombiePool;

class ZombieManager : public Behaviour {
 public:
  float spawnRadius = 50.0f;
  // The object the zombies are placed around.
  Ref<Transform> player;
  Ref<ZombiePool> zombiePool;
  // Seconds of game time between spawn passes.
  float spawnInterval = 2.0f;

  void SwitchPlayer(Transform* newPlayer) { player = newPlayer; }
  // One spawn pass.
  void SpawnZombiesNearPlayer();

  void Start() override;

 private:
  Sequence SpawnPasses();
};

}  // namespace cs
