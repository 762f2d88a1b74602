/*
 * A three-float value with the arithmetic and geometry that positions, directions and velocities
 * need. Most operations take copies and return a new vector, while the compound operators and
 * Normalize change the object itself. The length-based methods build on sqrMagnitude, and those
 * that only compare lengths stay with squares to spare the root. Methods that divide by a length
 * treat a tiny one as a special case, whereas operator/ leaves a zero divisor to the caller.
 */
#pragma once
// Left-handed, Y up, Z forward, X right.

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/vector2.h"

namespace cs {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing, so
  // callers must be ready for a result that is not unit length. (3, 0, 4) has length 5 and becomes
  // (0.6, 0, 0.8).
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  void Normalize() { *this = normalized(); }
  // There is no range check: an index other than 0 or 1 reads z. The result is a copy, so
  // components cannot be assigned this way.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Drops z, the forward axis, so the result holds sideways and height, not a ground-plane
  // position.
  explicit operator Vector2() const { return {x, y}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // Approximate equality (within 1e-5), as engines compare vectors.
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments negates the result. Cross(right(), up()) is
  // forward(), and parallel inputs give zero.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // With t = 1.5 between 0 and 10 this yields 15, where Lerp stops at 10.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning the target itself lets repeated calls land exactly on it without overshooting. The
    // zero test still matters when maxDelta is negative, because d / m would then divide by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    // Dividing by the squared length means onNormal need not be normalized: (3, 4, 0) onto (0, 2,
    // 0) gives 8 / 4 = 2, hence (0, 4, 0). A near-zero onNormal projects to zero, which makes
    // ProjectOnPlane return v unchanged.
    float sq = Dot(onNormal, onNormal);
    if (sq < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
  }
  static Vector3 Reflect(Vector3 dir, Vector3 normal) {
    // Holds for a unit-length normal only. (1, -1, 0) against up() has dot product -1 and becomes
    // (1, 1, 0).
    return dir - normal * (2.0f * Dot(normal, dir));
  }
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1 for parallel vectors, and acos would then
    // return NaN.
    float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
  }
  // Angle from `from` to `to` around `axis`, signed by the left-hand rule.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // Only the sign is used, so the axis may have any length. Forward to right around up gives
    // +90, and an axis perpendicular to the cross product leaves the angle positive.
    float s = Dot(axis, Cross(from, to));
    return s < 0.0f ? -a : a;
  }
  // Turns `a` towards `b` along the great circle, t in 0..1, while its length goes linearly from
  // |a| to |b|. Opposite directions turn about an arbitrary perpendicular axis.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
  }
};

inline constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

}  // namespace cs
