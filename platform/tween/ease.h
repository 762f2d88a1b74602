#pragma once
// Easing curves: map the linear progress t (0..1) of a tween to the eased progress.

#include <cstdint>

namespace cs {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
};

// The easing a tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to 0..1; the result is 0 at 0 and 1 at 1 (Back curves overshoot in between).
float Evaluate(Ease ease, float t);

}  // namespace cs
