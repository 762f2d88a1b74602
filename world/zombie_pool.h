#pragma once
// The fixed set of zombies of zombie mode. On start it makes `poolSize` copies of the zombie
// template, each aimed at the scene's ZombieManager player of that moment, all inactive; the
// spawn passes then activate and retire them. The pool never grows or shrinks after start.
//
// Callbacks: Start builds the pool (only in zombie mode when a gameplay session runs).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"

namespace cs {

class ZombiePool : public Behaviour {
 public:
  TemplateRef zombieTemplate;
  int poolSize = 20;
  // Every pooled zombie, active or not.
  std::vector<Ref<GameObject>> zombies;

  // The first pooled zombie (in list order) that is not active in the scene, or null.
  GameObject* GetZombie() const;
  // Builds the pool now (Start does it once); does nothing when it already exists.
  void CreatePool();

  void Start() override;

 private:
  bool created_ = false;
};

}  // namespace cs
