/*
 * Works out both lamp colours afresh on each Update from the shared clock, keeping no state of its
 * own, so cars with the same period flash in step.
 */
#include "content/police/police_lights.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/graphics/shape_renderer.h"
#include "world/police_car.h"

namespace cs {

namespace {

constexpr Color kRedOn{1.0f, 0.08f, 0.08f, 1.0f};
constexpr Color kRedOff{0.35f, 0.05f, 0.05f, 1.0f};
constexpr Color kBlueOn{0.15f, 0.35f, 1.0f, 1.0f};
constexpr Color kBlueOff{0.05f, 0.08f, 0.35f, 1.0f};

}  // namespace

void PoliceLights::Update() {
  PoliceCar* car = unit.get();
  const bool onDuty = car && car->enabled();
  // With a period of 0.6, time 1.6 leaves 0.4, a phase of about 0.67, so blue is lit. The period
  // must not be zero.
  const float phase = std::fmod(Time::time(), period) / period;
  const bool redTurn = onDuty && phase < 0.5f;
  const bool blueTurn = onDuty && phase >= 0.5f;
  if (ShapeRenderer* r = red.get()) r->color = redTurn ? kRedOn : kRedOff;
  if (ShapeRenderer* b = blue.get()) b->color = blueTurn ? kBlueOn : kBlueOff;
}

}  // namespace cs
