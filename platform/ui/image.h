#pragma once
// An image: a sprite (by name; the front end maps names to pictures or colours), a tint, and
// for filled images a fill amount 0..1 with a fill method (loading bars, radial timers).

#include <cstdint>
#include <string>

#include "platform/ui/graphic.h"

namespace cs {

// A picture is named; an empty name draws the plain colour.
using Sprite = std::string;

class Image : public Graphic {
 public:
  enum class Type : uint8_t { Simple, Sliced, Tiled, Filled };
  enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  const Sprite& sprite() const { return sprite_; }
  void set_sprite(Sprite s);
  Type type() const { return type_; }
  void set_type(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fill_method_; }
  void set_fillMethod(FillMethod m) { fill_method_ = m; }
  // 0 = left/bottom/start, the meaning depends on the method.
  int fillOrigin() const { return fill_origin_; }
  void set_fillOrigin(int o) { fill_origin_ = o; }
  bool fillClockwise() const { return fill_clockwise_; }
  void set_fillClockwise(bool on) { fill_clockwise_ = on; }
  // Clamped to 0..1.
  float fillAmount() const { return fill_amount_; }
  void set_fillAmount(float f);
  bool preserveAspect() const { return preserve_aspect_; }
  void set_preserveAspect(bool on) { preserve_aspect_ = on; }

  // How many times the sprite was changed (for tests).
  int spriteChangeCount() const { return sprite_changes_; }

 private:
  Sprite sprite_;
  Type type_ = Type::Simple;
  FillMethod fill_method_ = FillMethod::Horizontal;
  int fill_origin_ = 0;
  bool fill_clockwise_ = true;
  float fill_amount_ = 1.0f;
  bool preserve_aspect_ = false;
  int sprite_changes_ = 0;
};

}  // namespace cs
