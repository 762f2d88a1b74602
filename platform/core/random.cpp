/*
 * Expands one 64-bit seed into four state words and derives numbers, vectors and rotations from
 * that stream. Each draw advances the state, so adding or reordering calls changes later results
 * for the same seed.
 */
#include "platform/core/random.h"

#include <cmath>

namespace cs {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& v : s_) v = SplitMix(x);
}

uint64_t Rng::NextU64() {  // xoshiro256**
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow int. Range(0, 4) has span 4, so a raw draw
  // of 10 gives 2.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

float Rng::Range(float min, float max) {
  // The top 24 bits run from 0 to 16777215, so dividing by that maximum makes both ends reachable.
  float t = static_cast<float>(static_cast<double>(NextU64() >> 40) / 16777215.0);  // [0, 1]
  return min + (max - min) * t;
}

float Rng::Value() {
  return Range(0.0f, 1.0f);
}

Vector3 Rng::InsideUnitSphere() {
  // Draws from the enclosing cube until a point falls in the sphere, so the number of draws
  // varies.
  for (;;) {
    Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Rng::OnUnitSphere() {
  for (;;) {
    Vector3 v = InsideUnitSphere();
    // Points near the centre are redrawn, as a near-zero length gives no reliable direction.
    if (v.sqrMagnitude() > 1e-6f) return v.normalized();
  }
}

Vector2 Rng::InsideUnitCircle() {
  for (;;) {
    Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Quaternion Rng::Rotation() {
  return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

Rng& Random::Generator() {
  static Rng rng(1);
  return rng;
}

}  // namespace cs
