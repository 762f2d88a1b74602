// The game's explosions, from their real templates set off on the road: fire and smoke thrown up
// above the ground (never a ball half sunk into it), gone when the effect goes back to its pool,
// and the same again the next time the pool hands it out.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/damage/damage_parts.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/graphics/particle_effect.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/packages/weapons/object_pool.h"
#include "support/engine_fixture.h"

namespace cs::test {
namespace {

class ExplosionTest : public EngineFixture {
 protected:
  struct Look {
    int visible = 0;
    float lowest = 1e9f;
    float highest = -1e9f;
  };
  static Look Watch(GameObject* effect) {
    Look l;
    for (ShapeRenderer* s : effect->GetComponentsInChildren<ShapeRenderer>()) {
      if (!s->visible || !s->isActiveAndEnabled()) continue;
      ++l.visible;
      const float y = s->transform()->position().y;
      l.lowest = std::min(l.lowest, y - s->size.y * 0.5f);
      l.highest = std::max(l.highest, y + s->size.y * 0.5f);
    }
    return l;
  }
};

TEST_F(ExplosionTest, AVehicleExplosionRisesAboveTheRoadAndEndsInItsPool) {
  const Vector3 road(10, 0, -5);
  auto run = [&](GameObject* boom) {
    ASSERT_NE(boom, nullptr);
    int frames = 0, visibleFrames = 0;
    float top = 0.0f;
    for (; frames < 60 * 2; ++frames) {
      Step();
      const Look l = Watch(boom);
      if (l.visible == 0) continue;
      ++visibleFrames;
      EXPECT_GE(l.lowest, road.y - 1e-3f) << "frame " << frames;
      top = std::max(top, l.highest);
    }
    EXPECT_GT(visibleFrames, 30);
    EXPECT_GT(top, road.y + 3.0f) << "a column of fire and smoke, not a dome";
    StepSeconds(0.5);
    EXPECT_FALSE(boom->activeSelf()) << "back in its pool";
    EXPECT_EQ(Watch(boom).visible, 0);
  };
  // Pooled the way the scene's weapon pools keep the rocket's explosions.
  Build([] {
    GameObject::Create("Pools")->AddComponent<PoolManager>()->AddPool(VehicleExplosionTemplate(), 1,
                                                                      2);
  });
  GameObject* first = PoolManager::SpawnOrCreate(VehicleExplosionTemplate(), road, {}, 0.0f);
  run(first);
  // Handed out again, it bursts again from its new place.
  GameObject* again =
      PoolManager::SpawnOrCreate(VehicleExplosionTemplate(), road + Vector3(0, 0, 20), {}, 0.0f);
  ASSERT_NE(again, nullptr);
  Step();
  EXPECT_GT(Watch(again).visible, 20);
  run(again);
}

TEST_F(ExplosionTest, DamageSmokeTrailsBehindAMovingCar) {
  GameObject* car = Build([] {
    auto* root = GameObject::Create("Car");
    AddVehicleDamage(*root);
    return root;
  });
  GameObject* smoke = car->transform()->Find("DamageSmoke2")->gameObject();
  smoke->SetActive(true);
  for (int i = 0; i < 120; ++i) {
    car->transform()->set_position(Vector3(0.1f * static_cast<float>(i), 0, 0));
    Step();
  }
  auto* puffs = smoke->GetComponent<ParticleEffect>();
  EXPECT_GT(puffs->liveParticles(), 8);
  // The oldest puffs are where the car was, not where it is.
  float behind = 0.0f;
  for (ShapeRenderer* s : smoke->GetComponentsInChildren<ShapeRenderer>())
    if (s->visible)
      behind = std::max(behind, car->transform()->position().x - s->transform()->position().x);
  EXPECT_GT(behind, 3.0f);
}

}  // namespace
}  // namespace cs::test
