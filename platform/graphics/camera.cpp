/*
 * Registers cameras with the engine's VisibilitySystem when they are enabled, picks the main one
 * from that system's list and tests spheres against a camera's view. OnDisable and the destructor
 * both remove the camera, but only while system_ is set. The view test moves the centre into
 * camera axes and takes the horizontal extent from aspect().
 */
#include "platform/graphics/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/graphics/visibility_system.h"

namespace cs {

Camera::~Camera() {
  if (system_) system_->Remove(this);
}

void Camera::OnEnable() {
  Engine::Current().GetSystem<VisibilitySystem>().Add(this);
}

void Camera::OnDisable() {
  if (system_) system_->Remove(this);
}

float Camera::aspect() const {
  if (system_ && system_->screenAspect > 0.0f) return system_->screenAspect;
  return 16.0f / 9.0f;
}

// One pass that keeps the best so far: tag decides first, then depth, then the enable serial. A
// tagged camera at depth 0 beats an untagged one at depth 5. The result is null without an engine,
// system or camera.
Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  auto* sys = Engine::Current().FindSystem<VisibilitySystem>();
  if (!sys) return nullptr;
  Camera* best = nullptr;
  bool bestTagged = false;
  for (Camera* c : sys->cameras()) {
    bool tagged = c->CompareTag("MainCamera");
    bool better = false;
    if (!best) {
      better = true;
    } else if (tagged != bestTagged) {
      better = tagged;
    } else if (c->depth != best->depth) {
      better = c->depth > best->depth;
    } else {
      better = c->enable_serial_ > best->enable_serial_;
    }
    if (better) {
      best = c;
      bestTagged = tagged;
    }
  }
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  if (!Engine::HasCurrent()) return {};
  auto* sys = Engine::Current().FindSystem<VisibilitySystem>();
  return sys ? sys->cameras() : std::vector<Camera*>{};
}

Vector3 Camera::WorldToCameraSpace(Vector3 p) const {
  const Transform* t = transform();
  return Quaternion::Inverse(t->rotation()) * (p - t->position());
}

bool Camera::SphereInView(Vector3 c, float r) const {
  Vector3 v = WorldToCameraSpace(c);
  if (v.z + r < nearClipPlane || v.z - r > farClipPlane) return false;
  // Side planes through the eye; their normals point into the view volume.
  float halfV = fieldOfView * 0.5f * Mathf::Deg2Rad;
  float tanV = std::tan(halfV);
  float tanH = tanV * aspect();
  // Plane x*cos - z*sin = 0 form: distance of the centre from each side plane.
  float invH = 1.0f / std::sqrt(1.0f + tanH * tanH);
  float invV = 1.0f / std::sqrt(1.0f + tanV * tanV);
  // With 60 degrees and 16:9, tanH is about 1.026 and invH 0.698. A centre at x 12, z 10 lies
  // about 1.21 outside this plane, so radius 1 fails and radius 2 passes.
  if ((v.z * tanH - v.x) * invH < -r) return false;
  if ((v.z * tanH + v.x) * invH < -r) return false;
  if ((v.z * tanV - v.y) * invV < -r) return false;
  if ((v.z * tanV + v.y) * invV < -r) return false;
  return true;
}

}  // namespace cs
