#pragma once
// Small worlds for the weapon package: boxes that record the damage they are sent by name, and
// a rocket template.

#include <any>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/packages/weapons/projectile.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {

// Takes the "ApplyDamage" message the way the game's damage receivers do: a float.
class DamageTaker : public Behaviour {
 public:
  std::vector<float> hits;
  int otherArguments = 0;
  void Awake() override {
    RegisterHandler("ApplyDamage", [this](const std::any& a) {
      if (const float* d = std::any_cast<float>(&a)) {
        hits.push_back(*d);
      } else {
        ++otherArguments;
      }
    });
  }
  float total() const {
    float t = 0;
    for (float h : hits) t += h;
    return t;
  }
};

// Counts its lifecycle calls and where it was when enabled.
class LifecycleProbe : public Behaviour {
 public:
  int awakes = 0, enables = 0, disables = 0;
  Vector3 enabledAt;
  void Awake() override { ++awakes; }
  void OnEnable() override {
    ++enables;
    enabledAt = transform()->position();
  }
  void OnDisable() override { ++disables; }
};

class WeaponsFixture : public EngineFixture {
 protected:
  // A static box that records its damage.
  DamageTaker* Box(const std::string& name, Vector3 at, Vector3 size = {1, 1, 1}) {
    auto* go = GameObject::Create(name, at);
    go->AddComponent<BoxCollider>()->set_size(size);
    return go->AddComponent<DamageTaker>();
  }

  static TemplateRef RocketTemplate(float speed = 30.0f, float radius = 0.0f,
                                    float lifetime = 3.0f) {
    return MakeTemplate("Rocket", [=](GameObject& root) {
      auto* p = root.AddComponent<Projectile>();
      p->speed = speed;
      p->damage = 100.0f;
      p->explosionRadius = radius;
      p->lifetime = lifetime;
      root.AddComponent<LifecycleProbe>();
    });
  }
};

}  // namespace cs::test
