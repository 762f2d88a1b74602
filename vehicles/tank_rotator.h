#pragma once
// The tank's turret and track visuals. Every frame, driven or parked, the turret turns about
// its own up axis by the "Horizontal1" axis value in degrees (so up to one degree per rendered
// frame, not scaled by frame time), the track wheels copy the turn of a driving wheel's model
// about its X axis, and the track texture (the main texture of `bodyRenderer`'s shared
// material) scrolls with that turn: its offset is (0, turn in degrees x 0.01). The material is
// shared, so every renderer that uses it scrolls together.
//
// The driving wheel's turn is read as a full turn (0 to 360 degrees) about its own X axis: an
// Euler decomposition would fold it into -90..90 and make the wheels rock back and forth.
//
// Callbacks: Update.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class ShapeRenderer;

class TankRotator : public Behaviour {
 public:
  // The turret.
  Ref<Transform> rotator;
  // A driving wheel's model; the track wheels copy its turn.
  Ref<Transform> wheelModelSource;
  // May be empty: the wheels still turn and no material is touched.
  Ref<ShapeRenderer> bodyRenderer;
  std::vector<Ref<Transform>> wheelModels;
  // The last turret input read, -1..1.
  float horizontalValue = 0.0f;

  void Update() override;

  // The turn of `wheel`'s local rotation about its X axis, in degrees from 0 up to 360.
  static float WheelTurn(const Transform& wheel);
};

}  // namespace cs
