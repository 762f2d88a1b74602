#pragma once
// A value between minValue and maxValue (optionally whole numbers), e.g. a volume slider.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace cs {

class Slider : public Behaviour {
 public:
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded when wholeNumbers); raises onValueChanged when it changed.
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float minValue, float maxValue);
  bool wholeNumbers() const { return whole_; }
  void set_wholeNumbers(bool on);
  float normalizedValue() const;
  void set_normalizedValue(float t) { set_value(min_ + (max_ - min_) * t); }
  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }

  // A user drag to `v`: taken only when interactable and active.
  bool Drag(float v);

 private:
  float Sanitize(float v) const;
  float value_ = 0.0f;
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  bool interactable_ = true;
};

}  // namespace cs
