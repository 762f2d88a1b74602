/*
 * A plain RGBA value of four floats, opaque black by default; nothing clamps the channels, so
 * values outside 0..1 are kept as given.
 */
#pragma once

#include "platform/math/mathf.h"

namespace cs {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // Alpha blends separately from the colour channels, without premultiplying: halfway from red()
  // to clear() is (0.5, 0, 0, 0.5).
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  // The per-channel tolerance makes equality non-transitive: r values 0, 0.00008 and 0.00016 each
  // match their neighbour, yet the first and last differ.
  bool operator==(const Color& o) const {
    return Mathf::Abs(r - o.r) < 1e-4f && Mathf::Abs(g - o.g) < 1e-4f &&
           Mathf::Abs(b - o.b) < 1e-4f && Mathf::Abs(a - o.a) < 1e-4f;
  }
};

}  // namespace cs
