#pragma once
// Weapon package: object pools. A pool keeps copies of one template and hands out a free copy
// instead of building a new one each time. A copy is free while it is inactive, so giving one
// back is deactivating it (PoolMember::ReturnToPool, or any owner's SetActive(false)).
//
//   auto* rockets = go->AddComponent<ObjectPool>();
//   rockets->prefab = rocketTemplate;
//   rockets->initialSize = 4;
//   GameObject* rocket = rockets->Spawn(muzzle->position(), muzzle->rotation());
//   ...
//   rocket->GetComponent<PoolMember>()->ReturnToPool();
//
// Copies live at the scene's root, not under the pool, so they keep their world placement and
// stay with the scene. Spawn places a copy before activating it: its OnEnable sees where it is.
// The pool manager is the scene's one place to find the pool of a template.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class GameObject;
class ObjectPool;

// On every pooled copy (the pool adds it when the template has none).
class PoolMember : public Behaviour {
 public:
  // The pool the copy came from; empty once that pool is gone.
  Ref<ObjectPool> pool;
  // Seconds of game time after each spawn when the copy goes back on its own (0: never).
  float returnAfter = 0.0f;

  void OnEnable() override;
  // Deactivates the copy so its pool can hand it out again; a copy whose pool is gone is
  // destroyed instead.
  void ReturnToPool();

 private:
  Sequence ReturnLater();
};

class ObjectPool : public Behaviour {
 public:
  TemplateRef prefab;
  // Copies built (inactive) when the pool wakes.
  int initialSize = 0;
  // Most copies the pool builds (0: no limit). With every copy out and the limit reached, the
  // copy spawned longest ago is taken back and reused.
  int maxSize = 0;

  void Awake() override;

  // A copy at `position`, facing `rotation`, active. Null without a template.
  GameObject* Spawn(Vector3 position, Quaternion rotation = {});
  // Takes a copy of this pool back (deactivates it). False for an object of another pool.
  bool Despawn(GameObject* copy);
  // Builds inactive copies until the pool holds `count`.
  void Prewarm(int count);

  // Copies still alive, and those of them that are out (active).
  int size() const;
  int activeCount() const;
  // Copies ever built by this pool.
  int builtCount() const { return built_; }
  bool Owns(const GameObject* copy) const;

 private:
  struct Entry {
    Ref<GameObject> object;
    uint64_t spawnedAt = 0;  // spawn serial; orders the copies that are out
  };
  GameObject* Build(Vector3 position, Quaternion rotation, bool active);
  void Prune();

  std::vector<Entry> copies_;
  uint64_t serial_ = 0;
  int built_ = 0;
  bool missing_prefab_logged_ = false;
};

// The scene's pools by template. `Instance` is the first manager created; it reads empty once
// that manager is gone.
class PoolManager : public Behaviour {
 public:
  static inline Ref<PoolManager> Instance;

  // Pools below the manager's object are registered when it wakes.
  void Awake() override;

  // A new pool for `prefab` under the manager's object (or the existing one, unchanged).
  ObjectPool* AddPool(const TemplateRef& prefab, int initialSize = 0, int maxSize = 0);
  // Registers a pool made elsewhere.
  void Register(ObjectPool* pool);
  // The pool of `prefab`; null when the template is not pooled here.
  ObjectPool* FindPool(const TemplateRef& prefab) const;
  bool IsPooled(const TemplateRef& prefab) const { return FindPool(prefab) != nullptr; }
  // A copy from the template's pool; null when it has none here.
  GameObject* Spawn(const TemplateRef& prefab, Vector3 position, Quaternion rotation = {});

  // A copy from the live manager's pool of the template when there is one, else a plain copy,
  // destroyed after `destroyAfter` seconds of game time when that is positive.
  static GameObject* SpawnOrCreate(const TemplateRef& prefab, Vector3 position,
                                   Quaternion rotation = {}, float destroyAfter = 0.0f);

 private:
  std::vector<Ref<ObjectPool>> pools_;
};

}  // namespace cs
