/*
 * Makes the zombies up front, so spawning only switches existing objects on and off;
 * ZombieManager's passes walk the `zombies` list filled here.
 */
#include "world/zombie_pool.h"

#include "game/game_mode.h"
#include "game/game_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "world/zombie.h"
#include "world/zombie_manager.h"

namespace cs {

// Reserves nothing: until the caller activates the zombie, the next call returns the same one.
GameObject* ZombiePool::GetZombie() const {
  for (const Ref<GameObject>& z : zombies)
    if (GameObject* go = z.get(); go && !go->activeInHierarchy()) return go;
  return nullptr;
}

void ZombiePool::Start() {
  // Outside zombie mode nobody spawns zombies; the pool would only cost memory.
  if (GameSession* session = GameSession::Current())
    if (session->CurrentGameMode() != GameMode::Zombie) return;
  CreatePool();
}

void ZombiePool::CreatePool() {
  if (created_) return;
  // Set before the template check, so a pool without a template stays empty and later calls don't
  // retry.
  created_ = true;
  zombies.clear();
  if (!zombieTemplate) {
    Log::Warning("zombie pool '" + gameObject()->name() + "' has no zombie template");
    return;
  }
  ZombieManager* manager = FindObjectOfType<ZombieManager>(true);
  Transform* target = manager ? manager->player.get() : nullptr;
  for (int i = 0; i < poolSize; ++i) {
    GameObject* go = Instantiate(zombieTemplate);
    // A failed copy is skipped, leaving the list shorter than `poolSize`.
    if (!go) continue;
    if (Zombie* zombie = go->GetComponent<Zombie>()) zombie->player = target;
    go->SetActive(false);
    zombies.emplace_back(go);
  }
}

}  // namespace cs
