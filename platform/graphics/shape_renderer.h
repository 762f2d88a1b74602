#pragma once
// Draws a simple shape on its object: a box, sphere, capsule, cylinder or plane of `color`.
// The unit shapes follow the usual engine sizes (box 1 x 1 x 1, sphere 1 across, capsule and
// cylinder 1 across and 2 tall along Y, plane 10 x 10 in XZ facing up), are offset by `center`,
// stretched by `size` and then placed by the object's transform (position, rotation, scale).
//
// isVisible() says whether the shape is inside the view of any active camera; it is updated once
// a frame after LateUpdate, and each change raises OnBecameVisible / OnBecameInvisible on the
// behaviours of this object. A renderer that is disabled, deactivated or has `visible` off is
// neither drawn nor visible.
//
// `sharedMaterial`, when set, adds its main texture ("_MainTex") over the colour; renderers
// built from one template share it (see Material).

#include <memory>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/graphics/material.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace cs {

class VisibilitySystem;

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane };

class ShapeRenderer : public Behaviour, private TransformWatcher {
 public:
  PrimitiveType primitive = PrimitiveType::Box;
  Color color = Color::white();
  Vector3 center;
  Vector3 size = Vector3::one();
  // Off hides the shape without disabling the component.
  bool visible = true;
  std::shared_ptr<Material> sharedMaterial;

  ~ShapeRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isVisible() const;
  // The shape's extent before `size` and the transform: half the unit shape's box.
  static Vector3 UnitHalfExtents(PrimitiveType p);
  // A sphere that holds the whole shape, in world space.
  void WorldBoundingSphere(Vector3& centerOut, float& radiusOut) const;

 private:
  friend class VisibilitySystem;
  void OnTransformMoved() override;

  VisibilitySystem* system_ = nullptr;
  int index_ = -1;
  bool is_visible_ = false;
  // Kept by the visibility system: the grid cell and the place in it (-1: not in the grid),
  // the bounding sphere it was filed with, the place in the visible list, the pass that saw
  // it last, and whether its transform reports moves to it.
  int cell_ = -1;
  int slot_ = -1;
  int visible_slot_ = -1;
  Vector3 bound_center_;
  float bound_radius_ = 0.0f;
  unsigned long long seen_pass_ = 0;
  bool watching_ = false;
  bool queued_ = false;
  bool listened_ = false;
};

}  // namespace cs
