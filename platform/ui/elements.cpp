// Text, Image, Button, Toggle, Slider.
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace cs {

void Text::set_text(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  ++change_count_;
}

void Image::set_sprite(Sprite s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  ++sprite_changes_;
}

void Image::set_fillAmount(float f) {
  // Only NaN differs from itself; it becomes 0, so fill_amount_ stays within 0..1.
  if (f != f) f = 0.0f;
  fill_amount_ = Mathf::Clamp01(f);
}

// ---------------------------------------------------------------- Button

bool Button::IsInteractable() const {
  return interactable_ && isActiveAndEnabled();
}

bool Button::Click() {
  if (!IsInteractable()) {
    ++refused_count_;
    return false;
  }
  // Count and frame are stored before the listeners run, so a listener reading them sees this
  // click already included.
  ++click_count_;
  last_click_frame_ = Engine::HasCurrent() ? Engine::Current().frameCount() : 0;
  onClick.Invoke();
  return true;
}

Image* Button::image() const {
  return GetComponent<Image>();
}

namespace {
// Shared lookup for the ClickPath functions. The two warnings tell a missing object from a missing
// component; callers get null for both.
template <typename T>
T* FindAt(std::string_view path, const char* kind) {
  GameObject* go = Engine::HasCurrent() ? GameObject::Find(path) : nullptr;
  if (!go) {
    Log::Warning("UI: no active object at '" + std::string(path) + "'");
    return nullptr;
  }
  T* t = go->GetComponent<T>();
  if (!t) Log::Warning("UI: '" + std::string(path) + "' has no " + kind);
  return t;
}
}  // namespace

bool Button::ClickPath(std::string_view path) {
  Button* b = FindAt<Button>(path, "Button");
  return b && b->Click();
}

// ---------------------------------------------------------------- Toggle

void Toggle::set_isOn(bool on) {
  if (on == is_on_) return;
  // State and history are updated before the listeners run, so one that sets the same value again
  // returns at the check above instead of recursing.
  is_on_ = on;
  history_.push_back(on);
  onValueChanged.Invoke(on);
}

bool Toggle::Click() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  set_isOn(!is_on_);
  return true;
}

bool Toggle::ClickPath(std::string_view path) {
  Toggle* t = FindAt<Toggle>(path, "Toggle");
  return t && t->Click();
}

// ---------------------------------------------------------------- Slider

float Slider::Sanitize(float v) const {
  // NaN becomes min_. With a range of 0..10 and whole numbers on, 7.6 gives 8 and 12 gives 10.
  if (v != v) v = min_;
  v = Mathf::Clamp(v, min_, max_);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::set_value(float v) {
  v = Sanitize(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Sanitize(v);
}

void Slider::SetRange(float minValue, float maxValue) {
  // Reversed bounds are put in order, since Sanitize clamps between min_ and max_.
  if (maxValue < minValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  // Fits the current value to the new range: 8 in 0..5 becomes 5 and notifies, while 3 stays and
  // notifies nobody.
  set_value(value_);
}

void Slider::set_wholeNumbers(bool on) {
  whole_ = on;
  set_value(value_);
}

float Slider::normalizedValue() const {
  // An empty range gives 0 instead of dividing by zero; 15 in 10..20 gives 0.5.
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

bool Slider::Drag(float v) {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  set_value(v);
  return true;
}

}  // namespace cs
