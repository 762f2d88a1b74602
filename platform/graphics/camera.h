#pragma once
// A camera: what the front end draws the scene through, and what decides which renderers are
// "visible" (ShapeRenderer::isVisible). It looks along its transform's forward (+Z), Y up.
//
// Camera::main() is the camera game code means by "the camera": among the active, enabled
// cameras, the one tagged "MainCamera" (the highest depth of those when several are), else the one
// with the highest depth. Ties go to the camera enabled most recently, so switching cameras by
// activating one and deactivating another always lands on the new one.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace cs {

class VisibilitySystem;

class Camera : public Behaviour {
 public:
  // Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.49f, 0.66f, 0.85f, 1.0f};
  // Cameras with a higher depth are drawn later (on top) and win Camera::main().
  float depth = 0.0f;

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  // Width over height of the screen the camera draws to (the window's in the windowed game,
  // 16:9 headless).
  float aspect() const;

  static Camera* main();
  // Every active, enabled camera, in no particular order.
  static std::vector<Camera*> allCameras();

  // True when a sphere (world space) lies at least partly inside this camera's view volume.
  bool SphereInView(Vector3 center, float radius) const;
  // A world point to the camera's own axes (x right, y up, z along the view).
  Vector3 WorldToCameraSpace(Vector3 p) const;

 private:
  friend class VisibilitySystem;
  VisibilitySystem* system_ = nullptr;
  unsigned long long enable_serial_ = 0;
};

}  // namespace cs
