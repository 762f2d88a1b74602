/*
 * Registers an enabled shape with the visibility system and gives that system the bounding sphere
 * it tests against cameras. The stored visible flag is written by the system; isVisible either
 * returns it or asks for a fresh test.
 */
#include "platform/graphics/shape_renderer.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/graphics/visibility_system.h"

namespace cs {

bool ShapeRenderer::isVisible() const {
  // Headless, the pass looks only at the renderers a behaviour listens to: the others look now.
  if (system_ && !system_->drawing && !listened_ && !VisibilitySystem::HasListener(this))
    return system_->SeenNow(this);
  return is_visible_;
}

void ShapeRenderer::OnTransformMoved() {
  if (system_) system_->Moved(this);
}

// Remove clears system_, so destruction after OnDisable does nothing more.
ShapeRenderer::~ShapeRenderer() {
  if (system_) system_->Remove(this);
}

void ShapeRenderer::OnEnable() {
  Engine::Current().GetSystem<VisibilitySystem>().Add(this);
}

void ShapeRenderer::OnDisable() {
  if (system_) system_->Remove(this);
}

Vector3 ShapeRenderer::UnitHalfExtents(PrimitiveType p) {
  switch (p) {
    case PrimitiveType::Box:
    case PrimitiveType::Sphere:
      return {0.5f, 0.5f, 0.5f};
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      return {0.5f, 1.0f, 0.5f};
    case PrimitiveType::Plane:
      return {5.0f, 0.0f, 5.0f};
  }
  return {0.5f, 0.5f, 0.5f};
}

// Rotation does not change the radius, which is half the diagonal of the scaled box. A capsule of
// size one under scale (2, 1, 2) has half extents (1, 1, 1) and a radius of about 1.73.
void ShapeRenderer::WorldBoundingSphere(Vector3& centerOut, float& radiusOut) const {
  const Transform* t = transform();
  Vector3 scale = t->lossyScale();
  Vector3 half = Vector3::Scale(Vector3::Scale(UnitHalfExtents(primitive), size), scale);
  half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  centerOut = t->TransformPoint(center);
  radiusOut = half.magnitude();
}

}  // namespace cs
