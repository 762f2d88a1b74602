#include "world/zombie_manager.h"

#include "game/game_mode.h"
#include "game/game_session.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh.h"
#include "world/zombie_pool.h"

namespace cs {

namespace {

// How far from a random point the navigation mesh may lie for a zombie to be placed there.
constexpr float kMeshSearch = 1.0f;

}  // namespace

void ZombieManager::Start() {
  // Outside zombie mode the manager only keeps its target up to date.
  if (GameSession* session = GameSession::Current())
    if (session->CurrentGameMode() != GameMode::Zombie) return;
  if (!zombiePool) zombiePool = GetComponent<ZombiePool>();
  StartSequence(SpawnPasses());
}

Sequence ZombieManager::SpawnPasses() {
  while (true) {
    co_await WaitForSeconds{spawnInterval};
    SpawnZombiesNearPlayer();
  }
}

void ZombieManager::SpawnZombiesNearPlayer() {
  ZombiePool* pool = zombiePool.get();
  Transform* target = player.get();
  if (!pool) return;
  for (const Ref<GameObject>& ref : pool->zombies) {
    GameObject* zombie = ref.get();
    if (!zombie) continue;
    if (zombie->activeSelf()) {
      if (target &&
          Vector3::Distance(zombie->transform()->position(), target->position()) > spawnRadius)
        zombie->SetActive(false);
      continue;
    }
    if (!target) continue;
    Vector3 candidate = target->position() + Random::insideUnitSphere() * spawnRadius;
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(candidate, hit, kMeshSearch, NavMesh::AllAreas)) continue;
    zombie->transform()->set_position(Vector3(hit.position.x, 0.0f, hit.position.z));
    zombie->SetActive(true);
  }
}

}  // namespace cs
