/*
 * Trails a car by damping heading and position in turn: LateUpdate eases the yaw first, derives
 * the wanted position from it, then eases the camera there. Enabling or changing target clears
 * placed_, so the next LateUpdate with a target jumps instead of gliding. Desired uses the target
 * unchecked, so its callers test it first.
 */
#include "platform/packages/vehicle_physics/car_camera.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"

namespace cs {

void CarCamera::OnEnable() {
  placed_ = false;
  if (VehicleSceneManager* m = VehicleSceneManager::Instance())
    m->SetActivePlayerCamera(gameObject());
}

void CarCamera::SetTarget(CarController* vehicle) {
  cameraTarget.playerVehicle = vehicle;
  placed_ = false;
}

Vector3 CarCamera::Desired(float heading) const {
  CarController* car = cameraTarget.playerVehicle.get();
  Vector3 pivot = car->transform()->position() + Vector3::up() * pivotHeight;
  Quaternion yaw = Quaternion::Euler(0.0f, heading, 0.0f);
  // z counts backwards: at heading 0 the default offset (0, 1, 6) puts the camera 6 behind and,
  // with pivotHeight, 2 above the car's origin.
  return pivot + yaw * Vector3(TPSOffset.x, TPSOffset.y, -TPSOffset.z);
}

void CarCamera::Snap() {
  CarController* car = cameraTarget.playerVehicle.get();
  if (!car) return;
  heading_ = car->transform()->eulerAngles().y;
  // Velocities left from the old spot would carry the camera off the new one on the next frame.
  heading_velocity_ = 0.0f;
  velocity_ = {};
  transform()->SetPositionAndRotation(Desired(heading_),
                                      Quaternion::Euler(TPSPitch, heading_, 0.0f));
  placed_ = true;
}

void CarCamera::LateUpdate() {
  CarController* car = cameraTarget.playerVehicle.get();
  if (!car) return;
  if (!placed_) {
    Snap();
    return;
  }
  float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  float target = car->transform()->eulerAngles().y;
  heading_ = Mathf::SmoothDampAngle(heading_, target, heading_velocity_, headingSmoothTime,
                                    Mathf::Infinity, dt);
  Vector3 p = Vector3::SmoothDamp(transform()->position(), Desired(heading_), velocity_,
                                  positionSmoothTime, dt);
  transform()->SetPositionAndRotation(p, Quaternion::Euler(TPSPitch, heading_, 0.0f));
}

}  // namespace cs
