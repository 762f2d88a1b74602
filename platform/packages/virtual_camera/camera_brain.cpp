/*
 * Advances the live virtual camera before copying its pose and lens, so the real camera shows this
 * frame's view; the Camera component is optional, and without it just the pose is taken.
 */
#include "platform/packages/virtual_camera/camera_brain.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/packages/virtual_camera/virtual_camera.h"

namespace cs {

void CameraBrain::LateUpdate() {
  VirtualCamera* live = VirtualCamera::Live();
  if (!live) return;
  live->UpdateView(Time::deltaTime());
  Transform* view = live->transform();
  transform()->SetPositionAndRotation(view->position(), view->rotation());
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = live->fieldOfView;
}

}  // namespace cs
