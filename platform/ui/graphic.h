#pragma once
// Base of the drawable UI elements (Text, Image): a colour and whether it catches pointer hits.
// The front end draws every active Graphic under a Canvas at the rectangle of its RectLayout.

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace cs {

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; }
  // Alpha only, keeping the colour.
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycast_target_; }
  void set_raycastTarget(bool on) { raycast_target_ = on; }

 private:
  Color color_ = Color::white();
  bool raycast_target_ = true;
};

}  // namespace cs
