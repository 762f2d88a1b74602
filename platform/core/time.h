#pragma once
// Game time, read the way components expect (`Time::deltaTime()`), from the running Engine.
// Scaled time stops at time scale 0; unscaled ("real") time does not. Inside FixedUpdate,
// deltaTime is the fixed step.

#include <cstdint>

#include "platform/core/clock.h"

namespace cs {

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double realtimeSinceStartup = 0.0;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float fixedTime();
  static float fixedDeltaTime();
  static float maximumDeltaTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float s);
  static uint64_t frameCount();
  // The device's date-time.
  static DateTime Now();
};

}  // namespace cs
