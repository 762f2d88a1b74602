/*
 * Stateless float and int helpers for clamping, interpolation, angles and smoothing. The larger
 * ones are built from the smaller: the angle functions reduce their input through Repeat and
 * DeltaAngle, then use the plain linear versions. The damping functions are the ones that change
 * an argument, updating the velocity the caller keeps between frames.
 */
#pragma once
// Scalar helpers with the semantics game programmers know from mainstream engines.
// Angles are in degrees unless a name says radians.

#include <algorithm>
#include <cmath>
#include <limits>

namespace cs::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the rounding gap near 1 that numeric_limits calls epsilon.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

inline float Abs(float v) {
  return std::fabs(v);
}
inline float Min(float a, float b) {
  return a < b ? a : b;
}
inline float Max(float a, float b) {
  return a > b ? a : b;
}
inline int Min(int a, int b) {
  return a < b ? a : b;
}
inline int Max(int a, int b) {
  return a > b ? a : b;
}
inline float Sqrt(float v) {
  return std::sqrt(v);
}
inline float Sin(float r) {
  return std::sin(r);
}
inline float Cos(float r) {
  return std::cos(r);
}
inline float Tan(float r) {
  return std::tan(r);
}
inline float Asin(float v) {
  return std::asin(v);
}
inline float Acos(float v) {
  return std::acos(v);
}
inline float Atan(float v) {
  return std::atan(v);
}
inline float Atan2(float y, float x) {
  return std::atan2(y, x);
}
inline float Pow(float a, float b) {
  return std::pow(a, b);
}
inline float Exp(float v) {
  return std::exp(v);
}
inline float Floor(float v) {
  return std::floor(v);
}
inline float Ceil(float v) {
  return std::ceil(v);
}
inline float Round(float v) {
  return std::nearbyint(v);
}  // halves go to even, as engines do
inline int FloorToInt(float v) {
  // Floors before the cast because a cast alone truncates towards zero: -1.5 gives -2, not -1. The
  // result must fit in an int.
  return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
  return static_cast<int>(std::ceil(v));
}
inline int RoundToInt(float v) {
  return static_cast<int>(std::nearbyint(v));
}
// Sign of 0 is 1, as in the engines the game was written for.
inline float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

inline float Clamp(float v, float lo, float hi) {
  // lo must not exceed hi. NaN fails both comparisons and is returned unchanged.
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
  // Equal ends would divide by zero, so they give 0. Reversed ends work: from 10 to 0, the value
  // 2.5 gives 0.75.
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float Repeat(float t, float length) {
  // floor, unlike fmod, brings negatives into range: -30 with length 360 gives 330. Clamp catches
  // rounding at the ends; length must be above zero.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // Folds the doubled range back on itself: 7 with length 5 gives 5 - |7 - 5| = 3.
  return length - Abs(t - length);
}
// Shortest difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // From 350 to 10 gives 20; from 10 to 350 the first result is 340, which becomes -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline float LerpAngle(float a, float b, float t) {
  // The result is not wrapped: halfway from 350 to 10 is 360.
  return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself prevents overshoot and rounding drift. A negative maxDelta moves away
  // from the target.
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  // Within reach the caller's own target comes back; otherwise the angle moves on from current, so
  // 350 towards 10 by 5 gives 355.
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // Eases in and out with zero slope at both ends: t = 0.25 becomes 0.15625. from and to are
  // output values, not the input edges of a shader's smoothstep.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000. Close to zero it is tiny, so 0
  // and 1e-7 count as different.
  return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// Critically damped spring towards target; velocity is carried by the caller between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) cheaply. With smoothTime 1 and deltaTime 0.02, x is 0.04 and e about
  // 0.9608; from rest at 0 towards 10 the output is about 0.0075 and velocity about 0.77.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed; the target is then moved closer to match, so
  // originalTo must be saved beforehand.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // True once the output has gone past the real target from either side.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime) {
  return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  // Moves the target to the turn nearest current, so 350 towards 10 aims at 370.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace cs::Mathf
