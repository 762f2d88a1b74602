/*
 * Reuses copies of a template instead of building one for each spawn. An ObjectPool lists the
 * copies it built, and being inactive is what marks a copy as free, so switching it off by any
 * route returns it. PoolMember does that on request or after a delay. PoolManager finds pools by
 * template, and SpawnOrCreate() falls back to a plain copy when no pool supplies one.
 */
#include "platform/packages/weapons/object_pool.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace cs {

// --- PoolMember ---

void PoolMember::OnEnable() {
  // Runs at each activation, so a reused copy gets a new countdown; zero or less leaves it out
  // until something returns it.
  if (returnAfter > 0.0f) StartSequence(ReturnLater());
}

Sequence PoolMember::ReturnLater() {
  co_await WaitForSeconds{returnAfter};
  ReturnToPool();
}

void PoolMember::ReturnToPool() {
  GameObject* go = gameObject();
  if (!go) return;
  if (pool) {
    go->SetActive(false);
  } else {
    Destroy(go);
  }
}

// --- ObjectPool ---

void ObjectPool::Awake() {
  Prewarm(initialSize);
}

// Drops copies destroyed elsewhere, which lets Spawn() use the remaining entries without null
// checks.
void ObjectPool::Prune() {
  std::erase_if(copies_, [](const Entry& e) {
    GameObject* go = e.object.get();
    return !go || go->IsDestroyPending();
  });
}

GameObject* ObjectPool::Build(Vector3 position, Quaternion rotation, bool active) {
  GameObject* go = nullptr;
  {
    // Inside one build, so a copy made inactive is never woken until it is first spawned.
    BuildScope scope;
    go = Instantiate(prefab, position, rotation);
    if (!go) return nullptr;
    auto* member = go->GetComponent<PoolMember>();
    if (!member) member = go->AddComponent<PoolMember>();
    member->pool = this;
    if (!active) go->SetActive(false);
  }
  ++built_;
  copies_.push_back({go, active ? ++serial_ : 0});
  return go;
}

void ObjectPool::Prewarm(int count) {
  if (!prefab) return;
  Prune();
  // Counts copies in use as well as free ones: with 3 present, Prewarm(5) adds 2 if maxSize
  // allows.
  while (static_cast<int>(copies_.size()) < count && (maxSize <= 0 || built_ < maxSize)) {
    if (!Build(Vector3{}, Quaternion{}, false)) return;
  }
}

GameObject* ObjectPool::Spawn(Vector3 position, Quaternion rotation) {
  if (!prefab) {
    // Logged once per pool, as a weapon may call this at every shot.
    if (!missing_prefab_logged_) {
      missing_prefab_logged_ = true;
      Log::Error("ObjectPool '" + name() + "' has no template to spawn");
    }
    return nullptr;
  }
  Prune();
  auto place = [&](Entry& e) {
    GameObject* go = e.object.get();
    // The pose is set before activation, so OnEnable already sees the new place.
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    // Serials rank the spawns: with 4, 7 and 5 all out, the copy holding 4 is recycled first.
    e.spawnedAt = ++serial_;
    go->SetActive(true);
    return go;
  };
  // activeSelf is asked, not the hierarchy state: an inactive parent does not make a copy free.
  for (Entry& e : copies_)
    if (!e.object->activeSelf()) return place(e);
  if (maxSize <= 0 || static_cast<int>(copies_.size()) < maxSize)
    return Build(position, rotation, true);
  if (copies_.empty()) return nullptr;
  // Every copy is out: the one that has been out longest goes back and comes out again, so its
  // OnDisable and OnEnable run as for any other return and spawn.
  auto oldest =
      std::min_element(copies_.begin(), copies_.end(),
                       [](const Entry& a, const Entry& b) { return a.spawnedAt < b.spawnedAt; });
  oldest->object->SetActive(false);
  return place(*oldest);
}

bool ObjectPool::Owns(const GameObject* copy) const {
  if (!copy) return false;
  return std::any_of(copies_.begin(), copies_.end(),
                     [copy](const Entry& e) { return e.object.get() == copy; });
}

bool ObjectPool::Despawn(GameObject* copy) {
  // Objects the pool does not list are left alone; a copy already returned still gives true.
  if (!Owns(copy)) return false;
  copy->SetActive(false);
  return true;
}

int ObjectPool::size() const {
  return static_cast<int>(std::count_if(copies_.begin(), copies_.end(), [](const Entry& e) {
    GameObject* go = e.object.get();
    return go && !go->IsDestroyPending();
  }));
}

int ObjectPool::activeCount() const {
  return static_cast<int>(std::count_if(copies_.begin(), copies_.end(), [](const Entry& e) {
    GameObject* go = e.object.get();
    return go && !go->IsDestroyPending() && go->activeSelf();
  }));
}

// --- PoolManager ---

void PoolManager::Awake() {
  // The first manager keeps Instance; a later one still registers its own child pools.
  if (!Instance) Instance = this;
  for (ObjectPool* pool : gameObject()->GetComponentsInChildren<ObjectPool>(true)) Register(pool);
}

void PoolManager::Register(ObjectPool* pool) {
  if (!pool) return;
  std::erase_if(pools_, [](const Ref<ObjectPool>& p) { return !p; });
  for (const Ref<ObjectPool>& p : pools_)
    if (p.get() == pool) return;
  pools_.emplace_back(pool);
}

ObjectPool* PoolManager::FindPool(const TemplateRef& prefab) const {
  if (!prefab) return nullptr;
  for (const Ref<ObjectPool>& p : pools_)
    if (ObjectPool* pool = p.get(); pool && pool->prefab == prefab) return pool;
  return nullptr;
}

ObjectPool* PoolManager::AddPool(const TemplateRef& prefab, int initialSize, int maxSize) {
  if (!prefab) return nullptr;
  // An existing pool keeps its own sizes; the ones passed here are ignored.
  if (ObjectPool* existing = FindPool(prefab)) return existing;
  ObjectPool* pool = nullptr;
  {
    // The scope holds back Awake until the fields are set; run at AddComponent, its Prewarm would
    // find no prefab and build nothing.
    BuildScope scope;
    auto* go = GameObject::Create(prefab->name + "Pool", transform());
    pool = go->AddComponent<ObjectPool>();
    pool->prefab = prefab;
    pool->initialSize = initialSize;
    pool->maxSize = maxSize;
  }
  Register(pool);
  return pool;
}

GameObject* PoolManager::Spawn(const TemplateRef& prefab, Vector3 position, Quaternion rotation) {
  ObjectPool* pool = FindPool(prefab);
  return pool ? pool->Spawn(position, rotation) : nullptr;
}

GameObject* PoolManager::SpawnOrCreate(const TemplateRef& prefab, Vector3 position,
                                       Quaternion rotation, float destroyAfter) {
  if (!prefab) return nullptr;
  if (PoolManager* manager = Instance.get())
    if (GameObject* go = manager->Spawn(prefab, position, rotation)) return go;
  GameObject* go = Instantiate(prefab, position, rotation);
  // destroyAfter applies to plain copies alone; a pooled one goes back through its PoolMember.
  if (go && destroyAfter > 0.0f) Destroy(go, destroyAfter);
  return go;
}

}  // namespace cs
