#pragma once
// Fire, smoke and dust made of many small shapes. On enable the effect throws out `burstCount`
// particles at once (an explosion), and while enabled it keeps emitting `rate` per second (the
// smoke of a damaged car). Each particle flies out from the object's position at up to `speed`
// within `spread` of straight up (1 = the whole upper half), slows with `drag`, drifts up by
// `rise`, grows from `startSize` to `endSize` and turns from `startColor` to `endColor` over its
// life of about `lifetime` seconds. Particles never go below the height they started from (the
// ground an explosion happens on), and they move in world space, so smoke trails behind a
// moving car. An effect re-enabled from a pool starts over.
//
// The particles are child objects made once (`maxParticles` of them) and reused; a builder can
// make them up front with Prewarm, so the first burst in play creates nothing. Randomness
// comes from a generator of the effect's own, seeded by `seed`, so an effect looks the same each
// run without drawing on the engine's generator.
//
// Callbacks: OnEnable bursts; Update moves the particles (scaled time); OnDisable hides them.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace cs {

class ParticleEffect : public Behaviour {
 public:
  int burstCount = 0;
  float rate = 0.0f;
  int maxParticles = 40;
  float lifetime = 1.2f;
  float speed = 5.0f;
  float spread = 1.0f;
  float drag = 2.5f;
  float rise = 1.0f;
  float startSize = 0.5f;
  float endSize = 2.0f;
  Color startColor{1.0f, 0.85f, 0.3f, 0.95f};
  Color endColor{0.2f, 0.2f, 0.2f, 0.0f};
  // Where particles start, around the object's position.
  Vector3 offset;
  float startRadius = 0.3f;
  uint64_t seed = 1;

  int liveParticles() const;
  // The lowest a particle may go (the start height), for tests.
  float floorHeight() const { return floor_; }

  // Makes the particle objects now (once; later calls do nothing). Call it after setting
  // `maxParticles`, typically while building an effect that starts switched off.
  void Prewarm();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Particle {
    Ref<ShapeRenderer> shape;
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float life = 1.0f;
    bool live = false;
  };
  void Emit();

  std::vector<Particle> particles_;
  Rng rng_;
  float floor_ = 0.0f;
  float owed_ = 0.0f;
};

}  // namespace cs
