/*
 * A small 2D float vector passed by value, with arithmetic, length and interpolation helpers. The
 * length-based helpers go through magnitude and normalized, so their handling of tiny vectors
 * follows from those two.
 */
#pragma once

#include "platform/math/mathf.h"

namespace cs {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    float m = magnitude();
    // Vectors no longer than 1e-5 become zero instead of being divided by a length near zero, so
    // callers must expect a zero result.
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Approximate equality, as engines compare vectors.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  static Vector2 MoveTowards(Vector2 c, Vector2 t, float maxDelta) {
    Vector2 d = t - c;
    float m = d.magnitude();
    // Returning t avoids overshoot. The separate zero test matters when maxDelta is negative,
    // where d / m would otherwise divide by zero.
    if (m <= maxDelta || m == 0.0f) return t;
    return c + d / m * maxDelta;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    // Comparing squares saves a square root for vectors already short enough. (3, 4) limited to
    // 2.5 becomes (1.5, 2).
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
};

inline constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

}  // namespace cs
