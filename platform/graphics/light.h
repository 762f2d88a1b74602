#pragma once
// A directional light: the front end shades every shape with the first active, enabled light
// (its direction is the transform's forward). With no light a soft default from above is used.

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace cs {

class VisibilitySystem;

class Light : public Behaviour {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  // Light that reaches faces turned away from the light.
  float ambient = 0.35f;

  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  // The light the front end uses, or null.
  static Light* main();

 private:
  friend class VisibilitySystem;
  VisibilitySystem* system_ = nullptr;
};

}  // namespace cs
