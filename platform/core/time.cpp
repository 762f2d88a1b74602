/*
 * Static front for the running engine's TimeState: the getters fetch it afresh through
 * Engine::Current(), so nothing is cached here and a current engine is needed. SetTimeScale is the
 * one call that writes.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace cs {

static const TimeState& T() {
  return Engine::Current().time();
}

float Time::deltaTime() {
  return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
float Time::time() {
  // The narrowing costs precision in long runs: from 131072 seconds on, neighbouring floats are
  // 1/64 second apart.
  return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time);
}
float Time::unscaledTime() {
  return static_cast<float>(T().unscaledTime);
}
double Time::timeAsDouble() {
  return T().time;
}
double Time::unscaledTimeAsDouble() {
  return T().unscaledTime;
}
float Time::fixedTime() {
  return static_cast<float>(T().fixedTime);
}
float Time::fixedDeltaTime() {
  return T().fixedDeltaTime;
}
float Time::maximumDeltaTime() {
  return T().maximumDeltaTime;
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(T().realtimeSinceStartup);
}
float Time::timeScale() {
  return T().timeScale;
}
void Time::SetTimeScale(float s) {
  Engine::Current().mutableTime().timeScale = s < 0 ? 0 : s;
}
uint64_t Time::frameCount() {
  return T().frameCount;
}
DateTime Time::Now() {
  return Engine::Current().clock().Now();
}

}  // namespace cs
