#pragma once
// Camera package: a virtual camera, a view (a pose and a lens) that a CameraBrain's real camera
// takes while it is the live one. The live virtual camera is the active, enabled one with the
// highest `priority`; among equals the one enabled last, so showing a vehicle's own virtual
// camera hands the view to it.
//
// With a `follow` target the view sits `followOffset` from the target in the frame of the
// target's heading (its yaw only, so a rocking hull does not rock the view), trails it with
// smoothing, and looks at a point `lookHeight` above it; a new target is picked up at once.
// Without one, the virtual camera's own transform is the view.
//
// Nothing runs by itself: the brain moves the live virtual camera (UpdateView) in its LateUpdate.

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;
  // Lens: vertical field of view in degrees.
  float fieldOfView = 60.0f;
  Ref<Transform> follow;
  Vector3 followOffset{0.0f, 4.0f, -10.0f};
  float lookHeight = 1.0f;
  float positionSmoothTime = 0.2f;
  float headingSmoothTime = 0.35f;

  // Moves the view along for a frame of `dt` seconds.
  void UpdateView(float dt);

  // The live virtual camera of the running engine, or null.
  static VirtualCamera* Live();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  unsigned long long enable_serial_ = 0;
  Ref<Transform> followed_;
  float heading_ = 0.0f;
  float heading_velocity_ = 0.0f;
  Vector3 velocity_;
};

// The running engine's enabled virtual cameras.
class VirtualCameraSystem : public EngineSystem {
 public:
  void Add(VirtualCamera* v);
  void Remove(VirtualCamera* v);
  VirtualCamera* Live() const;

 private:
  std::vector<VirtualCamera*> cameras_;
  unsigned long long serial_ = 0;
};

}  // namespace cs
