#pragma once
// The one seedable generator everything random draws from, so a seed replays a run.
// Its own arithmetic (not <random>'s distributions), so results match on every standard library.

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace cs {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  // [0, 1)
  double NextDouble() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }
  // [min, max) for ints; min when max <= min.
  int Range(int min, int max);
  // [min, max] for floats.
  float Range(float min, float max);
  float Value();  // [0, 1]
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
  Vector2 InsideUnitCircle();
  Quaternion Rotation();

 private:
  uint64_t s_[4];
};

// The engine's generator, reached the way game code expects (`Random::Range(0, 4)`).
class Random {
 public:
  static void InitState(uint64_t seed) { Generator().Seed(seed); }
  static int Range(int min, int max) { return Generator().Range(min, max); }
  static float Range(float min, float max) { return Generator().Range(min, max); }
  static float value() { return Generator().Value(); }
  static Vector3 insideUnitSphere() { return Generator().InsideUnitSphere(); }
  static Vector3 onUnitSphere() { return Generator().OnUnitSphere(); }
  static Vector2 insideUnitCircle() { return Generator().InsideUnitCircle(); }
  static Quaternion rotation() { return Generator().Rotation(); }
  static Rng& Generator();
};

}  // namespace cs
